#pragma once
// Fetches of comments for the Comments window, each on a thread of its own. The first page of
// a video starts from its watch page as the page cache holds it; every later page (more
// comments, replies, the other sort order) from a token of an earlier answer. Answers come back
// as values through queued calls, named by the request's number.

#include "model/records.h"
#include "scrape/modern_comments.h"

#include <QObject>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QThread;

namespace kivo {

class PageSource;

struct CommentsRequest {
    // Empty token: the first page of code's comments, in the order the site shows first.
    std::string code;
    std::string token;
    ClientContext client;
};

struct CommentsAnswer {
    std::uint64_t request = 0;
    // Of a first page: where the comments begin (the client for later requests, the sort
    // menu's tokens); empty otherwise.
    CommentsStart start;
    CommentPage page;
};

// What one request yields; runs on the calling thread, with the network.
CommentsAnswer FetchCommentsAnswer(const PageSource& pages, const CommentsRequest& request,
                                   const std::atomic<bool>* abort = nullptr);

class CommentsLoader : public QObject {
    Q_OBJECT
public:
    explicit CommentsLoader(QObject* parent = nullptr);
    // Ends the fetches still running and waits for them: their answers go nowhere.
    ~CommentsLoader() override;

    // Starts the fetch through the page cache as the settings now say; the number names
    // its answer.
    std::uint64_t Request(const CommentsRequest& request);
    int Running() const { return static_cast<int>(runs_.size()); }

signals:
    void answered(const kivo::CommentsAnswer& answer);

private:
    struct Run {
        QThread* thread;
        std::shared_ptr<std::atomic<bool>> abort;
    };
    std::vector<Run> runs_;
    std::uint64_t next_ = 1;
};

} // namespace kivo
