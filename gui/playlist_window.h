#pragma once
// The Custom playlist window (TForm9): edits the custom playlist, finds titles, plays
// entries with a player of its own that outlives the program, opens entries in tabs, and
// loads and saves playlist files.

#include "model/find.h"
#include "tools/detached_player.h"

#include <QWidget>

#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kivo {

class CustomPlaylist;
class TabHost;

class TForm9 : public QWidget {
    Q_OBJECT
public:
    // Loads the default playlist into list (the program's list unless a test gives its own).
    explicit TForm9(TabHost* host, QWidget* parent = nullptr);
    TForm9(TabHost* host, CustomPlaylist& list, QWidget* parent = nullptr);

    // The main window's "P+".
    void AddEntry(const std::string& code, const std::string& title);
    const DetachedPlayer& player() const { return player_; }

    void Button1Click();  // Add
    void Button2Click();  // Store
    void Button3Click();  // Delete
    void Button9Click();  // Up
    void Button10Click(); // Down
    void Button11Click(); // Clear
    void Button4Click();  // Play
    void Button5Click();  // Play all
    void Button12Click(); // Play all from this video
    void Button6Click();  // Stop
    void Button7Click();  // Load
    void Button8Click();  // Save
    void Button13Click(); // find backward
    void Button14Click(); // find forward
    void Edit1Change();
    void CheckBox1Change();
    void ListBox1Click();
    void ListBox1DblClick();

    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button9;
    QPushButton* Button10;
    QPushButton* Button4;
    QPushButton* Button5;
    QPushButton* Button12;
    QPushButton* Button6;
    QPushButton* Button11;
    QPushButton* Button7;
    QPushButton* Button8;
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* title;
    QLineEdit* code;
    QCheckBox* CheckBox1;
    QLineEdit* Edit1;
    QPushButton* Button13;
    QPushButton* Button14;
    QListWidget* ListBox1;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    int SelectedRow() const;
    void SelectRow(int row);
    void FillList();
    void StartPlayer(int first, int count);
    void SetPlaying(bool playing);
    using Move = std::optional<int> (Finder::*)(const FindQuery&, int, const Finder::TitleAt&);
    void RunFind(Move move);

    TabHost* host_;
    CustomPlaylist& list_;
    DetachedPlayer player_;
    Finder finder_;
};

} // namespace kivo
