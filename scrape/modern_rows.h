#pragma once
// Rows of today's lists. Each kind of row is named by its renderer ("videoRenderer",
// "lockupViewModel", ...); a table maps the name to a small function that reads one row into
// the record the classic scrapers fill. Kinds not in the table (shelves, ads, anything new)
// are skipped, and counted by name.

#include "model/layout.h"
#include "model/records.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace kivo {

struct RowStyle {
    int thumb_width = ItemPictureSize(false).width; // width the picture is shown at
    std::string uploader;    // for rows that name no channel (a channel's own grid)
    std::string channel_url; // that channel's address
};

// Where the list goes on: a token to POST to an API endpoint. Empty token: the list ends.
struct NextPage {
    std::string api_path;
    std::string token;
};

struct RowList {
    bool has_list = false; // a list section was found, even one without rows
    std::vector<ytsrcblk> rows;
    NextPage next;
    std::map<std::string, int> skipped; // kinds passed over: renderer names, content types
    std::string message;         // what the site says in place of rows ("No results found"), if any
    SearchCorrection correction; // a search answered for another text, among the rows
};

// One row out of a wrapper such as {"videoRenderer": {...}}; nullopt for a kind that is no
// row of its own (counted in skipped) and for a row without a target.
std::optional<ytsrcblk> ReadRow(const QJsonObject& wrapper, const RowStyle& style,
                                std::map<std::string, int>& skipped);

// Appends the rows of a list's entries (wrappers) to list, at most max_rows in all, stepping
// into the sections that hold the page's own list (section lists, item sections, grids) but
// not into shelves beside it; the last continuation found becomes list.next.
void CollectRows(const QJsonArray& entries, const RowStyle& style, std::size_t max_rows,
                 RowList& list);

} // namespace kivo
