#pragma once
// The "session-extra" file beside "session": the current tab, each tab's back/forward history
// and the main window's place, which the session file has no room for. Lines added to the
// session file would not do: an older version pairs every two of its lines into a tab. Older
// versions neither read nor write this file; a session file they write afterwards no longer
// names its tabs, and then it is not used.
//
//   current 1                                   the current tab
//   place 385 230 800 550                       left, top, width, height
//   tab 1 0 https://host/results?q=b            the entry shown, the kind, the address
//   entry 0 https://host/results?q=a            its history, oldest first: kind, address
//   entry 0 https://host/results?q=b
//
// The tab lines name the tabs the session file restores, in its order (it restores no blank
// tab), each followed by its entries. An address is the rest of its line, written as the
// session file writes it.

#include "model/session_file.h"

#include <optional>
#include <string>
#include <vector>

namespace kivo {

std::string FormatSessionExtra(const SessionExtra& extra);
// nullopt unless every line is one the program writes.
std::optional<SessionExtra> ParseSessionExtra(const std::vector<std::string>& lines);
// True when extra names the very tabs of session, in their order, and one of them as current.
bool ExtraMatches(const SessionExtra& extra, const Session& session);

} // namespace kivo
