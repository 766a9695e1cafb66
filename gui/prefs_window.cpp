#include "gui/prefs_window.h"

#include "gui/controls.h"
#include "gui/dialogs.h"
#include "gui/list_box.h"
#include "model/play_format.h"
#include "model/settings.h"
#include "model/statefile.h"
#include "scrape/cache_dir.h"
#include "scrape/fetcher.h"
#include "tools/cache_size.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

namespace kivo {

namespace {

QLineEdit* MakeEdit(QWidget* parent, const char* name, int y) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(48, y, 320, 23);
    return edit;
}

QLabel* MakeStatus(QWidget* parent, const char* name, const char* text, int y, bool red) {
    QLabel* label = MakeLabel(parent, name, text, 48, y);
    if (red) {
        // A palette, not a style sheet: the first style sheet of the program costs start-up.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(palette);
    }
    label->hide();
    return label;
}

} // namespace

TForm3::TForm3(ConfigRead read, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName("Form3");
    setWindowTitle("Prefs");
    setFixedSize(kWidth, kHeight);

    TMP = MakeEdit(this, "TMP", 8);
    CMD = MakeEdit(this, "CMD", 41);
    YDL = MakeEdit(this, "YDL", 75);
    EDL = MakeEdit(this, "EDL", 112);
    TMP->setToolTip("Cache folder for pages and pictures. It must be your own folder and not "
                    "writable by others.");
    CMD->setToolTip("Player command. {URL} becomes the video's address, one word per video "
                    "when a whole list is played; {FORMAT} the quality below as a yt-dlp format; "
                    "{START} the second a chapter starts at (mpv: --start={START}).");
    YDL->setToolTip("Video downloader command (\"D\" button). {URL} becomes the video's "
                    "address, {TARGET} the file you choose, {FORMAT} the quality below.");
    EDL->setToolTip("Page downloader command, used instead of the built-in client when "
                    "\"Use ext. downloader\" is checked. {URL} becomes the page's address, "
                    "{TARGET} the file it must write.");
    MakeLabel(this, "Label1", "TMP:", 8, 12);
    MakeLabel(this, "Label2", "CMD:", 8, 45);
    MakeLabel(this, "Label3", "YDL:", 8, 79);
    MakeLabel(this, "Label10", "EDL:", 8, 116);

    Label4 = MakeStatus(this, "Label4", "Cannot save config!", 144, true);
    Label6 = MakeStatus(this, "Label6", "Config saved.", 144, false);
    Label5 = MakeStatus(this, "Label5", "Cannot write cache!", 162, true);
    Label7 = MakeStatus(this, "Label7", "Cache OK.", 162, false);
    // Below everything else: the window grows by this line while it shows.
    Label11 = MakeStatus(this, "Label11", "", kReasonTop, true);
    Label11->move(8, kReasonTop);
    Label8 = MakeLabel(this, "Label8", "Cache size:", 8, 186);
    Label9 = MakeLabel(this, "Label9", "", 88, 186);
    Label9->setMinimumWidth(120);

    Button2 = new QPushButton("Empty cache", this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(184, 144, 96, 25);
    Button1 = new QPushButton("OK", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(293, 144, 75, 25);

    UEDL = new QCheckBox("Use ext. downloader", this);
    UEDL->setObjectName("UEDL");
    UEDL->move(215, 180);
    UEDL->adjustSize();
    UEDL->setToolTip("Fetch pages and pictures with the EDL command.");

    MakeLabel(this, "Label12", "Quality:", 8, 216);
    QUALITY = new QComboBox(this);
    QUALITY->setObjectName("QUALITY");
    QUALITY->setGeometry(64, 212, 90, 23);
    QUALITY->addItem("best", 0);
    for (int limit : kQualityLimits)
        QUALITY->addItem(QString::number(limit), limit);
    QUALITY->setToolTip("The most lines of the picture the player and downloader ask for; "
                        "{FORMAT} in their commands.");
    SOUND = new QCheckBox("Sound only", this);
    SOUND->setObjectName("SOUND");
    SOUND->move(170, 214);
    SOUND->adjustSize();
    SOUND->setToolTip("Play and download the sound alone; {FORMAT} in the commands.");
    Suggest = new QCheckBox("Suggest searches while typing", this);
    Suggest->setObjectName("Suggest");
    Suggest->move(8, 240);
    Suggest->adjustSize();
    Label13 =
        MakeLabel(this, "Label13", "Every pause in typing sends the search to the site.", 8, 260);

    FormCreate(read);

    // Settings take effect as they are typed, saved or not.
    auto& store = SettingsStore::instance();
    connect(TMP, &QLineEdit::textChanged, this,
            [&store](const QString& t) { store.setTmp(t.toStdString()); });
    connect(CMD, &QLineEdit::textChanged, this,
            [&store](const QString& t) { store.setCmd(t.toStdString()); });
    connect(YDL, &QLineEdit::textChanged, this,
            [&store](const QString& t) { store.setYdl(t.toStdString()); });
    connect(EDL, &QLineEdit::textChanged, this,
            [&store](const QString& t) { store.setEdl(t.toStdString()); });
    connect(UEDL, &QCheckBox::toggled, this, [&store](bool on) { store.setUseExtDownloader(on); });
    connect(QUALITY, &QComboBox::currentIndexChanged, this,
            [this, &store] { store.setQuality(QUALITY->currentData().toInt()); });
    connect(SOUND, &QCheckBox::toggled, this, [&store](bool on) { store.setSoundOnly(on); });
    connect(Suggest, &QCheckBox::toggled, this, [&store](bool on) { store.setSuggestions(on); });
    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
}

void TForm3::SetWindows(QWidget* main, std::array<QWidget*, 6> others) {
    main_window_ = main;
    others_ = others;
}

void TForm3::FormCreate(ConfigRead read) {
    if (read == ConfigRead::Now)
        LoadSettingsFromConfigFile();
    ShowSettings();
}

void TForm3::ShowSettings() {
    SettingsValues v = SettingsStore::instance().get();
    TMP->setText(QString::fromStdString(v.tmp));
    CMD->setText(QString::fromStdString(v.cmd));
    YDL->setText(QString::fromStdString(v.ydl));
    EDL->setText(QString::fromStdString(v.edl));
    UEDL->setChecked(v.use_ext_downloader);
    // A limit the list lacks shows as best, as the players read it.
    QUALITY->setCurrentIndex(std::max(0, QUALITY->findData(v.quality)));
    SOUND->setChecked(v.sound_only);
    Suggest->setChecked(v.suggestions);
}

void TForm3::HideStatus() {
    Label4->hide();
    Label5->hide();
    Label6->hide();
    Label7->hide();
    ShowCacheProblem({});
}

void TForm3::ShowCacheProblem(const std::string& problem) {
    const QString folder = QString::fromStdString(CacheFolder(SettingsStore::instance().tmp()));
    const QString start = "The cache folder ";
    const QString end = "is refused: " + QString::fromStdString(problem) + ".";
    // On two lines, a long folder name cut in the middle; the tooltip has it whole.
    const QFontMetrics metrics = Label11->fontMetrics();
    const QString shown_folder =
        metrics.elidedText(folder, Qt::ElideMiddle, kWidth - 16 - metrics.horizontalAdvance(start));
    Label11->setText(problem.empty() ? QString() : start + shown_folder + "\n" + end);
    Label11->setToolTip(problem.empty() ? QString() : start + folder + " " + end);
    Label11->adjustSize();
    Label11->setVisible(!problem.empty());
    setFixedSize(kWidth, problem.empty() ? kHeight : kReasonTop + Label11->height() + 6);
}

bool TForm3::ShowCacheTest() {
    const std::string problem = CacheDirTest();
    Label5->setVisible(!problem.empty());
    Label7->setVisible(problem.empty());
    ShowCacheProblem(problem);
    return problem.empty();
}

bool TForm3::Save() {
    HideStatus();
    const QString tmp = QString::fromStdString(WithTrailingSlash(TMP->text().toStdString()));
    if (tmp != TMP->text())
        TMP->setText(tmp);

    const StateWrite write = SaveSettingsToConfigFile();
    if (!write.written) {
        Label4->show();
        return false;
    }
    Label6->show();
    return ShowCacheTest();
}

void TForm3::Button1Click() {
    Save();
}

void TForm3::Button2Click() {
    if (!ShowCacheTest())
        return;
    if (!DeleteCacheFiles(SettingsStore::instance().tmp())) {
        dialogs().Message(this, "Cache emptying failed.");
        return;
    }
    dialogs().Message(this, "Cache emptied.");
    Label9->setText("0 B");
}

void TForm3::FormShow() {
    HideStatus();
    for (std::size_t i = 0; i < others_.size(); ++i) {
        others_were_visible_[i] = others_[i] != nullptr && others_[i]->isVisible();
        if (others_[i] != nullptr)
            others_[i]->hide();
    }
    if (main_window_ != nullptr)
        main_window_->hide();
    Label9->setText(QString::fromStdString(CacheDirSizeText(SettingsStore::instance().tmp())));
}

void TForm3::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window restored from the task bar is not being opened.
    if (!event->spontaneous())
        FormShow();
}

void TForm3::closeEvent(QCloseEvent* event) {
    Save();
    if (!Label4->isHidden() || !Label5->isHidden()) {
        event->ignore();
        return;
    }
    if (main_window_ != nullptr) {
        main_window_->show();
        main_window_->raise();
    }
    // Shown windows come to the front, else they would sit behind the raised main window.
    for (std::size_t i = 0; i < others_.size(); ++i) {
        if (others_were_visible_[i] && others_[i] != nullptr) {
            others_[i]->show();
            others_[i]->raise();
        }
    }
    event->accept();
}

} // namespace kivo
