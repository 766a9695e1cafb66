// The main window's side of the subscriptions: following a page's channel, the feed's
// refresh on R, and the count of new videos on the Subscriptions button.

#include "gui/dialogs.h"
#include "gui/form1.h"
#include "model/feed_address.h"
#include "model/site.h"

#include <QPushButton>

namespace kivo {

void TForm1::ConnectSubscriptions() {
    connect(&subs_, &SubscriptionsModel::changed, this, [this] { ApplyControls(); });
    connect(&subs_, &SubscriptionsModel::failed, this,
            [this](const QString& reason) { dialogs().Message(this, reason); });
    auto show_count = [this] {
        const int count = subs_.NewCount();
        Button34->setText(count <= 0   ? QString("Sub")
                          : count > 99 ? QString("Sub 99+")
                                       : QString("Sub %1").arg(count));
        Button34->setToolTip(count <= 0 ? QString("Subscriptions")
                                        : QString("Subscriptions: %1 new in the feed").arg(count));
    };
    connect(&subs_, &SubscriptionsModel::newCountChanged, this, show_count);
    connect(&subs_, &SubscriptionsModel::refreshProgress, this, [this](int done, int total) {
        Button34->setToolTip(QString("Subscriptions: refreshing %1/%2").arg(done).arg(total));
    });
    connect(&subs_, &SubscriptionsModel::refreshFinished, this, [this, show_count] {
        show_count();
        // A feed on screen shows what the refresh brought.
        const int c = CurrentTab();
        if (c >= 0 && !model_.tab(c).is_video && IsFeedAddress(model_.tab(c).list_url) &&
            model_.tab(c).done)
            model_.NavigateHistory(0, true);
    });
    // A video opened is a video seen, in the feed too.
    connect(&model_, &TabModel::pageLoaded, this,
            [this](const std::string&, const std::string& url, bool is_video) {
                if (is_video)
                    subs_.MarkWatched(VideoId(url));
                else if (IsFeedAddress(url))
                    subs_.CountNew(); // the feed's first page was looked at
            });
}

void TForm1::RefreshPage() {
    const int c = CurrentTab();
    if (c >= 0 && !model_.tab(c).is_video && IsFeedAddress(model_.tab(c).list_url)) {
        subs_.Refresh();
        return;
    }
    model_.Refresh();
}

} // namespace kivo
