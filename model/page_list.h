#pragma once
// Lists of stored pages (history, bookmarks, closed tabs): the three-line file format
// and the rule that a page seen again moves to the newest place instead of repeating.

#include "model/statefile.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <string>
#include <vector>

namespace kivo {

// Three lines per entry: kind ("1" video, "0" listing), title, address. Values go
// through TitleLine/CodeLine so a line break inside one cannot shift the groups.
template <class Entry> std::string FormatPageList(const std::vector<Entry>& entries) {
    std::string out;
    for (const Entry& e : entries) {
        out += e.is_video ? "1\n" : "0\n";
        out += TitleLine(e.title);
        out += '\n';
        out += CodeLine(e.url);
        out += '\n';
    }
    return out;
}

template <class Entry> struct PageListRead {
    std::vector<Entry> entries;
    // Every line was taken as the program writes it: kind lines "0" or "1", no group cut short.
    bool whole = true;
};

// A kind line other than exactly "0" is a video; an incomplete last group is dropped.
template <class Entry> PageListRead<Entry> ReadPageList(const std::vector<std::string>& lines) {
    PageListRead<Entry> read;
    read.whole = lines.size() % 3 == 0;
    for (std::size_t i = 0; i + 2 < lines.size(); i += 3) {
        Entry e;
        e.is_video = lines[i] != "0";
        read.whole = read.whole && (lines[i] == "0" || lines[i] == "1");
        e.title = TitleFromLine(lines[i + 1]);
        e.url = lines[i + 2];
        read.entries.push_back(std::move(e));
    }
    return read;
}

template <class Entry> std::vector<Entry> ParsePageList(const std::vector<std::string>& lines) {
    return ReadPageList<Entry>(lines).entries;
}

enum class PageListLoad { Loaded, Missing, Unreadable };

// Replaces the entries with the file's newest ones, at most `newest`; they stay empty unless
// it was read. A file that did not read whole is marked in guard, so it is kept.
template <class Entry>
PageListLoad LoadPageList(const QString& path, std::vector<Entry>& entries, StateFileGuard& guard,
                          std::size_t newest = SIZE_MAX) {
    entries.clear();
    if (!QFile::exists(path))
        return PageListLoad::Missing;
    auto data = ReadWholeFile(path);
    if (!data) {
        guard.MarkUnread(false);
        return PageListLoad::Unreadable;
    }
    // Only the groups that are kept are copied out of a big file.
    const std::size_t lines = CountLines(*data);
    const std::size_t groups = lines / 3;
    const std::size_t skipped = groups > newest ? groups - newest : 0;
    PageListRead<Entry> read = ReadPageList<Entry>(SplitLines(*data, skipped * 3));
    if (!read.whole)
        guard.MarkUnread();
    entries = std::move(read.entries);
    return PageListLoad::Loaded;
}

// Appends the entry as the newest, or moves the first equal one there. Returns the index
// the equal entry had, or -1 when the entry was appended.
template <class Entry> int AddOrMoveToNewest(std::vector<Entry>& entries, Entry entry) {
    auto it = std::find(entries.begin(), entries.end(), entry);
    if (it == entries.end()) {
        entries.push_back(std::move(entry));
        return -1;
    }
    int from = static_cast<int>(it - entries.begin());
    std::rotate(it, it + 1, entries.end());
    return from;
}

} // namespace kivo
