/*
 * Keeps one tab button and one close button per caption, paired by position, and places them on
 * the parent window. Every caption edit goes through SyncButtons, which evens out the number of
 * pairs, then LayoutTabs, which sets texts and widths, then ArrangeVisible, which shows what fits
 * and raises OnChange. The scroll bar's value is the index of the first visible tab, so scrolling
 * enters at ArrangeVisible. Mouse presses reach the strip through the event filter and change the
 * current index, while closing is only reported: the owner answers OnCloseBtnClick by deleting the
 * caption.
 */
#include "gui/buttontablist.h"

#include "gui/main_help.h"
#include "model/layout.h"

#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace kivo {

namespace {

constexpr int kTabHeight = 25;
constexpr int kCloseSize = 12;
constexpr int kCloseInset = 8;
constexpr int kTextPadding = 16;
// Room for the close button in front of the caption.
const QString kBlanks = QStringLiteral("     ");

// A button would take "&" as a mnemonic marker; page titles are plain text.
QString PlainButtonText(const QString& text) {
    // "R&D" becomes "R&&D", which the button shows as "R&D".
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The close button's "×", drawn: a text would not fit a button this small in every style.
QIcon CrossIcon(const QColor& colour) {
    QPixmap cross(8, 8);
    // A new pixmap's pixels are undefined until filled.
    cross.fill(Qt::transparent);
    QPainter painter(&cross);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.5));
    painter.drawLine(QPointF(1, 1), QPointF(7, 7));
    painter.drawLine(QPointF(7, 1), QPointF(1, 7));
    return QIcon(cross);
}

// Buttons may be removed while one of their own events or signals is being delivered
// (the owner closes a tab from OnChange or OnCloseBtnClick), so they go away later.
void Discard(QPushButton* button) {
    // The lists hold QPointers, so a button already destroyed elsewhere arrives here as null.
    if (!button)
        return;
    // Deletion waits for the event loop. Until then the button must be out of sight and its
    // signals must no longer reach the strip.
    button->hide();
    button->disconnect();
    button->deleteLater();
}

} // namespace

TButtonTabList::TButtonTabList(QWidget* parent)
    : QObject(parent), parent_control_(parent), check_timer_(new QTimer(parent)),
      tab_scroll_bar_(new QScrollBar(Qt::Horizontal, parent)) {
    check_timer_->setObjectName("CheckTimer");
    check_timer_->setInterval(5);
    connect(check_timer_, &QTimer::timeout, this, &TButtonTabList::CheckTimerTimer);

    tab_scroll_bar_->setObjectName("TabScrollBar");
    tab_scroll_bar_->hide();
    tab_scroll_bar_->setRange(0, 0);
    // One unit of the bar is one tab, not a number of pixels.
    tab_scroll_bar_->setSingleStep(1);
    tab_scroll_bar_->setPageStep(1);
    connect(tab_scroll_bar_, &QScrollBar::valueChanged, this, &TButtonTabList::TabScrollBarChange);
}

// The QPointers turn null for buttons that are already gone, and deleting null does nothing. The
// timer and the scroll bar are left to the parent widget, which owns them.
TButtonTabList::~TButtonTabList() {
    for (auto& button : tab_buttons_)
        delete button.data();
    for (auto& button : tab_close_buttons_)
        delete button.data();
    tab_buttons_.clear();
    tab_close_buttons_.clear();
}

void TButtonTabList::SetTabs(const QStringList& captions) {
    tabs_ = captions;
    SyncButtons();
}

void TButtonTabList::AppendTab(const QString& caption) {
    tabs_.append(caption);
    SyncButtons();
}

// i must be within 0..count() - 1. The caption goes, but the button pair removed is the last one,
// and the remaining captions move down a button. The current index stays unless it is now past the
// end: with A, B, C and index 1, deleting A leaves index 1 on C, so the owner has to set another
// index if B should stay current.
void TButtonTabList::DeleteTab(int i) {
    tabs_.removeAt(i);
    SyncButtons();
}

void TButtonTabList::SetCaption(int i, const QString& caption) {
    tabs_[i] = caption;
    SyncButtons();
}

void TButtonTabList::SetCaptions(const std::vector<std::pair<int, QString>>& captions) {
    for (const auto& [i, caption] : captions)
        tabs_[i] = caption;
    SyncButtons();
}

void TButtonTabList::SwapCaptions(int a, int b) {
    tabs_.swapItemsAt(a, b);
    SyncButtons();
}

// Raises OnChange even when v is already the current index, and neither lays out nor scrolls. An
// index without a button leaves no tab checked.
void TButtonTabList::SetTabIndex(int v) {
    if (QPushButton* old = TabButton(tab_index_))
        old->setChecked(false);
    tab_index_ = v;
    if (QPushButton* current = TabButton(tab_index_))
        current->setChecked(true);
    RaiseChange();
}

void TButtonTabList::SetLeft(int v) {
    left_ = v;
    LayoutTabs();
}

void TButtonTabList::SetTop(int v) {
    top_ = v;
    LayoutTabs();
}

void TButtonTabList::SetWidth(int v) {
    width_ = v;
    LayoutTabs();
}

void TButtonTabList::SetBounds(int left, int top, int width) {
    // Has to be compared before width_ is overwritten. A mere move keeps the scroll position the
    // user chose.
    const bool resized = width != width_;
    left_ = left;
    top_ = top;
    width_ = width;
    LayoutTabs();
    if (!resized || tab_index_ < 0 || tab_index_ >= count())
        return;
    // A narrower window must not leave the current tab out of sight.
    std::vector<int> widths;
    for (const auto& tab : tab_buttons_)
        widths.push_back(tab->width());
    // ScrollTabsTo ignores a position above the maximum instead of clamping it, hence the min
    // here.
    ScrollTabsTo(
        std::min(StripPositionShowing(widths, width_, ScrollPosition(), tab_index_), ScrollMax()));
}

void TButtonTabList::SetEnabled(bool v) {
    // Remembered so that AddButtonPair gives later buttons the same state.
    enabled_ = v;
    for (auto& button : tab_buttons_)
        if (button)
            button->setEnabled(v);
    for (auto& button : tab_close_buttons_)
        if (button)
            button->setEnabled(v);
}

int TButtonTabList::ScrollMin() const {
    return tab_scroll_bar_->minimum();
}

int TButtonTabList::ScrollMax() const {
    return tab_scroll_bar_->maximum();
}

int TButtonTabList::ScrollPosition() const {
    return tab_scroll_bar_->value();
}

void TButtonTabList::ScrollTabsTo(int p) {
    // Makes sure the value change below arranges the row.
    skip_arrange_ = false;
    if (p >= ScrollMin() && p <= ScrollMax())
        tab_scroll_bar_->setValue(p);
}

QPushButton* TButtonTabList::TabButton(int i) const {
    if (i < 0 || i >= static_cast<int>(tab_buttons_.size()))
        return nullptr;
    return tab_buttons_[static_cast<size_t>(i)];
}

QPushButton* TButtonTabList::CloseButton(int i) const {
    if (i < 0 || i >= static_cast<int>(tab_close_buttons_.size()))
        return nullptr;
    return tab_close_buttons_[static_cast<size_t>(i)];
}

void TButtonTabList::AddButtonPair() {
    auto* tab = new QPushButton(parent_control_);
    tab->setCheckable(true);
    // Keys stay with the control the user was typing into; Space on a focused tab button
    // would flip its check without selecting anything.
    tab->setFocusPolicy(Qt::NoFocus);
    tab->setEnabled(enabled_);
    tab->resize(tab->width(), kTabHeight);
    // The strip learns of presses and releases from eventFilter, not from the button's clicked
    // signal.
    tab->installEventFilter(this);
    tab_buttons_.emplace_back(tab);

    // Created after its tab button, so it lies on top of it.
    auto* close = new QPushButton(parent_control_);
    close->setFocusPolicy(Qt::NoFocus);
    close->setEnabled(enabled_);
    close->resize(kCloseSize, kCloseSize);
    static const QIcon cross = CrossIcon(close->palette().color(QPalette::ButtonText));
    close->setIcon(cross);
    close->setIconSize(QSize(8, 8));
    close->setAccessibleName(QString::fromUtf8("\xC3\x97"));
    close->setToolTip(QString("%1 (%2)").arg(TabCloseHelp().hint, TabCloseHelp().keys));
    // Passes the button rather than an index; CloseButtonClick looks the position up at the time
    // of the click.
    connect(close, &QPushButton::clicked, this, [this, close] { CloseButtonClick(close); });
    tab_close_buttons_.emplace_back(close);
}

void TButtonTabList::RemoveLastButtonPair() {
    Discard(tab_buttons_.back());
    Discard(tab_close_buttons_.back());
    tab_buttons_.pop_back();
    tab_close_buttons_.pop_back();
}

// Adds or removes pairs at the end until there is one per caption. With equal counts it only lays
// out again, which is how a changed or swapped caption gets onto its button.
void TButtonTabList::SyncButtons() {
    const auto captions = static_cast<size_t>(tabs_.size());
    if (tab_buttons_.size() < captions) {
        while (tab_buttons_.size() < captions)
            AddButtonPair();
        // Also when several captions arrive at once, so a filled strip always has a
        // current tab.
        if (tab_index_ < 0) {
            tab_index_ = 0;
            tab_buttons_[0]->setChecked(true);
        }
        // Makes LayoutTabs scroll to the end, where the new tab is. Removal, kind 2, does not
        // scroll there.
        change_kind_ = 1;
    }
    if (tab_buttons_.size() > captions) {
        while (tab_buttons_.size() > captions)
            RemoveLastButtonPair();
        if (tab_index_ > count() - 1) {
            // Becomes -1 when the last caption is gone, so the next one added is made current
            // again.
            tab_index_ = count() - 1;
            if (QPushButton* current = TabButton(tab_index_))
                current->setChecked(true);
        }
        change_kind_ = 2;
    }
    LayoutTabs();
}

void TButtonTabList::LayoutTabs() {
    ++layouts_;
    const int n = count();
    // The code below reads font and heights from the first pair, so an empty strip ends here.
    // ArrangeVisible then has nothing to place but still raises OnChange.
    if (n == 0) {
        tab_scroll_bar_->hide();
        ArrangeVisible();
        change_kind_ = 0;
        return;
    }

    const QFontMetrics metrics(tab_buttons_[0]->font());
    const int tab_height = tab_buttons_[0]->height();
    // With the heights 25 and 12 the close button sits (25 - 12) / 2 = 6 pixels below the tab's
    // top.
    const int close_top = top_ + (tab_height - tab_close_buttons_[0]->height()) / 2;
    tab_scroll_bar_->setGeometry(left_, top_ + tab_height, width_,
                                 tab_scroll_bar_->sizeHint().height());
    tab_scroll_bar_->show();

    int x = left_;
    for (int i = 0; i < n; ++i) {
        QPushButton* tab = tab_buttons_[static_cast<size_t>(i)];
        QPushButton* close = tab_close_buttons_[static_cast<size_t>(i)];
        const QString text = kBlanks + tabs_[i];
        // Measured before "&" is doubled, because the doubled sign is painted once. A text of 84
        // pixels gives 84 + 16 = 100, or 60 if the strip is only 60 wide; the cap lets a single
        // long tab still fit.
        const int w = std::max(0, std::min(metrics.horizontalAdvance(text) + kTextPadding, width_));
        tab->setText(PlainButtonText(text));
        tab->setGeometry(x, top_, w, tab->height());
        close->move(x + kCloseInset, close_top);
        x += w;
    }

    // The first tab of the longest tail of tabs that fits into the width.
    int maximum = 0;
    // Widths 100, 80, 60, 90 in a strip of 200: from the end the sums are 90, 150, 230, so tab 1
    // no longer fits and the maximum is 2. If all tabs fit, it stays 0 and there is nothing to
    // scroll.
    int sum = 0;
    for (int j = n - 1; j >= 0; --j) {
        sum += tab_buttons_[static_cast<size_t>(j)]->width();
        if (sum > width_) {
            maximum = j + 1;
            break;
        }
    }
    // Lowering the maximum below the position moves it, which arranges the row.
    tab_scroll_bar_->setMaximum(maximum);

    if (change_kind_ == 1) {
        // Show the new tab; the arrangement below does the work once.
        skip_arrange_ = true;
        tab_scroll_bar_->setValue(tab_scroll_bar_->maximum());
        // TabScrollBarChange clears the flag only if the value really changed. Without this line
        // an unchanged value would leave it set, and the user's next scroll would be swallowed.
        skip_arrange_ = false;
    }

    ArrangeVisible();
    // Reset only after OnChange has run, so a handler can read ChangeKind() to learn whether pairs
    // were added or removed.
    change_kind_ = 0;
}

// Packs the tabs from the scroll position on against the left edge, using the widths LayoutTabs
// has set. Widths 100, 80, 60, 90 in 200 pixels at position 1 add up to 80, 140, 230: tabs 1 and 2
// show, tab 3 is hidden. The sum never shrinks, so a narrow tab after one that did not fit stays
// hidden too.
void TButtonTabList::ArrangeVisible() {
    const int n = count();
    const int p = std::min(tab_scroll_bar_->value(), n);
    for (int i = 0; i < p; ++i) {
        tab_buttons_[static_cast<size_t>(i)]->hide();
        tab_close_buttons_[static_cast<size_t>(i)]->hide();
    }
    int sum = 0;
    int x = left_;
    for (int i = p; i < n; ++i) {
        QPushButton* tab = tab_buttons_[static_cast<size_t>(i)];
        QPushButton* close = tab_close_buttons_[static_cast<size_t>(i)];
        tab->move(x, tab->y());
        close->move(x + kCloseInset, close->y());
        x += tab->width();
        sum += tab->width();
        const bool visible = sum <= width_;
        tab->setVisible(visible);
        close->setVisible(visible);
        if (visible)
            close->raise();
    }
    RaiseChange();
}

void TButtonTabList::TabScrollBarChange() {
    if (!skip_arrange_)
        ArrangeVisible();
    skip_arrange_ = false;
}

void TButtonTabList::CheckTimerTimer() {
    if (QPushButton* current = TabButton(tab_index_))
        current->setChecked(true);
    // The timer repeats by nature; stopping it here makes it fire once per release.
    check_timer_->stop();
}

void TButtonTabList::TabMouseDown(int i) {
    if (i == tab_index_)
        return;
    // The new button is not checked here, because its own click handling toggles it on release.
    // CheckTimerTimer settles the final state, also when the mouse is released outside the button.
    if (QPushButton* old = TabButton(tab_index_))
        old->setChecked(false);
    tab_index_ = i;
    RaiseChange();
}

// The filter sees the release before the button does, so checking the current tab now would be
// undone by the button's toggle. The timer checks it a moment later, which also keeps a click on
// the current tab from unchecking it.
void TButtonTabList::TabMouseUp() {
    check_timer_->start();
}

void TButtonTabList::CloseButtonClick(QPushButton* button) {
    const auto it = std::find(tab_close_buttons_.begin(), tab_close_buttons_.end(), button);
    if (it == tab_close_buttons_.end())
        return;
    // Set before the handler runs, which reads it through ClosedTab().
    closed_tab_ = static_cast<int>(it - tab_close_buttons_.begin());
    // A copy: the handler may replace the handler.
    if (auto handler = OnCloseBtnClick)
        handler(this);
}

int TButtonTabList::IndexOfTabButton(const QObject* button) const {
    for (size_t i = 0; i < tab_buttons_.size(); ++i)
        if (tab_buttons_[i] == button)
            return static_cast<int>(i);
    return -1;
}

bool TButtonTabList::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Qt delivers the second press of a double click as MouseButtonDblClick; without it, quick
    // clicks could miss a tab change.
    const bool down = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    const bool up = type == QEvent::MouseButtonRelease;
    if (!down && !up)
        return QObject::eventFilter(watched, event);
    const int i = IndexOfTabButton(watched);
    // An event filter also sees mouse events of disabled widgets, so the state is tested here.
    if (i < 0 || !tab_buttons_[static_cast<size_t>(i)]->isEnabled())
        return QObject::eventFilter(watched, event);
    if (down)
        TabMouseDown(i);
    else
        TabMouseUp();
    // The owner may have removed this very button while handling the change.
    return IndexOfTabButton(watched) < 0;
}

// Runs after a selection, a scroll and a layout. One layout can raise it twice, when a lowered
// maximum moves the scroll bar, so a handler must cope with repeats.
void TButtonTabList::RaiseChange() {
    // A copy: the handler may replace the handler.
    if (auto handler = OnChange)
        handler(this);
}

} // namespace kivo
