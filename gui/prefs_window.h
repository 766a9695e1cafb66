#pragma once
// The Prefs window (TForm3): the settings, saving them, and the cache directory's size
// and emptying. Every edit reaches the settings store at once.

#include <QWidget>

#include <array>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kivo {

class TForm3 : public QWidget {
    Q_OBJECT
public:
    // Whether the window reads the config file when made. The program reads it before the
    // main window shows and makes this window later, from the settings already read.
    enum class ConfigRead { Now, Done };
    explicit TForm3(ConfigRead read = ConfigRead::Now, QWidget* parent = nullptr);

    // The main window and, in this order, Bookmarks, List, Open YT link, Custom playlist,
    // History and Closed tabs: hidden while this window is open. nullptr entries are skipped.
    void SetWindows(QWidget* main, std::array<QWidget*, 6> others);

    // Writes the config file and tests the cache directory; true when both went well.
    bool Save();
    void Button1Click();
    void Button2Click();

    QLineEdit* TMP;
    QLineEdit* CMD;
    QLineEdit* YDL;
    QLineEdit* EDL;
    QCheckBox* UEDL;
    QComboBox* QUALITY; // "best", then the limits of kQualityLimits
    QCheckBox* SOUND;   // sound only
    QCheckBox* Suggest; // suggestions while a search is typed
    QLabel* Label13;    // that they send every pause in typing to the site
    QLabel* Label4;     // "Cannot save config!"
    QLabel* Label5;     // "Cannot write cache!"
    QLabel* Label6;     // "Config saved."
    QLabel* Label7;     // "Cache OK."
    QLabel* Label11;    // under everything: why "Cannot write cache!"
    QLabel* Label8;
    QLabel* Label9; // the cache size
    QPushButton* Button1;
    QPushButton* Button2;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate(ConfigRead read);
    void FormShow();
    void HideStatus();
    void ShowSettings();
    // Runs the cache directory test and shows its outcome; true when it passed.
    bool ShowCacheTest();
    // Empty: hides the line.
    void ShowCacheProblem(const std::string& problem);

    static constexpr int kWidth = 377;
    static constexpr int kHeight = 282;
    static constexpr int kReasonTop = 282;

    QWidget* main_window_ = nullptr;
    std::array<QWidget*, 6> others_{};
    std::array<bool, 6> others_were_visible_{};
};

} // namespace kivo
