#pragma once
// The Prefs window (TForm3): a settings dialog. Edits stay in the window until OK checks,
// saves and applies them; Cancel, Escape or closing the window drops them. Also the cache
// directory's size and emptying.

#include <QWidget>

#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kivo {

struct SettingsValues;

class TForm3 : public QWidget {
    Q_OBJECT
public:
    // Whether the window reads the config file when made. The program reads it before the
    // main window shows and makes this window later, from the settings already read.
    enum class ConfigRead { Now, Done };
    explicit TForm3(ConfigRead read = ConfigRead::Now, QWidget* parent = nullptr);

    // Checks the fields, tests the cache directory they name, writes the config file and
    // only then hands the values to the settings store; true when all of it went well. What
    // went wrong shows in the window.
    bool Save();
    void Button1Click(); // OK: saves, and closes when that went well
    void Button2Click(); // Empty cache (the one in use)
    void Button3Click(); // Cancel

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
    // Beside each field, in red: why OK refused it. Hidden while there is nothing to say.
    QLabel* TMPProblem;
    QLabel* CMDProblem;
    QLabel* YDLProblem;
    QLabel* EDLProblem;
    QLabel* QUALITYProblem;
    QPushButton* Button1; // OK
    QPushButton* Button2; // Empty cache
    QPushButton* Button3; // Cancel

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate(ConfigRead read);
    void FormShow();
    void HideStatus();
    void ShowSettings();
    // The settings as the fields hold them; what the window does not show comes from the store.
    SettingsValues Entered() const;
    // Runs the test of the cache directory dir and shows its outcome; why it failed, empty
    // when it passed.
    std::string ShowCacheTest(const std::string& dir);
    // Empty: hides the line.
    void ShowCacheProblem(const std::string& dir, const std::string& problem);
    void ShowFieldProblem(QLabel* label, const std::string& problem);
    // Grows the window by the reasons that show, and puts the buttons under everything.
    void Relayout();

    static constexpr int kWidth = 377;
    static constexpr int kReasonTop = 282;
    static constexpr int kProblemLeft = 376;
};

} // namespace kivo
