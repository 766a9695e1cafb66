#pragma once
// The main window's tab strip: a row of toggle buttons, each with a small close button
// inside it, and a scroll bar under the row that picks the first visible tab. Not a widget
// itself: it places ordinary controls on its parent window.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class QPushButton;
class QScrollBar;
class QTimer;
class QWidget;

namespace kivo {

class TButtonTabList : public QObject {
    Q_OBJECT
public:
    explicit TButtonTabList(QWidget* parent);
    ~TButtonTabList() override;

    // The caption list: every change runs SyncButtons.
    int count() const { return static_cast<int>(tabs_.size()); }
    QString caption(int i) const { return tabs_.at(i); }
    QStringList Tabs() const { return tabs_; }
    void SetTabs(const QStringList& captions);
    void AppendTab(const QString& caption);
    void DeleteTab(int i);
    void SetCaption(int i, const QString& caption);
    // Several captions, one layout of the strip.
    void SetCaptions(const std::vector<std::pair<int, QString>>& captions);
    void SwapCaptions(int a, int b); // one change notification

    int TabIndex() const { return tab_index_; }
    void SetTabIndex(int v);
    int ClosedTab() const { return closed_tab_; }

    void SetLeft(int v);
    void SetTop(int v);
    void SetWidth(int v);
    // All three at once, with one layout of the strip.
    void SetBounds(int left, int top, int width);
    void SetEnabled(bool v);

    int ScrollMin() const;
    int ScrollMax() const;
    int ScrollPosition() const;
    // Ignores positions outside ScrollMin..ScrollMax.
    void ScrollTabsTo(int p);

    std::function<void(TButtonTabList*)> OnChange;
    std::function<void(TButtonTabList*)> OnCloseBtnClick;

    // For tests and the owner's layout.
    QPushButton* TabButton(int i) const;
    QPushButton* CloseButton(int i) const;
    QScrollBar* TabScrollBar() const { return tab_scroll_bar_; }
    int ChangeKind() const { return change_kind_; }
    int Layouts() const { return layouts_; } // how often the strip was laid out

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SyncButtons();
    void LayoutTabs();
    void ArrangeVisible();
    void AddButtonPair();
    void RemoveLastButtonPair();
    void TabScrollBarChange();
    void CheckTimerTimer();
    void TabMouseDown(int i);
    void TabMouseUp();
    void CloseButtonClick(QPushButton* button);
    int IndexOfTabButton(const QObject* button) const;
    void RaiseChange();

    QWidget* parent_control_;
    QStringList tabs_;
    int tab_index_ = -1;
    std::vector<QPointer<QPushButton>> tab_buttons_;
    std::vector<QPointer<QPushButton>> tab_close_buttons_;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    bool enabled_ = true;
    QTimer* check_timer_;
    QScrollBar* tab_scroll_bar_;
    int closed_tab_ = -1;
    int change_kind_ = 0; // 0 nothing, 1 button pairs added, 2 removed
    bool skip_arrange_ = false;
    int layouts_ = 0;
};

} // namespace kivo
