#pragma once
// The "session" file: whether the main window was maximized and the address of every tab.
// Beside it, "session-extra" holds what that format has no room for (model/session_extra.h).

#include "model/layout.h"
#include "model/statefile.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace kivo {

struct SessionTab {
    bool is_video = false;
    std::string address; // watch code of a video tab, else the listing address

    bool operator==(const SessionTab&) const = default;
};

// One tab's back/forward history: addresses only, no pages.
struct TabHistory {
    SessionTab tab;                  // the tab as the session file names it
    int position = -1;               // the entry shown, -1 when it has none
    std::vector<SessionTab> entries; // oldest first

    bool operator==(const TabHistory&) const = default;
};

// What the session file has no room for.
struct SessionExtra {
    int current = 0;           // among the tabs the session file restores
    std::optional<Rect> place; // the main window's place when it is not maximized
    std::vector<TabHistory> tabs;

    bool operator==(const SessionExtra&) const = default;
};

struct Session {
    bool maximized = false;
    std::vector<SessionTab> tabs;
    // Every line was taken as the program writes it: "0" or "1" in line 1 and in each kind
    // line, and no kind line without its address.
    bool whole = true;
    // From the extra file, when it names these very tabs.
    std::optional<SessionExtra> extra;
};

// "1"/"0" for maximized, then a kind line and an address line per tab. A blank tab is
// written too ("0" and an empty line); reading skips it.
std::string FormatSession(bool maximized, const std::vector<SessionTab>& tabs);
// Line 1 means maximized unless it is exactly "0"; only complete pairs with an address
// become tabs.
Session ParseSession(const std::vector<std::string>& lines);

QString SessionFilePath();
QString SessionExtraFilePath();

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

// The session file and its extra file of one run. A file that did not read whole is kept
// aside at the first save.
class SessionFile {
public:
    SessionFileRead Read();
    // Creates the configuration directory when missing, then replaces the files atomically,
    // the session file first. Without extra, the extra file is left as it is.
    SessionSave Save(bool maximized, const std::vector<SessionTab>& tabs,
                     const std::optional<SessionExtra>& extra = std::nullopt);
    // The files of the two that did not read whole.
    std::vector<UnreadFile> Unread() const;

private:
    void ReadExtra(SessionFileRead& read);

    StateFileGuard guard_;
    StateFileGuard extra_guard_;
};

} // namespace kivo
