#pragma once
// The Comments window (TForm14): the comments of the current tab's video, pinned ones first as
// the site orders them, each with its replies on demand. It fetches only while it is shown and
// follows the current tab; every fetch runs off this thread, through the page cache.

#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kivo {

class CommentsLoader;
class TabModel;
struct CommentPage;
struct CommentsAnswer;

class TForm14 : public QWidget {
    Q_OBJECT
public:
    explicit TForm14(TabModel* tabs, QWidget* parent = nullptr);
    ~TForm14() override;

    // Shows the current tab's comments, fetching the first page unless they are shown
    // already; called when the window shows and when the current tab changes while it does.
    void FollowCurrentTab();

    // The video whose comments the window holds; empty for none.
    const std::string& code() const { return code_; }
    CommentsLoader& loader() { return *loader_; }

    QLabel* Note;        // the count, what the site says instead of comments, or why none came
    QComboBox* Sort;     // "Top comments" / "Newest first"
    QPushButton* More;   // the next page of comments
    QTreeWidget* Thread; // comments, their replies under them

    // Kinds of rows of the tree, in Qt::UserRole; the token to fetch in Qt::UserRole + 1.
    enum RowKind { CommentRow = 1, RepliesRow, MoreRepliesRow };

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Start(const std::string& code);
    void Clear(const QString& note);
    void SortChanged(int index);
    void MoreClicked();
    void RowClicked(QTreeWidgetItem* item);
    void Answered(const CommentsAnswer& answer);
    void ShowFirstPage(const CommentsAnswer& answer);
    void ShowReplies(QTreeWidgetItem* link, const CommentPage& page);
    // Adds the comments under parent (nullptr: top level) from position on.
    void AddComments(QTreeWidgetItem* parent, int position, const CommentPage& page);

    // The client the site named on the watch page, and the tokens of the pages to ask for.
    struct Tokens;

    TabModel* tabs_;
    std::unique_ptr<CommentsLoader> loader_;
    std::unique_ptr<Tokens> tokens_;
    std::string code_;
    bool first_failed_ = false;
    // Requests whose answers are still wanted; a new video or sort order forgets them all.
    std::uint64_t first_request_ = 0;
    std::uint64_t more_request_ = 0;
    std::map<std::uint64_t, QTreeWidgetItem*> reply_requests_;
};

} // namespace kivo
