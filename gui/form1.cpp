#include "gui/form1.h"

#include "gui/buttontablist.h"
#include "gui/controls.h"
#include "gui/main_help.h"
#include "gui/memo_style.h"
#include "gui/thumb_box.h"
#include "gui/thumbnail_store.h"
#include "model/statefile.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace kivo {

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName("Form1");
    setWindowTitle("KIVO v1.0.0-beta1");
    setGeometry(385, 230, 800, 550);
    setMinimumSize(400, 260);

    // FormCreate: the configuration directory must exist before any state file is written.
    EnsureConfigDir();

    tabs_ = new TButtonTabList(this);
    tabs_->SetLeft(0);
    tabs_->SetTop(24);
    tabs_->SetWidth(width());
    tabs_->OnChange = [this](TButtonTabList*) { tabsChange(); };
    tabs_->OnCloseBtnClick = [this](TButtonTabList*) { tabsClose(); };
    pictures_ = new ThumbnailStore(this);
    pictures_->onReady = [this](std::uint64_t tab, const std::string& code) {
        PictureReady(tab, code);
    };

    buildTopRow();
    buildSecondRow();
    // The window previews every key, whichever of its controls has the focus.
    qApp->installEventFilter(this);

    auto makeTimer = [this](const char* name, int interval, void (TForm1::*handler)()) {
        auto* t = new QTimer(this);
        t->setObjectName(name);
        t->setInterval(interval);
        connect(t, &QTimer::timeout, this, handler);
        t->start();
        return t;
    };
    Timer1 = makeTimer("Timer1", 100, &TForm1::Timer1Timer);
    Timer2 = makeTimer("Timer2", 100, &TForm1::Timer2Timer);
    Timer3 = makeTimer("Timer3", 100, &TForm1::Timer3Timer);
    Timer4 = makeTimer("Timer4", 10000, &TForm1::Timer4Timer);
    session_timer_ = new QTimer(this);
    session_timer_->setSingleShot(true);
    session_timer_->setInterval(2000);
    connect(session_timer_, &QTimer::timeout, this, &TForm1::SaveSession);

    state_.pending_restore = true;
    ShowCurrentTab();
}

TForm1::~TForm1() {
    StopAll();
    delete pictures_; // no picture arrives for a half-destroyed window
    pictures_ = nullptr;
    delete tabs_;
}

// The main window's buttons never take the keyboard focus: its keys act on the tabs.
QPushButton* TForm1::MakeMainButton(const char* name, const char* caption, const char* hint,
                                    QRect geometry) {
    QPushButton* b = MakeButton(this, name, caption, geometry, hint);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void TForm1::buildTopRow() {
    // From left to right, as the help table lists them.
    const std::pair<QPushButton**, const char*> buttons[] = {
        {&Button12, "Button12"}, {&Button13, "Button13"}, {&Button14, "Button14"},
        {&newbtn, "newbtn"},     {&Button11, "Button11"}, {&Button15, "Button15"},
        {&Button16, "Button16"}, {&Button25, "Button25"}, {&Button17, "Button17"},
        {&Button18, "Button18"}, {&Button26, "Button26"}, {&Button29, "Button29"},
        {&Button30, "Button30"}, {&Button32, "Button32"}, {&Button33, "Button33"},
        {&Button27, "Button27"}, {&Button24, "Button24"},
    };
    int k = 0;
    for (const auto& [field, name] : buttons) {
        const ButtonHelp& help = HelpFor(name);
        *field = MakeMainButton(name, help.caption, help.hint, QRect(8 + 40 * k, 4, 32, 17));
        QFont f = (*field)->font();
        f.setPixelSize(10);
        (*field)->setFont(f);
        ++k;
    }
    connect(Button12, &QPushButton::clicked, this, [this] { NavigateHistory(-1); });
    connect(Button13, &QPushButton::clicked, this, [this] { NavigateHistory(+1); });
    connect(Button14, &QPushButton::clicked, this, [this] { RefreshTab(); });
    connect(newbtn, &QPushButton::clicked, this, [this] {
        NewTab(false, true);
        ShowCurrentTab();
    });
    connect(Button25, &QPushButton::clicked, this, [this] { DuplicateTab(); });
    connect(Button17, &QPushButton::clicked, this, [this] { MoveTab(-1); });
    connect(Button18, &QPushButton::clicked, this, [this] { MoveTab(+1); });
    connect(Button26, &QPushButton::clicked, this, [this] { CloseAllTabs(); });
    connect(Button15, &QPushButton::clicked, this, [this] {
        int t = CurrentTab();
        bm_entry entry;
        if (t >= 0 && hooks.AddBookmark && Bookmarks::FromTab(state_.records[t], entry))
            hooks.AddBookmark(std::move(entry));
    });
    connect(Button29, &QPushButton::clicked, this, &TForm1::Button29Click);
    ConnectSideWindows({{Button11, SideWindow::Prefs},
                        {Button16, SideWindow::Bookmarks},
                        {Button30, SideWindow::CustomPlaylist},
                        {Button32, SideWindow::History},
                        {Button33, SideWindow::ClosedTabs},
                        {Button27, SideWindow::OpenLink},
                        {Button24, SideWindow::About}});

    Edit2 = new QLineEdit(this);
    Edit2->setObjectName("Edit2");
    Edit2->setGeometry(688, 4, width() - 688, 17);
    QFont small = Edit2->font();
    small.setPixelSize(8 * 4 / 3); // 8 points
    Edit2->setFont(small);
    connect(Edit2, &QLineEdit::textChanged, this, [this] { Edit2Change(); });
}

void TForm1::ConnectSideWindows(std::initializer_list<std::pair<QPushButton*, SideWindow>> opens) {
    for (const auto& [button, window] : opens) {
        connect(button, &QPushButton::clicked, this, [this, w = window] {
            if (hooks.ShowWindow)
                hooks.ShowWindow(w);
        });
    }
}

void TForm1::buildSecondRow() {
    search = new QLineEdit(this);
    search->setObjectName("search");
    search->setGeometry(8, 68, 304, 23);
    search->setPlaceholderText(HelpFor("search").hint);
    search->hide();
    connect(search, &QLineEdit::textChanged, this, [this](const QString& text) {
        int t = CurrentTab();
        if (t >= 0)
            state_.records[t].search_text = text.toStdString();
    });

    for (int k = 0; k < 8; ++k) {
        std::string name = "Button" + std::to_string(k + 1);
        pager[k] = MakeMainButton(name.c_str(), "", nullptr, QRect(336 + 40 * k, 68, 32, 25));
        pager[k]->hide();
        connect(pager[k], &QPushButton::clicked, this, [this, k] { PagerClick(k); });
    }

    struct ButtonDef {
        QPushButton** field;
        const char* name;
        int left;
        void (TForm1::*handler)();
    };
    const ButtonDef buttons[] = {
        {&Button9, "Button9", 8, &TForm1::Button9Click},
        {&Button19, "Button19", 48, &TForm1::Button19Click},
        {&Button23, "Button23", 88, &TForm1::Button23Click},
        {&Button10, "Button10", 128, nullptr},
        {&Button20, "Button20", 168, nullptr},
        {&Button21, "Button21", 208, &TForm1::Button21Click},
        {&Button22, "Button22", 248, &TForm1::Button22Click},
        {&Button28, "Button28", 288, &TForm1::Button28Click},
        {&Button31, "Button31", 328, &TForm1::Button31Click},
    };
    for (const ButtonDef& s : buttons) {
        const ButtonHelp& help = HelpFor(s.name);
        *s.field = MakeMainButton(s.name, help.caption, help.hint, QRect(s.left, 68, 32, 25));
        (*s.field)->hide();
        if (s.handler)
            connect(*s.field, &QPushButton::clicked, this, s.handler);
    }
    ConnectSideWindows({{Button10, SideWindow::Description}, {Button20, SideWindow::List}});

    QFont large = font();
    large.setPixelSize(18);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(368, 68, 320, 25);
    Edit1->setReadOnly(true);
    Edit1->setFrame(false);
    Edit1->setFont(large);
    Edit1->setFocusPolicy(Qt::ClickFocus);
    UseWindowColour(Edit1); // the page's text boxes read as part of the window
    Edit1->hide();
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setFont(large);
    Label1->move(682, 47);
    Label1->hide();

    PageNote = new QLabel(this);
    PageNote->setObjectName("PageNote");
    PageNote->setTextFormat(Qt::PlainText);
    PageNote->setWordWrap(true);
    PageNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PageNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    PageNote->hide();

    ScrollBar1 = new QScrollBar(Qt::Vertical, this);
    ScrollBar1->setObjectName("ScrollBar1");
    ScrollBar1->setGeometry(width() - 16, 102, 16, height() - 102);
    // A click beside the handle moves one item, as a step does.
    ScrollBar1->setPageStep(1);
    ScrollBar1->setRange(0, 0);
    ScrollBar1->hide();
    connect(ScrollBar1, &QScrollBar::valueChanged, this, &TForm1::ScrollBar1Change);
}

void TForm1::buildItemSlots() {
    if (infomemo[0] != nullptr)
        return;
    for (int i = 0; i < 20; ++i) {
        auto* memo = new QPlainTextEdit(this);
        memo->setObjectName(QString("infomemo%1").arg(i));
        memo->setReadOnly(true);
        // A focused box would scroll its own text with the arrow and page keys.
        memo->setFocusPolicy(Qt::NoFocus);
        memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->setFrameShape(QFrame::NoFrame);
        UseWindowColour(memo);
        memo->setGeometry(4, 0, 100, 138);
        memo->hide();
        infomemo[i] = memo;

        auto* img = new ThumbBox(this);
        img->setObjectName(QString("infoimg%1").arg(i));
        img->hide();
        img->onPress = [this, i](Qt::MouseButton b) { infoimg_mousedown(i, b); };
        img->onRelease = [this, i](Qt::MouseButton b, QPoint p) { infoimg_mouseup(i, b, p); };
        infoimg[i] = img;
    }
}

int TForm1::CurrentTab() const {
    int index = tabs_ ? tabs_->TabIndex() : -1;
    if (!tabs_ || tabs_->count() < 1 || state_.records.empty() || index < 0 ||
        index >= static_cast<int>(state_.records.size()))
        return -1;
    return index;
}

bool TForm1::PlayerRunning(int tab) const {
    if (tab < 0 || tab >= static_cast<int>(state_.records.size()))
        return false;
    return kivo::PlayerRunning(state_.processes, state_.records[tab]);
}

bool TForm1::DownloadRunning(int tab) const {
    if (tab < 0 || tab >= static_cast<int>(state_.records.size()))
        return false;
    return kivo::DownloadRunning(state_.processes, state_.records[tab]);
}

void TForm1::SetSearchText(int tab, const std::string& text) {
    if (tab >= 0 && tab < static_cast<int>(state_.records.size()))
        state_.records[tab].search_text = text;
}

} // namespace kivo
