#include "model/global_history.h"

#include "model/page_list.h"
#include "model/statefile.h"

namespace kivo {

int GlobalHistory::Add(ghevent entry) {
    const int from = AddOrMoveToNewest(entries_, std::move(entry));
    if (entries_.size() > kMaxEntries)
        entries_.erase(entries_.begin(), entries_.end() - kMaxEntries);
    return from;
}

GlobalHistory::LoadResult GlobalHistory::Load() {
    return LoadPageList(FilePath(), entries_, guard_, kMaxEntries);
}

QString GlobalHistory::FilePath() {
    return ConfigDir() + "history";
}

} // namespace kivo
