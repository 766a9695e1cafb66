/*
 * Shows the comments of the current tab's video and loads more on demand. FollowCurrentTab decides
 * whether there is a video to show, Start asks for its first page, and the sort box, the More
 * button and the reply links send further requests. Each answer is matched by its request number
 * in Answered, which passes it to the code that adds rows. Clear forgets the numbers, so answers
 * for an earlier video or order find no match and are dropped.
 */
#include "gui/comments_window.h"

#include "tabs/comments_loader.h"
#include "tabs/tab_model.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <tuple>

namespace kivo {

namespace {

constexpr int kKindRole = Qt::UserRole;
constexpr int kTokenRole = Qt::UserRole + 1;
// The reader bounds texts already; a row this long is still more than anyone reads in a list.
constexpr qsizetype kTextLimit = 5000;
constexpr qsizetype kFieldLimit = 200;

QString Field(const std::string& text) {
    // simplified() also turns line breaks into spaces, so a field stays on one line.
    QString field = QString::fromStdString(text).simplified();
    field.truncate(kFieldLimit);
    return field;
}

QString CommentText(const Comment& c) {
    QStringList head{Field(c.author)};
    if (!c.age.empty())
        head << Field(c.age);
    if (!c.likes.empty())
        head << Field(c.likes) + " likes";
    if (c.pinned)
        head << "Pinned";
    if (c.hearted)
        head << "Hearted by the creator";
    // Unlike the fields above, the text keeps its line breaks.
    QString text = QString::fromStdString(c.text);
    if (text.size() > kTextLimit)
        text = text.left(kTextLimit) + "...";
    return head.join("  \u00b7  ") + "\n" + text;
}

QString RepliesText(const std::string& count) {
    const QString n = Field(count);
    // "1" gives "1 reply", "25" gives "25 replies", and an empty count just "Replies".
    return n == "1" ? "1 reply" : (n.isEmpty() ? QString("Replies") : n + " replies");
}

// A row that acts like a link: RowClicked reads its kind and token back from the item's data. The
// caller must insert it into the tree, which then owns it.
QTreeWidgetItem* LinkRow(const QString& text, TForm14::RowKind kind, const std::string& token) {
    auto* row = new QTreeWidgetItem(QStringList{text});
    row->setData(0, kKindRole, kind);
    row->setData(0, kTokenRole, QString::fromStdString(token));
    QFont font = row->font(0);
    font.setUnderline(true);
    row->setFont(0, font);
    return row;
}

} // namespace

// What further requests need. top and newest start the two sort orders and outlive a change of
// order; next continues the list on show and is emptied by Clear.
struct TForm14::Tokens {
    ClientContext client;
    std::string top;
    std::string newest;
    std::string next;
};

TForm14::TForm14(TabModel* tabs, QWidget* parent)
    : QWidget(parent, Qt::Window), tabs_(tabs), loader_(std::make_unique<CommentsLoader>()),
      tokens_(std::make_unique<Tokens>()) {
    setObjectName("Form14");
    setWindowTitle("Comments");
    resize(560, 600);

    Note = new QLabel(this);
    Note->setObjectName("Note");
    Note->setTextFormat(Qt::PlainText);
    Note->setWordWrap(true);
    Sort = new QComboBox(this);
    Sort->setObjectName("Sort");
    Sort->addItems({"Top comments", "Newest first"});
    Sort->setEnabled(false);
    More = new QPushButton("More", this);
    More->setObjectName("More");
    More->setToolTip("The next comments");
    More->setEnabled(false);
    Thread = new QTreeWidget(this);
    Thread->setObjectName("Thread");
    Thread->setHeaderHidden(true);
    Thread->setColumnCount(1);
    Thread->setWordWrap(true);
    Thread->setUniformRowHeights(false);
    Thread->setTextElideMode(Qt::ElideNone);
    Thread->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Thread->header()->setStretchLastSection(true);

    auto* top = new QHBoxLayout;
    top->addWidget(Note, 1);
    top->addWidget(Sort);
    auto* rows = new QVBoxLayout(this);
    rows->addLayout(top);
    rows->addWidget(Thread, 1);
    rows->addWidget(More, 0, Qt::AlignRight);

    // Connected after the items were added, since adding the first one changes the index and would
    // call SortChanged during construction.
    connect(Sort, &QComboBox::currentIndexChanged, this, &TForm14::SortChanged);
    connect(More, &QPushButton::clicked, this, &TForm14::MoreClicked);
    connect(Thread, &QTreeWidget::itemClicked, this, &TForm14::RowClicked);
    connect(loader_.get(), &CommentsLoader::answered, this, &TForm14::Answered);
    if (tabs_ != nullptr) {
        auto follow = [this] {
            // A hidden window requests nothing; showEvent catches up when it appears.
            if (isVisible())
                FollowCurrentTab();
        };
        connect(tabs_, &TabModel::currentChanged, this, follow);
        connect(tabs_, &TabModel::loadsFinished, this, follow);
        connect(tabs_, &TabModel::loadStarted, this, follow);
    }
    Clear("No video in this tab.");
}

TForm14::~TForm14() = default;

void TForm14::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FollowCurrentTab();
}

void TForm14::FollowCurrentTab() {
    const int c = tabs_ != nullptr ? tabs_->current() : -1;
    const TAB* t = c >= 0 ? &tabs_->tab(c) : nullptr;
    if (t == nullptr || !t->is_video) {
        // With the code forgotten, coming back to the same video counts as new and loads its
        // comments again.
        code_.clear();
        Clear("No video in this tab.");
        return;
    }
    // Until its page is in, the window waits for it; the first page starts from it.
    if (!t->done || t->failed) {
        code_.clear();
        Clear(t->done ? "The watch page did not load." : "Loading the page...");
        return;
    }
    // The tab signals also arrive while the same video stays current; its thread is then left as
    // it is, unless its first page failed and is worth another try.
    if (t->video_code != code_ || first_failed_)
        Start(t->video_code);
}

void TForm14::Clear(const QString& note) {
    Thread->clear();
    // The map points to rows that Thread->clear() has just deleted, so both must be emptied
    // together.
    reply_requests_.clear();
    // 0 means that no request is waiting.
    first_request_ = more_request_ = 0;
    tokens_->next.clear();
    More->setEnabled(false);
    Note->setText(note);
}

void TForm14::Start(const std::string& code) {
    code_ = code;
    first_failed_ = false;
    tokens_->top.clear();
    tokens_->newest.clear();
    tokens_->client = {};
    Clear("Loading comments...");
    {
        // Going back to the first entry must not count as the user choosing an order.
        const QSignalBlocker quiet(Sort);
        Sort->setCurrentIndex(0);
    }
    Sort->setEnabled(false);
    // No token yet: the answer to this request brings the tokens and the client that later ones
    // send along.
    first_request_ = loader_->Request({code, {}, {}});
}

void TForm14::SortChanged(int index) {
    // A reference that survives Clear below, because Clear empties only next.
    const std::string& token = index == 1 ? tokens_->newest : tokens_->top;
    if (code_.empty() || token.empty())
        return;
    Clear("Loading comments...");
    first_request_ = loader_->Request({code_, token, tokens_->client});
}

void TForm14::MoreClicked() {
    // One page at a time: asking twice with the same token would add the same comments twice.
    if (tokens_->next.empty() || more_request_ != 0)
        return;
    More->setEnabled(false);
    more_request_ = loader_->Request({code_, tokens_->next, tokens_->client});
}

void TForm14::RowClicked(QTreeWidgetItem* item) {
    const int kind = item->data(0, kKindRole).toInt();
    if (kind != RepliesRow && kind != MoreRepliesRow)
        return;
    // The row keeps its kind and token while loading, so a second click gets this far and must be
    // stopped here.
    for (const auto& [request, link] : reply_requests_)
        if (link == item)
            return; // asked already
    const std::string token = item->data(0, kTokenRole).toString().toStdString();
    item->setText(0, "Loading replies...");
    reply_requests_[loader_->Request({code_, token, tokens_->client})] = item;
}

void TForm14::Answered(const CommentsAnswer& answer) {
    if (answer.request == first_request_) {
        first_request_ = 0;
        ShowFirstPage(answer);
    } else if (answer.request == more_request_) {
        more_request_ = 0;
        if (answer.page.failed) {
            Note->setText("More comments could not be loaded: " + Field(answer.page.reason));
        } else {
            tokens_->next = answer.page.next_token;
            AddComments(nullptr, Thread->topLevelItemCount(), answer.page);
        }
        // After a failure next is unchanged, so the button comes back and asks for the same page
        // again.
        More->setEnabled(!tokens_->next.empty());
    } else if (auto it = reply_requests_.find(answer.request); it != reply_requests_.end()) {
        QTreeWidgetItem* link = it->second;
        // Erased first, because ShowReplies may delete the row, and after a failure the row must
        // be free to be clicked again.
        reply_requests_.erase(it);
        ShowReplies(link, answer.page);
    }
}

void TForm14::ShowFirstPage(const CommentsAnswer& answer) {
    const CommentPage& page = answer.page;
    // An answer without a start token leaves the client from the earlier one in use.
    if (!answer.start.token.empty())
        tokens_->client = answer.start.client;
    // The panel's sort menu, else the first page's header, has the two orders.
    for (auto [kept, panel, header] :
         {std::tuple{&tokens_->top, &answer.start.top_token, &page.top_token},
          std::tuple{&tokens_->newest, &answer.start.newest_token, &page.newest_token}}) {
        // When neither place has a token the kept one stays, so switching orders does not lose the
        // way back.
        if (!panel->empty())
            *kept = *panel;
        else if (!header->empty())
            *kept = *header;
    }
    // Set before the failure check, so the other order can still be chosen when this page failed.
    Sort->setEnabled(!tokens_->top.empty() && !tokens_->newest.empty());
    if (page.failed) {
        first_failed_ = true;
        Note->setText("The comments could not be loaded: " + Field(page.reason));
        return;
    }
    // A message takes the place of the comments; next is still empty from Clear, so More stays
    // disabled.
    if (!page.message.empty()) {
        Note->setText(Field(page.message));
        return;
    }
    Note->setText(page.count.empty() ? QString("Comments") : Field(page.count));
    tokens_->next = page.next_token;
    AddComments(nullptr, 0, page);
    More->setEnabled(!tokens_->next.empty());
}

void TForm14::ShowReplies(QTreeWidgetItem* link, const CommentPage& page) {
    QTreeWidgetItem* parent = link->parent();
    if (page.failed) {
        // The link keeps its token, and a click on it sends the request again.
        link->setText(0, "Replies could not be loaded; click to try again");
        return;
    }
    // Taken before the link is deleted, as the replies go where it stood. A link at 0 with 10
    // replies gives rows 0 to 9 and a new link at 10; the next batch then starts at 10.
    const int position = parent->indexOfChild(link);
    delete link;
    AddComments(parent, position, page);
    if (!page.next_token.empty())
        parent->insertChild(position + static_cast<int>(page.comments.size()),
                            LinkRow("More replies", MoreRepliesRow, page.next_token));
    parent->setExpanded(true);
}

// Inserts the page's comments at position, under parent or at the top level when parent is null. A
// comment with a replies token gets a link row as its child; the replies themselves are fetched on
// a click.
void TForm14::AddComments(QTreeWidgetItem* parent, int position, const CommentPage& page) {
    QList<QTreeWidgetItem*> rows;
    for (const Comment& comment : page.comments) {
        auto* row = new QTreeWidgetItem(QStringList{CommentText(comment)});
        row->setData(0, kKindRole, CommentRow);
        if (!comment.replies_token.empty())
            row->addChild(
                LinkRow(RepliesText(comment.reply_count), RepliesRow, comment.replies_token));
        rows << row;
    }
    if (parent == nullptr)
        Thread->insertTopLevelItems(position, rows);
    else
        parent->insertChildren(position, rows);
    // An item can be expanded only once it is in a tree, so this follows the insertion. It brings
    // the reply links into view.
    for (QTreeWidgetItem* row : rows)
        row->setExpanded(true);
}

} // namespace kivo
