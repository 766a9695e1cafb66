#pragma once
// The main window: a row of command buttons, the tab strip, the page controls of the current
// tab and its result list. It draws the tab model and turns clicks and keys into calls on it.

#include "gui/save_notice.h"
#include "model/bookmarks.h"
#include "tabs/subscriptions_model.h"
#include "tabs/tab_model.h"

#include <QWidget>
#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QKeyEvent;
class QLayout;

namespace kivo {

class ChapterList;
class FixedRow;
class ItemMemo;
class PageHead;
class PlacedArea;
class RowCursor;
class SearchFiltersButton;
class SearchSuggestions;
struct TabControls;
class TButtonTabList;
class ThumbBox;
class ThumbnailStore;

// The side windows that buttons of the main window show.
enum class SideWindow {
    Description,
    Prefs,
    Bookmarks,
    List,
    About,
    OpenLink,
    CustomPlaylist,
    History,
    ClosedTabs,
    Keys,
    Subscriptions,
    Comments,
};

// What the menu of a result row does with the row's video.
enum class ItemCommand {
    Open,
    OpenInNewTab,
    Play,
    PlaySound, // the video alone, sound only
    Download,
    CopyLink,
    Bookmark,
    AddToPlaylist,
    Subscribe,   // or unsubscribe, when the row's channel is followed
    OpenChannel, // the uploader's channel, in this tab
};

// What the main window asks of the side windows; app wiring and tests fill these in.
struct MainHooks {
    std::function<void(const std::string& title, const std::string& url, bool is_video)>
        AddGlobalHistory;
    std::function<void(const std::string& title, const std::string& url, bool is_video, int index)>
        AddClosedTab;
    std::function<void(int row)> ReopenClosedTab;
    std::function<void(bm_entry)> AddBookmark;
    std::function<void(const std::string& code, const std::string& title)> AddToPlaylist;
    std::function<void(const std::string&)> RefillDescription;
    std::function<void(const TAB&)> RefillList;
    std::function<void(int line)> SelectListLine;
    std::function<void(const std::string&)> RefillDownload;
    std::function<void(const std::string&)> AppendDownloadChunk;
    std::function<void()> ShowDownloadWindow;
    std::function<void(SideWindow)> ShowWindow;
    // Writes the default custom playlist at shut-down.
    std::function<StateWrite()> SaveDefaultPlaylist;
    // Runs after the window has closed and saved; the program then ends.
    std::function<void()> Closed;
};

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    MainHooks hooks;
    // The tabs this window draws; every tab command goes there.
    TabModel& model() { return model_; }
    const TabModel& model() const { return model_; }
    // The followed channels and their feed.
    SubscriptionsModel& subscriptions() { return subs_; }
    TButtonTabList& tabs() { return *tabs_; }
    ThumbnailStore& pictures() { return *pictures_; }

    // What the view keeps of its own, for tests and benchmarks.
    struct View {
        int draws = 0;     // ShowCurrentTab runs that drew a page
        int page_rows = 0; // result rows that fit the list area
        int pressed_item = -1;
        // The tab and load the view was last built for: redrawing the same page leaves the
        // keyboard focus and the address box selection alone.
        std::uint64_t drawn_tab = 0;
        std::uint64_t drawn_serial = 0;
        bool skip_relayout = false;
        bool scroll_strip_to_end = false;
        bool pending_restore = true;
        bool editing_address = false;
        bool syncing_strip = false;
    };
    const View& view() const { return view_; }

    // Draws the current tab: its controls, its page or the note of the page area.
    void ShowCurrentTab();
    // Hands the current tab's description, playlist and download log to the side windows,
    // when the tab shows a page; for side windows made after the tab was drawn.
    void RefillSideWindows();

    // Index of the current tab, or -1 when there is none.
    int CurrentTab() const { return model_.current(); }
    // Closes every tab, after asking.
    void CloseAllTabs();
    void ScrollItemsTo(int p);

    // Restores the session (first show only) and saves it with the playlist at close. The close
    // shows no message: what fails then is written to stderr.
    void FormShow();
    void FormClose();

    // Controls, named as the window's layout names them. The top row:
    QPushButton* Button12; // "<" back in the tab's history
    QPushButton* Button13; // ">" forward
    QPushButton* Button14; // "R" refresh the page, bypassing the cache
    QPushButton* newbtn;   // "+" new blank tab
    QPushButton* Button11; // "?" Prefs window
    QPushButton* Button15; // "B+" bookmark the current page
    QPushButton* Button16; // "B" Bookmarks window
    QPushButton* Button25; // "Dp" duplicate the tab
    QPushButton* Button17; // "<T" move the tab left
    QPushButton* Button18; // "T>" move the tab right
    QPushButton* Button26; // "XA" close all tabs, after a confirmation
    QPushButton* Button29; // "P+" add the video to the custom playlist
    QPushButton* Button30; // "P" Custom playlist window
    QPushButton* Button32; // "H" History window
    QPushButton* Button33; // "XT" Closed tabs window
    QPushButton* Button34; // "Sub" Subscriptions window, with the count of new feed rows
    QPushButton* Button27; // "W" Open YT link window
    QPushButton* Button24; // "A" About window
    QLineEdit* Edit2;      // the page's address, editable
    // The second row of a listing: the search box and the pager buttons Button1 ... Button8.
    QLineEdit* search;
    std::array<QPushButton*, 8> pager{};
    std::array<QPushButton*, 8> lower_pager{}; // the same under the rows
    QPushButton* Button35;                     // "Subscribe" / "Unsubscribe" on a channel's page
    QPushButton* Button37;                     // "Hide seen" / "Show seen" on the feed
    // The second row of a watch page:
    QPushButton* Button9;  // ">" play the video
    QPushButton* Button19; // "S" stop the tab's player
    QPushButton* Button23; // "D" download the video
    QPushButton* Button10; // "..." Description window
    QPushButton* Button20; // "L" List window (the playlist)
    QPushButton* Button21; // "<<" previous video of the playlist
    QPushButton* Button22; // ">>" next video of the playlist
    QPushButton* Button28; // ">A" play the whole playlist
    QPushButton* Button31; // ">IA" play the playlist from this video on
    QPushButton* Button39; // sound only: play the video's sound alone
    QPushButton* Button38; // "C" Comments window
    QPushButton* Button36; // "Subscribe" / "Unsubscribe" the uploader's channel
    QLineEdit* Edit1;
    QLabel* Label1;
    // In the list area: the way in when no tab is open, the reason of a failed page.
    QLabel* PageNote;
    QScrollBar* ScrollBar1;
    // A watch page's chapters, at the right of its rows; a click plays from the chapter.
    // Made for the first video with chapters.
    ChapterList* Chapters = nullptr;
    // Made when the first page is laid out: the window shows sooner without them.
    std::array<ItemMemo*, 20> infomemo{};
    std::array<ThumbBox*, 20> infoimg{};

    // Pointer handling of the item pictures.
    void infoimg_mousedown(int slot, Qt::MouseButton button);
    void infoimg_mouseup(int slot, Qt::MouseButton button, QPoint pos);
    // The menu of a result row (right click on its picture or text); it acts on the row as
    // it was when the menu opened.
    void ShowItemMenu(int slot, QPoint global_pos);
    // The current watch page's video from a second on (a chapter, a time of the description);
    // nothing while its player runs, a message when the video cannot be played.
    void PlayFrom(int start);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    // The rows of the window, top to bottom, each with its layout.
    FixedRow* buildTopRow();
    QLayout* buildSecondRow();
    QLayout* buildListArea();
    void buildItemSlots();
    // The filters button and suggestions of the search box; returns the page head, which goes
    // between the second row and the rows.
    QWidget* buildSearchExtras();
    void ShowSearchExtras(const TabControls& controls);
    // A change in the filters menu: kept for the tab, and the box's search run with them.
    void ChangeFilters(const SearchFilters& filters);
    void ConnectModel();
    // Changes the strip and gives it the model's current tab again.
    void SyncStrip(const std::function<void()>& change);
    // Scrolls the strip to the current tab when it is out of sight.
    void ScrollStripToCurrent();
    // Where the window goes when it is not maximized; nullopt while it has no such place.
    std::optional<Rect> NormalPlace() const;
    void RestorePlace(const Rect& place);
    void ConnectSideWindows(std::initializer_list<std::pair<QPushButton*, SideWindow>> opens);
    // Copies what the controls show for the current tab onto them.
    void ApplyControls();
    void ShowAddress();
    void LoadsFinished(const QList<int>& indexes);
    void PictureReady(std::uint64_t tab, const std::string& code);
    void FillItems(const TAB& t);
    void LayoutItems();
    void FormKeyDown(QKeyEvent* e);
    void RunItemCommand(std::uint64_t tab_id, const ytsrcblk& item, ItemCommand command);
    // R: the page again, or on the feed a refresh of the subscriptions.
    void RefreshPage();
    void ConnectSubscriptions();
    // Plays as the buttons do; the failure of a start is said in a message.
    void ReportPlayOutcome(PlayOutcome outcome, const StartFailure& failure);
    // Says why a video with these marks is not handed to the player; false when it may be.
    bool RefusePlay(const VideoMarks& marks);
    // The current tab's own video, as the choice says.
    void PlayOwnVideo(const PlayChoice& choice);
    // Asks for a file and downloads the video code into it as the tab's download.
    void DownloadVideo(int tab, const std::string& code, const std::string& title);

    TabModel model_;
    SubscriptionsModel subs_;
    View view_;
    TButtonTabList* tabs_ = nullptr;
    // The tab strip and the result rows place their controls by hand inside these.
    PlacedArea* tab_band_ = nullptr;
    PlacedArea* list_area_ = nullptr;
    QWidget* lower_pager_box_ = nullptr;
    ThumbnailStore* pictures_ = nullptr;
    SearchFiltersButton* filters_button_ = nullptr;
    QPushButton* clear_filters_ = nullptr;
    SearchSuggestions* suggestions_ = nullptr;
    PageHead* page_head_ = nullptr;
    // The keyboard's selected row; made with the rows.
    RowCursor* rows_ = nullptr;
    SaveNotice session_notice_{"Cannot save session."};
};

} // namespace kivo
