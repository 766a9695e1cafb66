#include "model/subscription_rows.h"

#include <QDateTime>
#include <QString>
#include <algorithm>

namespace kivo {

std::string WhenText(std::int64_t seconds) {
    if (seconds <= 0)
        return "never";
    return QDateTime::fromSecsSinceEpoch(seconds).toString("yyyy-MM-dd hh:mm").toStdString();
}

std::vector<SubscriptionRow> SubscriptionRows(const std::vector<Subscription>& list,
                                              std::string_view find) {
    const QString wanted = QString::fromUtf8(find.data(), static_cast<qsizetype>(find.size()));
    std::vector<const Subscription*> shown;
    for (const Subscription& s : list) {
        const bool match = wanted.isEmpty() ||
                           QString::fromStdString(s.name).contains(wanted, Qt::CaseInsensitive) ||
                           QString::fromStdString(s.handle).contains(wanted, Qt::CaseInsensitive) ||
                           QString::fromStdString(s.id).contains(wanted, Qt::CaseInsensitive);
        if (match)
            shown.push_back(&s);
    }
    std::stable_sort(shown.begin(), shown.end(), [](const Subscription* a, const Subscription* b) {
        return QString::fromStdString(a->name).compare(QString::fromStdString(b->name),
                                                       Qt::CaseInsensitive) < 0;
    });
    std::vector<SubscriptionRow> rows;
    for (const Subscription* s : shown) {
        std::string channel = s->name.empty() ? s->id : s->name;
        if (!s->handle.empty())
            channel += " (" + s->handle + ")";
        rows.push_back(
            {s->id,
             {channel, WhenText(s->newest_upload), WhenText(s->last_refresh), s->last_error}});
    }
    return rows;
}

} // namespace kivo
