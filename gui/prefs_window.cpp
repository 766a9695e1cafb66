/*
 * Builds a settings dialog of fixed-position controls and moves values between them and the shared
 * SettingsStore. ShowSettings copies the store into the controls and Entered copies them back over
 * a fresh copy of the store, so typed text changes nothing until Save passes every step. Outcomes
 * appear in labels that start hidden: the helpers fill and show them, HideStatus clears them, and
 * Relayout then sizes the window around those still showing. Code that shows or hides a problem
 * label therefore has to end in Relayout.
 */
#include "gui/prefs_window.h"

#include "gui/controls.h"
#include "gui/dialogs.h"
#include "gui/list_box.h"
#include "model/play_format.h"
#include "model/settings.h"
#include "model/settings_check.h"
#include "model/statefile.h"
#include "scrape/cache_dir.h"
#include "tools/cache_size.h"

#include <QCheckBox>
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

constexpr int kButtonHeight = 25;
constexpr int kMargin = 8;

QLineEdit* MakeEdit(QWidget* parent, const char* name, int y) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(48, y, 320, 23);
    return edit;
}

// Makes a label that starts hidden; Relayout skips hidden labels, so an unused one takes no room.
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

// The controls are all made before FormCreate fills them and Relayout measures them, since both
// dereference the member pointers. The signals are connected last.
TForm3::TForm3(ConfigRead read, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName("Form3");
    setWindowTitle("Prefs");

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
    TMPProblem = MakeStatus(this, "TMPProblem", "", 12, true);
    CMDProblem = MakeStatus(this, "CMDProblem", "", 45, true);
    YDLProblem = MakeStatus(this, "YDLProblem", "", 79, true);
    EDLProblem = MakeStatus(this, "EDLProblem", "", 116, true);
    QUALITYProblem = MakeStatus(this, "QUALITYProblem", "", 216, true);
    // The fields end at 48 + 320 = 368, so a reason starting at 376 stands one margin to their
    // right. That is nearly the whole normal width of 377, which is why Relayout has to widen the
    // window for it.
    for (QLabel* l : {TMPProblem, CMDProblem, YDLProblem, EDLProblem, QUALITYProblem})
        l->move(kProblemLeft, l->y());

    Label4 = MakeStatus(this, "Label4", "Cannot save config!", 144, true);
    Label6 = MakeStatus(this, "Label6", "Config saved.", 144, false);
    Label5 = MakeStatus(this, "Label5", "Cannot write cache!", 162, true);
    Label7 = MakeStatus(this, "Label7", "Cache OK.", 162, false);
    // Below the other settings: the window grows by this line while it shows.
    Label11 = MakeStatus(this, "Label11", "", kReasonTop, true);
    // MakeStatus puts labels at x 48; this one starts at the left margin because ShowCacheProblem
    // reckons its room as the window width less a margin on both sides.
    Label11->move(8, kReasonTop);
    Label8 = MakeLabel(this, "Label8", "Cache size:", 8, 186);
    Label9 = MakeLabel(this, "Label9", "", 88, 186);
    // The label is made empty and later gets its text without being resized, so it needs the width
    // in advance. It ends at 88 + 120 = 208, just short of the check box at 215.
    Label9->setMinimumWidth(120);

    Button2 = new QPushButton("Empty cache", this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(272, 144, 96, kButtonHeight);
    Button1 = new QPushButton("OK", this);
    Button1->setObjectName("Button1");
    // Only a size here: Relayout gives OK and Cancel their places.
    Button1->resize(75, kButtonHeight);
    Button3 = new QPushButton("Cancel", this);
    Button3->setObjectName("Button3");
    Button3->resize(75, kButtonHeight);

    UEDL = new QCheckBox("Use ext. downloader", this);
    UEDL->setObjectName("UEDL");
    UEDL->move(215, 180);
    UEDL->adjustSize();
    UEDL->setToolTip("Fetch pages and pictures with the EDL command.");

    MakeLabel(this, "Label12", "Quality:", 8, 216);
    QUALITY = new QComboBox(this);
    QUALITY->setObjectName("QUALITY");
    QUALITY->setGeometry(64, 212, 90, 23);
    // Each entry carries its limit as item data, with 0 for no limit. ShowSettings finds the entry
    // by that number and Entered reads it back, so the visible text can change freely.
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
    Relayout();

    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm3::Button3Click);
    // Enter in a field is OK, as in any dialog.
    for (QLineEdit* edit : {TMP, CMD, YDL, EDL})
        connect(edit, &QLineEdit::returnPressed, this, &TForm3::Button1Click);
}

// With ConfigRead::Done the store must already hold the settings, because the controls are filled
// from it either way.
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

// Starts from the stored values and overwrites just those with a control here, so saving doesn't
// reset the others.
SettingsValues TForm3::Entered() const {
    SettingsValues v = SettingsStore::instance().get();
    v.tmp = TMP->text().toStdString();
    v.cmd = CMD->text().toStdString();
    v.ydl = YDL->text().toStdString();
    v.edl = EDL->text().toStdString();
    v.use_ext_downloader = UEDL->isChecked();
    v.quality = QUALITY->currentData().toInt();
    v.sound_only = SOUND->isChecked();
    v.suggestions = Suggest->isChecked();
    return v;
}

// Hides the outcome of the last attempt, then lets Relayout bring the window back to its normal
// size.
void TForm3::HideStatus() {
    for (QLabel* l : {Label4, Label5, Label6, Label7, Label11, TMPProblem, CMDProblem, YDLProblem,
                      EDLProblem, QUALITYProblem})
        l->hide();
    Relayout();
}

// The tooltip repeats the reason in full. The window is not resized here, so that Save can fill
// several labels and call Relayout once.
void TForm3::ShowFieldProblem(QLabel* label, const std::string& problem) {
    label->setText(QString::fromStdString(problem));
    label->setToolTip(label->text());
    label->adjustSize();
    label->setVisible(!problem.empty());
}

// The folder is cut to what the first line has left: if the opening words take 100 pixels, 377 -
// 16 - 100 = 261 remain for it. An empty problem clears and hides the label, and Relayout moves
// the buttons back up.
void TForm3::ShowCacheProblem(const std::string& dir, const std::string& problem) {
    const QString folder = QString::fromStdString(CacheFolder(dir));
    const QString start = "The cache folder ";
    const QString end = "is refused: " + QString::fromStdString(problem) + ".";
    // On two lines, a long folder name cut in the middle; the tooltip has it whole.
    const QFontMetrics metrics = Label11->fontMetrics();
    const QString shown_folder = metrics.elidedText(
        folder, Qt::ElideMiddle, kWidth - 2 * kMargin - metrics.horizontalAdvance(start));
    Label11->setText(problem.empty() ? QString() : start + shown_folder + "\n" + end);
    Label11->setToolTip(problem.empty() ? QString() : start + folder + " " + end);
    Label11->adjustSize();
    Label11->setVisible(!problem.empty());
    Relayout();
}

// Tests isHidden rather than isVisible, as a child of a window not yet shown is never visible.
// QRect's right() and bottom() are the last pixel inside, hence the + 1. A reason 100 pixels wide
// at 376 ends at 475 and makes the window 475 + 1 + 8 = 484 wide; Cancel then moves right by the
// same 484 - 377 = 107.
void TForm3::Relayout() {
    int width = kWidth;
    for (QLabel* l : {TMPProblem, CMDProblem, YDLProblem, EDLProblem, QUALITYProblem})
        if (!l->isHidden())
            width = std::max(width, l->geometry().right() + 1 + kMargin);
    const int buttons_top =
        Label11->isHidden() ? kReasonTop : Label11->geometry().bottom() + 1 + kMargin;
    // OK and Cancel under everything else, lined up with the right end of the fields.
    Button3->move(TMP->geometry().right() + 1 + width - kWidth - Button3->width(), buttons_top);
    Button1->move(Button3->x() - kMargin - Button1->width(), buttons_top);
    setFixedSize(width, buttons_top + kButtonHeight + kMargin);
}

// Shows one of the two cache labels and hides the other, so a second test replaces the result of
// the first.
std::string TForm3::ShowCacheTest(const std::string& dir) {
    const std::string problem = PrepareCacheDirProblem(dir);
    Label5->setVisible(!problem.empty());
    Label7->setVisible(problem.empty());
    ShowCacheProblem(dir, problem);
    return problem;
}

bool TForm3::Save() {
    HideStatus();
    SettingsValues v = Entered();
    const std::vector<SettingsProblem> problems = SettingsProblems(v);
    // Indexed by the number of the problem's field, so this order must match the order of that
    // enum.
    QLabel* const beside[] = {TMPProblem, CMDProblem, YDLProblem, EDLProblem, QUALITYProblem};
    for (const SettingsProblem& p : problems)
        ShowFieldProblem(beside[static_cast<int>(p.field)], p.reason);
    if (!problems.empty()) {
        Relayout();
        return false;
    }
    // The slash is put into the field as well, so that the window shows the very name that is
    // tested and saved.
    v.tmp = WithTrailingSlash(v.tmp);
    TMP->setText(QString::fromStdString(v.tmp));
    // Tested before anything is saved, so a refused folder never becomes the one in use.
    if (const std::string problem = ShowCacheTest(v.tmp); !problem.empty()) {
        ShowFieldProblem(TMPProblem, problem);
        Relayout();
        return false;
    }

    // The file is written before the store changes: when writing fails, the program keeps running
    // on its old settings and the entries stay in the window for another try.
    const StateWrite write = SaveSettingsToConfigFile(v);
    if (!write.written) {
        Label4->show();
        return false;
    }
    SettingsStore::instance().set(v);
    Label6->show();
    return true;
}

void TForm3::Button1Click() {
    if (Save())
        close();
}

// Works on the folder in the store, not on the text in the TMP field, which may be an unsaved
// edit. The folder must pass the cache test before anything in it is deleted. After a failed
// deletion the size shown stays as it was.
void TForm3::Button2Click() {
    const std::string dir = SettingsStore::instance().tmp();
    if (!ShowCacheTest(dir).empty())
        return;
    if (!DeleteCacheFiles(dir)) {
        dialogs().Message(this, "Cache emptying failed.");
        return;
    }
    dialogs().Message(this, "Cache emptied.");
    Label9->setText("0 B");
}

// Nothing needs undoing: the edits exist in the controls alone, and the next opening fills those
// from the store again.
void TForm3::Button3Click() {
    close();
}

// Runs at each opening, so the size is measured afresh for the folder now in use, and messages
// from the last opening are gone.
void TForm3::FormShow() {
    // Edits of an earlier opening that were not saved are gone.
    ShowSettings();
    HideStatus();
    Label9->setText(QString::fromStdString(CacheDirSizeText(SettingsStore::instance().tmp())));
}

void TForm3::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window restored from the task bar is not being opened.
    if (!event->spontaneous())
        FormShow();
}

} // namespace kivo
