#pragma once
// The "session" file: whether the main window was maximized and the address of every tab.

#include "model/statefile.h"

#include <QString>
#include <string>
#include <vector>

namespace kivo {

struct SessionTab {
    bool is_video = false;
    std::string address; // watch code of a video tab, else the listing address

    bool operator==(const SessionTab&) const = default;
};

struct Session {
    bool maximized = false;
    std::vector<SessionTab> tabs;
    // Every line was taken as the program writes it: "0" or "1" in line 1 and in each kind
    // line, and no kind line without its address.
    bool whole = true;
};

// "1"/"0" for maximized, then a kind line and an address line per tab. A blank tab is
// written too ("0" and an empty line); reading skips it.
std::string FormatSession(bool maximized, const std::vector<SessionTab>& tabs);
// Line 1 means maximized unless it is exactly "0"; only complete pairs with an address
// become tabs.
Session ParseSession(const std::vector<std::string>& lines);

QString SessionFilePath();

enum class SessionSaveResult {
    Saved,
    NoConfigDir, // "Cannot save session and playlist."
    NotWritten,  // "Cannot save session."
};

struct SessionSave {
    SessionSaveResult result = SessionSaveResult::NotWritten;
    QString kept_as; // where a session file that had not read whole went before this save
};

struct SessionFileRead {
    enum Status { Missing, Unreadable, Read } status = Missing;
    Session session;
};

// The session file of one run. A file that did not read whole is kept aside at the first save.
class SessionFile {
public:
    SessionFileRead Read();
    // Creates the configuration directory when missing, then replaces the file atomically.
    SessionSave Save(bool maximized, const std::vector<SessionTab>& tabs);

private:
    StateFileGuard guard_;
};

} // namespace kivo
