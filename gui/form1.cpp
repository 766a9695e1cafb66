#include "gui/form1.h"

#include "gui/buttontablist.h"
#include "gui/chapter_list.h"
#include "gui/controls.h"
#include "gui/dialogs.h"
#include "gui/item_memo.h"
#include "gui/main_help.h"
#include "gui/memo_style.h"
#include "gui/messages.h"
#include "gui/row_cursor.h"
#include "gui/row_layout.h"
#include "gui/thumb_box.h"
#include "gui/thumbnail_store.h"
#include "model/feed_address.h"
#include "model/layout.h"
#include "model/settings.h"
#include "model/site.h"
#include "model/statefile.h"
#include "scrape/cache_dir.h"

#include <QApplication>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <tuple>

namespace kivo {

namespace {

// The tab strip's band holds its buttons and scroll bar with a gap below; the second row's
// controls have a gap below them too.
constexpr int kTabBandHeight = 44;
constexpr int kSecondRowGap = 9;
// What the address box keeps in the narrowest window, so that the narrowest window and its
// frame still fit a screen 800 pixels wide.
constexpr int kLeastAddressWidth = 56;

// The main window's buttons never take the keyboard focus: its keys act on the tabs.
QPushButton* MakeMainButton(QWidget* parent, const char* name, const char* caption,
                            const char* hint, QSize size) {
    QPushButton* b = MakeButton(parent, name, caption, QRect(QPoint(), size), hint);
    b->setFixedSize(size);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A control that the current page hides keeps its room, so the others stay where they are.
void KeepRoomWhenHidden(QWidget* w) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

// A row of controls 8 pixels apart, the first 8 pixels from the left edge.
FixedRow* MakeRow(int top, int bottom) {
    auto* row = new FixedRow;
    row->setContentsMargins(8, top, 0, bottom);
    row->setSpacing(8);
    return row;
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName("Form1");
    // The same version as About and --version.
    setWindowTitle(QStringLiteral("KIVO v" KIVO_VERSION));
    setGeometry(385, 230, 800, 550);
    setMinimumSize(400, 260);

    // FormCreate: the configuration directory must exist before any state file is written.
    EnsureConfigDir();

    tabs_ = new TButtonTabList(this);
    tabs_->OnChange = [this](TButtonTabList*) {
        if (!view_.syncing_strip)
            model_.SetCurrent(tabs_->TabIndex());
    };
    tabs_->OnCloseBtnClick = [this](TButtonTabList*) { model_.CloseTab(tabs_->ClosedTab()); };
    pictures_ = new ThumbnailStore(this);
    pictures_->onReady = [this](std::uint64_t tab, const std::string& code) {
        PictureReady(tab, code);
    };
    model_.window_maximized = [this] { return isMaximized(); };
    model_.window_place = [this] { return NormalPlace(); };

    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    FixedRow* top = buildTopRow();
    rows->addLayout(top);
    // The strip places its own buttons, over the band's whole width.
    tab_band_ = new PlacedArea;
    tab_band_->addSpacerItem(
        new QSpacerItem(0, kTabBandHeight, QSizePolicy::Minimum, QSizePolicy::Fixed));
    tab_band_->placed = [this](const QRect& r) {
        tabs_->SetBounds(r.x(), r.y(), r.width());
        search->setFixedWidth(SearchBoxWidth(r.width()));
    };
    rows->addLayout(tab_band_);
    rows->addLayout(buildSecondRow());
    rows->addWidget(buildSearchExtras());
    rows->addLayout(buildListArea(), 1);
    // No narrower than the top row with some of the address box: nothing there is cut off.
    // Counted, not laid out: the whole layout is first placed when the window shows.
    setMinimumWidth(std::max(minimumWidth(), top->FixedWidth() + kLeastAddressWidth));
    ConnectModel();
    ConnectSubscriptions();
    // The window previews every key, whichever of its controls has the focus.
    qApp->installEventFilter(this);
    ShowCurrentTab();
}

TForm1::~TForm1() {
    // No layout pass reaches the strip or the rows while they go.
    tab_band_->placed = nullptr;
    list_area_->placed = nullptr;
    model_.disconnect(this); // what the model still says would reach a half-destroyed window
    model_.StopAll();
    delete pictures_; // no picture arrives for a half-destroyed window
    pictures_ = nullptr;
    delete tabs_;
    tabs_ = nullptr;
}

FixedRow* TForm1::buildTopRow() {
    // From left to right, as the help table lists them.
    const std::pair<QPushButton**, const char*> buttons[] = {
        {&Button12, "Button12"}, {&Button13, "Button13"}, {&Button14, "Button14"},
        {&newbtn, "newbtn"},     {&Button11, "Button11"}, {&Button15, "Button15"},
        {&Button16, "Button16"}, {&Button25, "Button25"}, {&Button17, "Button17"},
        {&Button18, "Button18"}, {&Button26, "Button26"}, {&Button29, "Button29"},
        {&Button30, "Button30"}, {&Button32, "Button32"}, {&Button33, "Button33"},
        {&Button34, "Button34"}, {&Button27, "Button27"}, {&Button24, "Button24"},
    };
    FixedRow* row = MakeRow(4, 3);
    for (const auto& [field, name] : buttons) {
        const ButtonHelp& help = HelpFor(name);
        // The subscriptions button has room for its count of new videos.
        const QSize size(std::string_view(name) == "Button34" ? 40 : 32, 17);
        *field = MakeMainButton(this, name, help.caption, help.hint, size);
        QFont f = (*field)->font();
        f.setPixelSize(10);
        (*field)->setFont(f);
        row->addFixed(*field);
    }
    connect(Button12, &QPushButton::clicked, this, [this] { model_.NavigateHistory(-1); });
    connect(Button13, &QPushButton::clicked, this, [this] { model_.NavigateHistory(+1); });
    connect(Button14, &QPushButton::clicked, this, [this] { RefreshPage(); });
    connect(newbtn, &QPushButton::clicked, this, [this] { model_.NewTab(false, true); });
    connect(Button25, &QPushButton::clicked, this, [this] { model_.DuplicateCurrent(); });
    connect(Button17, &QPushButton::clicked, this, [this] { model_.MoveCurrent(-1); });
    connect(Button18, &QPushButton::clicked, this, [this] { model_.MoveCurrent(+1); });
    connect(Button26, &QPushButton::clicked, this, [this] { CloseAllTabs(); });
    connect(Button15, &QPushButton::clicked, this, [this] {
        const int t = CurrentTab();
        bm_entry entry;
        if (t >= 0 && hooks.AddBookmark && Bookmarks::FromTab(model_.tab(t), entry))
            hooks.AddBookmark(std::move(entry));
    });
    connect(Button29, &QPushButton::clicked, this, [this] {
        const int c = CurrentTab();
        if (c < 0 || !model_.tab(c).is_video || !hooks.AddToPlaylist)
            return;
        hooks.AddToPlaylist(VideoId(model_.tab(c).video_code), model_.tab(c).video_title);
    });
    ConnectSideWindows({{Button11, SideWindow::Prefs},
                        {Button16, SideWindow::Bookmarks},
                        {Button30, SideWindow::CustomPlaylist},
                        {Button32, SideWindow::History},
                        {Button33, SideWindow::ClosedTabs},
                        {Button34, SideWindow::Subscriptions},
                        {Button27, SideWindow::OpenLink},
                        {Button24, SideWindow::About}});

    Edit2 = new QLineEdit(this);
    Edit2->setObjectName("Edit2");
    Edit2->setFixedHeight(17);
    // Typing in it changes nothing: it takes the focus only when clicked, to copy from it.
    Edit2->setFocusPolicy(Qt::ClickFocus);
    // It takes what the buttons leave up to the right edge, nothing when they fill the row.
    QFont small = Edit2->font();
    small.setPixelSize(8 * 4 / 3); // 8 points
    Edit2->setFont(small);
    connect(Edit2, &QLineEdit::textChanged, this, [this] { ShowAddress(); });
    row->addFiller(Edit2);
    return row;
}

void TForm1::ConnectSideWindows(std::initializer_list<std::pair<QPushButton*, SideWindow>> opens) {
    for (const auto& [button, window] : opens) {
        connect(button, &QPushButton::clicked, this, [this, w = window] {
            if (hooks.ShowWindow)
                hooks.ShowWindow(w);
        });
    }
}

QLayout* TForm1::buildSecondRow() {
    // A listing's controls and a watch page's share the row; a page shows one set.
    FixedRow* listing = MakeRow(0, kSecondRowGap);
    search = new QLineEdit(this);
    search->setObjectName("search");
    search->setFixedSize(304, 23);
    search->setPlaceholderText(HelpFor("search").hint);
    search->hide();
    connect(search, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_.SetSearchText(CurrentTab(), text.toStdString());
    });
    // Lower than the buttons, at their top; the pager starts 24 pixels further on.
    listing->addFixed(search, Qt::AlignTop);
    listing->addSpacing(16);

    // The same pager again under the rows, for a page read to its end; placed with the rows.
    lower_pager_box_ = new QWidget(this);
    lower_pager_box_->setObjectName("LowerPager");
    lower_pager_box_->hide();
    auto* lower = MakeRow(4, 4);
    lower_pager_box_->setLayout(lower);
    for (int k = 0; k < 8; ++k) {
        for (auto [buttons, row, prefix] : {std::tuple{&pager, listing, "Button"},
                                            std::tuple{&lower_pager, lower, "LowerPager"}}) {
            const std::string name = prefix + std::to_string(k + 1);
            QWidget* parent = row == lower ? lower_pager_box_ : static_cast<QWidget*>(this);
            QPushButton* b = MakeMainButton(parent, name.c_str(), "", nullptr, QSize(32, 25));
            // Checked: the page shown.
            b->setCheckable(true);
            b->hide();
            connect(b, &QPushButton::clicked, this,
                    [this, k] { model_.OpenPagerButton(CurrentTab(), k); });
            row->addFixed(b);
            (*buttons)[k] = b;
        }
    }
    lower->addStretch();
    for (auto [field, name] :
         {std::pair{&Button35, "Button35"}, std::pair{&Button37, "Button37"}}) {
        const ButtonHelp& help = HelpFor(name);
        *field = MakeMainButton(this, name, help.caption, help.hint, QSize(84, 25));
        (*field)->hide();
        listing->addFixed(*field);
    }
    connect(Button35, &QPushButton::clicked, this, [this] {
        const int c = CurrentTab();
        if (c >= 0)
            subs_.Toggle(model_.tab(c).channel_url, {});
    });
    connect(Button37, &QPushButton::clicked, this, [this] {
        const int c = CurrentTab();
        if (c < 0 || !IsFeedAddress(model_.tab(c).list_url))
            return;
        FeedPageParts parts = ParseFeedAddress(model_.tab(c).list_url);
        model_.StartLoad(false, FeedPageAddress({1, !parts.hide_seen}), c);
    });

    FixedRow* watch = MakeRow(0, kSecondRowGap);
    const std::pair<QPushButton**, const char*> buttons[] = {
        {&Button9, "Button9"},   {&Button19, "Button19"}, {&Button23, "Button23"},
        {&Button10, "Button10"}, {&Button20, "Button20"}, {&Button21, "Button21"},
        {&Button22, "Button22"}, {&Button28, "Button28"}, {&Button31, "Button31"},
        {&Button39, "Button39"}, {&Button38, "Button38"}, {&Button36, "Button36"},
    };
    for (const auto& [field, name] : buttons) {
        const ButtonHelp& help = HelpFor(name);
        const QSize size(std::string_view(name) == "Button36" ? 84 : 32, 25);
        *field = MakeMainButton(this, name, help.caption, help.hint, size);
        (*field)->hide();
        watch->addFixed(*field);
    }
    auto play = [this](PlayWhat what) {
        StartFailure failure;
        ReportPlayOutcome(model_.Play(CurrentTab(), what, &failure), failure);
    };
    connect(Button9, &QPushButton::clicked, this, [this, play] {
        const int c = CurrentTab();
        if (c >= 0 && !RefusePlay(model_.tab(c).marks))
            play(PlayWhat::Video);
    });
    connect(Button39, &QPushButton::clicked, this, [this] { PlayOwnVideo({-1, true}); });
    connect(Button28, &QPushButton::clicked, this, [play] { play(PlayWhat::List); });
    connect(Button31, &QPushButton::clicked, this, [play] { play(PlayWhat::ListFromHere); });
    connect(Button19, &QPushButton::clicked, this, [this] { model_.StopPlayer(CurrentTab()); });
    connect(Button23, &QPushButton::clicked, this, [this] {
        const int c = CurrentTab();
        if (c >= 0)
            DownloadVideo(c, model_.tab(c).video_code, model_.tab(c).video_title);
    });
    // The List window's line follows the entry played.
    auto step = [this](int delta) {
        const int c = CurrentTab();
        const int position = c < 0 ? -1 : model_.tab(c).playlist_pos + delta;
        if (model_.OpenPlaylistEntry(position) && hooks.SelectListLine)
            hooks.SelectListLine(position);
    };
    connect(Button21, &QPushButton::clicked, this, [step] { step(-1); });
    connect(Button22, &QPushButton::clicked, this, [step] { step(+1); });
    ConnectSideWindows({{Button10, SideWindow::Description},
                        {Button20, SideWindow::List},
                        {Button38, SideWindow::Comments}});
    connect(Button36, &QPushButton::clicked, this, [this] {
        const int c = CurrentTab();
        if (c >= 0)
            subs_.Toggle(model_.tab(c).channel_url, {});
    });

    QFont large = font();
    large.setPixelSize(18);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    // As wide as its title, past the right edge when need be (ApplyControls).
    Edit1->setFixedSize(320, 25);
    Edit1->setReadOnly(true);
    Edit1->setFrame(false);
    Edit1->setFont(large);
    Edit1->setFocusPolicy(Qt::ClickFocus);
    UseWindowColour(Edit1); // the page's text boxes read as part of the window
    Edit1->hide();
    watch->addFixed(Edit1);
    // Never shown: it holds the font the title is measured in.
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setFont(large);
    Label1->move(682, 47);
    Label1->hide();

    // The subscription and feed switches come and go with the page's channel: the title
    // moves up to the buttons when there is none.
    for (FixedRow* row : {listing, watch}) {
        for (int i = 0; i < row->count(); ++i)
            if (QWidget* w = row->itemAt(i)->widget();
                w && w != Button35 && w != Button36 && w != Button37)
                KeepRoomWhenHidden(w);
        row->addStretch();
    }
    auto* second = new QGridLayout;
    second->addLayout(listing, 0, 0);
    second->addLayout(watch, 0, 0);
    return second;
}

QLayout* TForm1::buildListArea() {
    PageNote = new QLabel(this);
    PageNote->setObjectName("PageNote");
    PageNote->setTextFormat(Qt::PlainText);
    PageNote->setWordWrap(true);
    PageNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PageNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    PageNote->hide();

    ScrollBar1 = new QScrollBar(Qt::Vertical, this);
    ScrollBar1->setObjectName("ScrollBar1");
    ScrollBar1->setFixedWidth(kScrollBarWidth);
    KeepRoomWhenHidden(ScrollBar1);
    // A click beside the handle moves one item, as a step does.
    ScrollBar1->setPageStep(1);
    ScrollBar1->setRange(0, 0);
    ScrollBar1->hide();
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this](int position) {
        model_.SetFirstItem(CurrentTab(), position);
        if (!view_.skip_relayout)
            LayoutItems();
        view_.skip_relayout = false;
    });

    list_area_ = new PlacedArea;
    list_area_->setSpacing(0);
    list_area_->addStretch(1);
    list_area_->addWidget(ScrollBar1);
    // The result rows go over the whole area, beside the scroll bar. The note is placed by
    // hand too: a layout would ask a wrapped label for its size hints, a costly text layout at
    // start for a size its policy then ignores.
    list_area_->placed = [this](const QRect& r) {
        PageNote->setGeometry(r.adjusted(8, 8, -8 - kScrollBarWidth, -8));
        LayoutItems();
    };
    return list_area_;
}

void TForm1::buildItemSlots() {
    if (infomemo[0] != nullptr)
        return;
    for (int i = 0; i < 20; ++i) {
        auto* memo = new ItemMemo(this);
        memo->setObjectName(QString("infomemo%1").arg(i));
        // A focused box would scroll its own text with the arrow and page keys.
        memo->setFocusPolicy(Qt::NoFocus);
        memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->setFrameShape(QFrame::NoFrame);
        UseWindowColour(memo);
        memo->setGeometry(4, 0, 100, 138);
        memo->hide();
        memo->onLink = [this, i](ItemLink::Kind kind, Qt::MouseButton button) {
            const int s = CurrentTab();
            if (s < 0 || !model_.tab(s).done || i >= model_.tab(s).item_count)
                return;
            const ytsrcblk& item = model_.tab(s).items[i];
            const bool new_tab = button == Qt::MiddleButton;
            if (kind == ItemLink::Channel)
                model_.OpenChannel(s, item.channel_url, new_tab);
            else
                model_.OpenItem(s, item, new_tab);
        };
        infomemo[i] = memo;

        auto* img = new ThumbBox(this);
        img->setObjectName(QString("infoimg%1").arg(i));
        img->hide();
        img->onPress = [this, i](Qt::MouseButton b) { infoimg_mousedown(i, b); };
        img->onRelease = [this, i](Qt::MouseButton b, QPoint p) { infoimg_mouseup(i, b, p); };
        infoimg[i] = img;
    }

    rows_ = new RowCursor(this);
    rows_->move(0, list_area_->geometry().top());
    rows_->show(); // made after the window was shown
    auto count = [this] {
        const int c = CurrentTab();
        return c >= 0 && model_.tab(c).done && !model_.tab(c).failed
                   ? std::min(model_.tab(c).item_count, kItemSlots)
                   : 0;
    };
    rows_->rowCount = count;
    rows_->firstRow = [this] { return ScrollBar1->isHidden() ? 0 : ScrollBar1->value(); };
    rows_->pageRows = [this] { return view_.page_rows; };
    rows_->scrollTo = [this](int first) { ScrollItemsTo(first); };
    rows_->open = [this](int row, bool new_tab) {
        model_.OpenItem(CurrentTab(), model_.tab(CurrentTab()).items[row], new_tab);
    };
    rows_->menu = [this](int row) {
        ItemMemo* memo = infomemo[row];
        ShowItemMenu(row, memo->mapToGlobal(QPoint(memo->width() / 3, memo->height() / 3)));
    };
    rows_->changed = [this] {
        for (int i = 0; i < kItemSlots; ++i)
            infomemo[i]->SetSelected(rows_->Showing() && rows_->selected() == i);
    };
}

void TForm1::SyncStrip(const std::function<void()>& change) {
    // The strip reports changes of its own while it lays itself out: the model decides.
    view_.syncing_strip = true;
    change();
    if (model_.current() >= 0 && tabs_->TabIndex() != model_.current())
        tabs_->SetTabIndex(model_.current());
    view_.syncing_strip = false;
}

void TForm1::ConnectModel() {
    TabModel* m = &model_;
    auto caption = [this](int i) { return QString::fromStdString(model_.tab(i).caption); };
    connect(m, &TabModel::tabAdded, this, [this, caption](int index, bool select) {
        // The strip shows the newest tab once its page is in.
        view_.scroll_strip_to_end = true;
        SyncStrip([&] { tabs_->AppendTab(caption(index)); });
        // A selected tab is drawn when it becomes current, right after this.
        if (!select)
            ApplyControls();
    });
    connect(m, &TabModel::tabsAdded, this, [this, caption](int first, int n) {
        // Every tab at once: one layout of the strip, not one for each tab.
        QStringList captions = tabs_->Tabs();
        for (int i = first; i < first + n; ++i)
            captions << caption(i);
        SyncStrip([&] { tabs_->SetTabs(captions); });
    });
    connect(m, &TabModel::tabClosed, this, [this](int index, std::uint64_t id) {
        pictures_->DropTab(id);
        SyncStrip([&] { tabs_->DeleteTab(index); });
        ApplyControls();
    });
    connect(m, &TabModel::tabsSwapped, this,
            [this](int a, int b) { SyncStrip([&] { tabs_->SwapCaptions(a, b); }); });
    connect(m, &TabModel::tabMoved, this, [this, caption] {
        QStringList captions;
        for (int i = 0; i < model_.count(); ++i)
            captions << caption(i);
        // The moved tab is shown where it went, not at the end of the strip.
        view_.scroll_strip_to_end = false;
        SyncStrip([&] { tabs_->SetTabs(captions); });
        ScrollStripToCurrent();
    });
    connect(m, &TabModel::currentChanged, this, [this] {
        SyncStrip([] {});
        ShowCurrentTab();
    });
    connect(m, &TabModel::captionChanged, this, [this, caption](int index) {
        SyncStrip([&] { tabs_->SetCaption(index, caption(index)); });
    });
    connect(m, &TabModel::loadStarted, this, [this](int index) {
        if (index == CurrentTab())
            ShowCurrentTab();
    });
    connect(m, &TabModel::loadsFinished, this, &TForm1::LoadsFinished);
    connect(m, &TabModel::toolsChanged, this, [this](int index) {
        if (index == CurrentTab())
            ApplyControls();
    });
    connect(m, &TabModel::playerFailed, this, [this](const PlayerFailure& failure) {
        dialogs().Message(this, PlayerFailureMessage(failure));
    });
    connect(m, &TabModel::downloadFailed, this, [this](const ProcessFailure& failure) {
        dialogs().Message(this, DownloadFailureMessage(failure));
    });
    connect(m, &TabModel::downloadStarting, this, [this](int index) {
        if (index != CurrentTab())
            return;
        if (hooks.RefillDownload)
            hooks.RefillDownload(std::string());
        if (hooks.ShowDownloadWindow)
            hooks.ShowDownloadWindow();
    });
    connect(m, &TabModel::downloadOutput, this, [this](int index, const std::string& chunk) {
        if (index == CurrentTab() && hooks.AppendDownloadChunk)
            hooks.AppendDownloadChunk(chunk);
    });
    connect(m, &TabModel::pageLoaded, this,
            [this](const std::string& title, const std::string& url, bool is_video) {
                if (hooks.AddGlobalHistory)
                    hooks.AddGlobalHistory(title, url, is_video);
            });
    connect(m, &TabModel::pageClosed, this,
            [this](const std::string& title, const std::string& url, bool is_video, int index) {
                if (hooks.AddClosedTab)
                    hooks.AddClosedTab(title, url, is_video, index);
            });
    connect(m, &TabModel::cacheProblem, this, [this](const std::string& problem) {
        const QString text =
            CacheProblemMessage(CacheFolder(SettingsStore::instance().tmp()), problem);
        // Not from inside the taking over of a load: a message box runs the event loop.
        QTimer::singleShot(0, this, [this, text] { dialogs().Message(this, text); });
    });
    connect(m, &TabModel::sessionSaved, this, [this](const SessionSave& save) {
        session_notice_.Saved(this, save.result == SessionSaveResult::Saved);
    });
}

void TForm1::CloseAllTabs() {
    const int n = model_.count();
    if (n == 0 ||
        !dialogs().Confirm(this, "Confirm",
                           n == 1 ? QString("Are you sure? The one tab will be closed.")
                                  : QString("Are you sure? All %1 tabs will be closed.").arg(n)))
        return;
    model_.CloseAllTabs();
}

} // namespace kivo
