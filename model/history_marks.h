#pragma once
// What a History line adds to a page's title: when it was loaded, and which page of a listing
// it was, so two pages of one search read apart.

#include <QDateTime>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

struct ghevent;

// "page 3" for a further page (a pager's, a chunk of rows, the feed's), "more" for a page the
// site continues a list with ("more, page 2" for its second chunk); empty for a first page.
std::string PageMark(std::string_view address);

// The time of a load as a line shows it: the time alone today, the day and time within a year,
// else the date. Empty for an unknown time (0).
std::string WhenText(std::int64_t seconds, const QDateTime& now);

// The History window's line of an entry.
std::string HistoryLine(const ghevent& entry, const QDateTime& now);

// The "history.times" file beside "history": a line "<seconds since 1970> <address>" per entry,
// oldest first. Programs that know only "history" leave it alone; a file of another run (an
// address with no entry) costs nothing but the times of those entries.
std::string FormatHistoryTimes(const std::vector<ghevent>& entries);
// Gives each entry the newest time the lines have for its address; others keep theirs.
void ApplyHistoryTimes(std::vector<ghevent>& entries, const std::vector<std::string>& lines);

} // namespace kivo
