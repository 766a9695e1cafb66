// The main window's extras of a search: the filters button in the search box, suggestions
// while typing, and the head above the rows (a channel's tabs, a corrected search).

#include "gui/form1.h"
#include "gui/main_help.h"
#include "gui/page_head.h"
#include "gui/search_filters_menu.h"
#include "gui/search_suggestions.h"
#include "tabs/tab_controls.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

namespace kivo {

namespace {

constexpr int kFiltersWidth = 20;

} // namespace

QWidget* TForm1::buildSearchExtras() {
    page_head_ = new PageHead(this);
    page_head_->open = [this](const std::string& address) {
        const int c = CurrentTab();
        if (c < 0)
            return;
        model_.SetFirstItem(c, 0);
        model_.StartLoad(false, address, c);
    };
    page_head_->subscribe = [this] {
        const int c = CurrentTab();
        if (c >= 0)
            subs_.Toggle(model_.tab(c).channel_url, {});
    };
    return page_head_;
}

void TForm1::ShowSearchExtras(const TabControls& controls) {
    // The filters and the suggestions come with the first search box shown, not at start: the
    // window shows sooner without them.
    if (!filters_button_ && controls.search.visible) {
        // Inside the box at its right end, so no control of the row moves for it; a layout of
        // the box keeps them there when the box grows with the window.
        filters_button_ = new SearchFiltersButton(search);
        filters_button_->setFixedSize(kFiltersWidth, search->height() - 4);
        filters_button_->changed = [this](const SearchFilters& filters) { ChangeFilters(filters); };
        // One click takes every filter off; it shows only while some are on.
        clear_filters_ =
            new QPushButton(QString::fromUtf8(HelpFor("ClearFilters").caption), search);
        clear_filters_->setObjectName("ClearFilters");
        clear_filters_->setToolTip(HelpFor("ClearFilters").hint);
        clear_filters_->setFocusPolicy(Qt::NoFocus);
        clear_filters_->setFixedSize(kFiltersWidth, search->height() - 4);
        clear_filters_->hide();
        connect(clear_filters_, &QPushButton::clicked, this, [this] { ChangeFilters({}); });
        auto* inside = new QHBoxLayout(search);
        inside->setContentsMargins(0, 2, 2, 2);
        inside->setSpacing(0);
        inside->addStretch();
        inside->addWidget(clear_filters_);
        inside->addWidget(filters_button_);
        suggestions_ = new SearchSuggestions(search, [this](const QString& text) {
            if (CurrentTab() >= 0)
                model_.Search(CurrentTab(), text.toStdString());
        });
    }
    const int c = CurrentTab();
    const TAB* t = c >= 0 ? &model_.tab(c) : nullptr;
    if (filters_button_) {
        if (controls.filters.visible && t) {
            filters_button_->setText(QString::fromStdString(controls.filters.caption));
            filters_button_->Show(t->filters);
        }
        filters_button_->setVisible(controls.filters.visible);
        const bool filtered = controls.filters.visible && t && !t->filters.Empty();
        clear_filters_->setVisible(filtered);
        search->setTextMargins(0, 0, (filtered ? 2 : 1) * kFiltersWidth + 2, 0);
    }
    const bool was_hidden = page_head_->isHidden();
    QPushButton* subscribe = page_head_->SubscribeButton();
    if (controls.subscribe_head.visible)
        subscribe->setText(QString::fromStdString(controls.subscribe_head.caption));
    subscribe->setVisible(controls.subscribe_head.visible);
    page_head_->Show(controls.rows ? t : nullptr);
    // The rows move at once, not one layout pass after the page is drawn.
    if (page_head_->isHidden() != was_hidden && layout())
        layout()->activate();
}

void TForm1::ChangeFilters(const SearchFilters& filters) {
    const int c = CurrentTab();
    if (c < 0)
        return;
    model_.SetFilters(c, filters);
    // The results on screen are the box's search: they follow the filters at once.
    const QString text = search->text();
    if (!text.trimmed().isEmpty())
        model_.Search(c, text.toStdString());
    else
        ApplyControls();
}

} // namespace kivo
