#include "model/global_history.h"

#include "model/history_marks.h"
#include "model/page_list.h"
#include "model/statefile.h"

namespace kivo {

int GlobalHistory::Add(ghevent entry) {
    const std::int64_t time = entry.time;
    const int from = AddOrMoveToNewest(entries_, std::move(entry));
    entries_.back().time = time; // a page seen again was loaded now
    if (entries_.size() > kMaxEntries)
        entries_.erase(entries_.begin(), entries_.end() - kMaxEntries);
    return from;
}

GlobalHistory::LoadResult GlobalHistory::Load() {
    return LoadPageList(FilePath(), entries_, guard_, kMaxEntries);
}

void GlobalHistory::LoadTimes() {
    // Only a help to the eye: a file that cannot be read leaves the times unknown.
    if (const auto data = ReadWholeFile(TimesPath()))
        ApplyHistoryTimes(entries_, SplitLines(*data, 0));
}

std::string GlobalHistory::TimesContent() const {
    return FormatHistoryTimes(entries_);
}

QString GlobalHistory::TimesPath() {
    return ConfigDir() + "history.times";
}

QString GlobalHistory::FilePath() {
    return ConfigDir() + "history";
}

} // namespace kivo
