#include "model/subscriptions.h"

#include <QFile>
#include <QLockFile>
#include <algorithm>
#include <charconv>

namespace kivo {

namespace {

constexpr std::string_view kHeader = "KIVO subscriptions 1";
constexpr std::size_t kFields = 6;

// A value may hold no tab or line break: they would split the line.
std::string Field(std::string_view value) {
    std::string out(value);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return out;
}

std::vector<std::string_view> Split(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

std::optional<std::int64_t> Number(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

} // namespace

std::string FormatSubscriptions(const std::vector<Subscription>& list) {
    std::string out(kHeader);
    out += '\n';
    for (const Subscription& s : list) {
        out += Field(s.id) + '\t' + Field(s.name) + '\t' + Field(s.handle) + '\t' +
               std::to_string(s.last_refresh) + '\t' + std::to_string(s.newest_upload) + '\t' +
               Field(s.last_error) + '\n';
    }
    return out;
}

std::optional<std::vector<Subscription>> ParseSubscriptions(const std::vector<std::string>& lines) {
    if (lines.empty() || lines.front() != kHeader)
        return std::nullopt;
    std::vector<Subscription> list;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string_view> f = Split(lines[i]);
        if (f.size() != kFields || ChannelIdFrom(f[0]) != f[0])
            return std::nullopt;
        const auto refreshed = Number(f[3]);
        const auto newest = Number(f[4]);
        if (!refreshed || !newest)
            return std::nullopt;
        list.push_back({std::string(f[0]), std::string(f[1]), std::string(f[2]), *refreshed,
                        *newest, std::string(f[5])});
    }
    return list;
}

PageListLoad Subscriptions::Load() {
    list_.clear();
    const QString path = FilePath();
    if (!QFile::exists(path))
        return PageListLoad::Missing;
    const auto data = ReadWholeFile(path);
    auto parsed = data ? ParseSubscriptions(SplitLines(*data)) : std::nullopt;
    if (!parsed) {
        guard_.MarkUnread(data.has_value());
        return PageListLoad::Unreadable;
    }
    list_ = std::move(*parsed);
    return PageListLoad::Loaded;
}

StateWrite Subscriptions::Save() {
    if (!EnsureConfigDir())
        return {};
    return guard_.Write(FilePath(), FormatSubscriptions(list_));
}

bool Subscriptions::Add(Subscription channel) {
    if (ChannelIdFrom(channel.id) != channel.id || Find(channel.id))
        return false;
    list_.push_back(std::move(channel));
    return true;
}

int Subscriptions::Import(const std::vector<SubscribedChannel>& channels) {
    int added = 0;
    for (const SubscribedChannel& c : channels)
        added += Add({c.id, c.name, {}, 0, 0, {}}) ? 1 : 0;
    return added;
}

bool Subscriptions::Remove(const std::string& id) {
    const auto it =
        std::find_if(list_.begin(), list_.end(), [&](const Subscription& s) { return s.id == id; });
    if (it == list_.end())
        return false;
    list_.erase(it);
    return true;
}

Subscription* Subscriptions::Find(const std::string& id) {
    const auto it =
        std::find_if(list_.begin(), list_.end(), [&](const Subscription& s) { return s.id == id; });
    return it == list_.end() ? nullptr : &*it;
}

std::vector<SubscribedChannel> Subscriptions::Channels() const {
    std::vector<SubscribedChannel> out;
    for (const Subscription& s : list_)
        out.push_back({s.id, s.name});
    return out;
}

QString Subscriptions::FilePath() {
    return ConfigDir() + "subscriptions";
}

SubscriptionsEdit EditSubscriptions(const std::function<bool(Subscriptions&)>& edit,
                                    bool over_unreadable) {
    SubscriptionsEdit out;
    if (!EnsureConfigDir())
        return out;
    QLockFile lock(Subscriptions::FilePath() + ".lock");
    // A lock left by a process that died is taken over after this long.
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(5000))
        return out;
    out.locked = true;
    Subscriptions subs;
    out.load = subs.Load();
    if (out.load == PageListLoad::Unreadable && !over_unreadable)
        return out;
    out.changed = edit(subs);
    if (out.changed)
        out.write = subs.Save();
    return out;
}

} // namespace kivo
