// Comments of today's watch pages: where a page's comments begin, the pages of comments and
// replies the "next" endpoint answers, and fetching them through the page cache.

#include "model/bounded_text.h"
#include "scrape/modern_comments.h"
#include "support/fixture_site.h"
#include "support/test_files.h"

#include <QtTest>
#include <memory>

using namespace kivo;
using kivo::test::FixtureSite;
using kivo::test::ReadBytes;
using kivo::test::TestEnv;

namespace {

// The three captures form one set: the token that the watch answer starts with is also the
// top_token of the comments answer, and both are compared with kFirstToken. If one capture is
// replaced, the others and the constants below have to follow.
const QString kWatch = "next-api-watch-with-comments-token-2026-01.json";
const QString kComments = "next-api-comments-2026-01.json";
const QString kReplies = "next-api-comment-replies-2026-01.json";
// Besides being the expected value in two tests, this is the key under which
// fetchedThroughThePageCache registers the site's answer. There it has to arrive in the posted
// body unchanged, its trailing %3D included.
const char* const kFirstToken =
    "Eg0SC3hhUUpib3pZX0lzGAYyJSIRIgt4YVFKYm96WV9JczAAeAJCEGNvbW1lbnRzLXNlY3Rpb24%3D";
const char* const kPinnedRepliesToken =
    "Eg0SC3hhUUpib3pZX0lzGAYygwEaUBIaVWd3U09NMFFIQkx5c0UzdlpFNTRBYUFCQWciAggAKhhVQ3NYVmszN2Js"
    "dEh4RDFyRFB3dE5NOFEyC3hhUUpib3pZX0lzQAFICoIBAggBQi9jb21tZW50LXJlcGxpZXMtaXRlbS1VZ3dTT00w"
    "UUhCTHlzRTN2WkU1NEFhQUJBZw%3D%3D";
// The fixture site is asked for answers, posted bodies and request counts under this exact string,
// so the query part has to stay the same in every call.
const QString kNextTarget = "/youtubei/v1/next?prettyPrint=false";

// An empty file counts as unreadable. qFatal ends the whole run, because QVERIFY returns without a
// value and so cannot stand in a function that returns bytes.
QByteArray Modern(const QString& name) {
    const QByteArray bytes = ReadBytes(KIVO_TEST_DIR "/fixtures/modern/" + name);
    if (bytes.isEmpty())
        qFatal("cannot read fixture %s", qPrintable(name));
    return bytes;
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Hand-made JSON is written with single quotes, which stand for double quotes.
QByteArray J(QByteArray text) {
    // Every apostrophe is turned, also one inside a text, so hand-made texts must do without them.
    // Converting twice is harmless, as no single quote is left after the first time.
    return text.replace('\'', '"');
}

// A comment's view model and the payloads it points to, under keys made from id.
struct HandComment {
    // Both pieces keep their single quotes until Answer() converts the finished text. The entry
    // goes into the list of continuation items, the mutations into the separate entity batch.
    QByteArray entry;
    QByteArray mutations;
};

// The id ties the pieces together: Hand("a", ...) writes an entry that names the keys k-a and s-a,
// and mutations stored under those two keys. Ids must differ within one answer, or two comments
// would share their payloads.
HandComment Hand(const QByteArray& id, const QByteArray& text, const QByteArray& heart,
                 bool with_payload = true) {
    HandComment c;
    c.entry = "{'commentViewModel': {'commentKey': 'k-" + id + "', 'toolbarStateKey': 's-" + id +
              "', 'commentId': '" + id + "'}}";
    // Without the payload the entry still names its k- key, but nothing in the batch answers to
    // it. The heart state is written in both cases, so only the text's half is missing.
    if (with_payload)
        c.mutations = "{'entityKey': 'k-" + id +
                      "', 'payload': {'commentEntityPayload': "
                      "{'properties': {'commentId': '" +
                      id + "', 'content': {'content': '" + text +
                      "'}, 'publishedTime': '1 day ago'}, 'author': {'displayName': '@a" + id +
                      "'}, 'toolbar': {'likeCountNotliked': ' ', 'replyCount': ''}}}}, ";
    c.mutations += "{'entityKey': 's-" + id +
                   "', 'payload': {'engagementToolbarStateEntityPayload': "
                   "{'heartState': '" +
                   heart + "'}}}";
    return c;
}

// Joins the entries and the mutations into two separate lists, as the site does, so the reader has
// to match them by key and not by place. The optional last entry is where a button for more
// comments goes.
QByteArray Answer(const std::vector<HandComment>& comments, const QByteArray& after = {}) {
    QByteArray entries;
    QByteArray mutations;
    for (const HandComment& c : comments) {
        entries += (entries.isEmpty() ? "" : ", ") + c.entry;
        mutations += (mutations.isEmpty() ? "" : ", ") + c.mutations;
    }
    if (!after.isEmpty())
        entries += (entries.isEmpty() ? "" : ", ") + after;
    return J("{'onResponseReceivedEndpoints': [{'appendContinuationItemsAction': "
             "{'continuationItems': [" +
             entries +
             "]}}], 'frameworkUpdates': "
             "{'entityBatchUpdate': {'mutations': [" +
             mutations + "]}}}");
}

QByteArray MoreButton(const QByteArray& token) {
    return "{'continuationItemRenderer': {'button': {'buttonRenderer': {'command': "
           "{'continuationCommand': {'token': '" +
           token + "'}}}}}}";
}

// The reader is given the section by its sectionIdentifier; what it finds inside decides between a
// token and a message.
QByteArray WatchWithSection(const QByteArray& section) {
    return J("{'contents': {'twoColumnWatchNextResults': {'results': {'results': {'contents': ["
             "{'itemSectionRenderer': {'sectionIdentifier': 'comment-item-section', "
             "'contents': [" +
             section + "]}}]}}}}}");
}

} // namespace

// The tests follow a page's comments in three steps: ReadCommentsStart takes the first token from
// a watch answer, ReadComments reads the answer to such a token, and FetchComments posts the token
// and reads what comes back. The first two work on plain strings. Only the last step needs the
// local site and the cache directory.
class TestModernComments : public QObject {
    Q_OBJECT

    FixtureSite site_;
    // Held by pointer because it takes the address of a site that must already be started, which
    // happens in initTestCase. Being declared after site_, it is destroyed first.
    std::unique_ptr<TestEnv> env_;

private slots:
    void initTestCase() {
        QVERIFY(site_.start());
        env_ = std::make_unique<TestEnv>(&site_);
    }

    void startOfCapturedPage() {
        const CommentsStart start = ReadCommentsStart(Modern(kWatch).toStdString());
        QCOMPARE(Q(start.token), QString(kFirstToken));
        QVERIFY(start.top_token.starts_with("Eg0SC3hhUUpib3pZX0lzGAYyVSIuIgt4YVFKYm96WV9Jcz"));
        QVERIFY(start.newest_token.starts_with("Eg0SC3hhUUpib3pZX0lzGAYyOCIRIgt4YVFKYm96WV9Jcz"));
        QVERIFY(start.message.empty());
        // A bare answer names no client: the fallback's.
        QCOMPARE(start.client, ClientContext{});
    }

    void startOfHandMadePages_data() {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("message");
        QTest::newRow("turned off")
            << WatchWithSection("{'messageRenderer': {'text': {'runs': [{'text': 'Comments are "
                                "turned off. '}, {'text': 'Learn more'}]}}}")
            << ""
            << "Comments are turned off. Learn more";
        QTest::newRow("token of the section")
            << WatchWithSection("{'continuationItemRenderer': {'continuationEndpoint': "
                                "{'continuationCommand': {'token': 'T1'}}}}")
            << "T1"
            << "";
        QTest::newRow("no section") << J("{'contents': {}}") << ""
                                    << "This page has no comments.";
        // Both columns are left empty here, which marks the row where a message is expected but
        // its wording is left open.
        QTest::newRow("no data") << QByteArray("<html></html>") << ""
                                 << "";
    }
    void startOfHandMadePages() {
        QFETCH(QByteArray, page);
        QFETCH(QString, token);
        QFETCH(QString, message);
        const CommentsStart start = ReadCommentsStart(page.toStdString());
        QCOMPARE(Q(start.token), token);
        if (!message.isEmpty() || !token.isEmpty())
            QCOMPARE(Q(start.message), message);
        else
            QVERIFY(!start.message.empty()); // why there is no data
    }

    void capturedFirstPage() {
        const CommentPage page = ReadComments(Modern(kComments).toStdString());
        QVERIFY(!page.failed);
        QCOMPARE(page.comments.size(), std::size_t(20));
        QCOMPARE(page.skipped, 0);
        QCOMPARE(Q(page.count), QString("21,051 Comments"));
        QCOMPARE(Q(page.top_token), QString(kFirstToken));
        // The prefix is just long enough to tell the two orders apart: it ends in AB where
        // kFirstToken has AA.
        QVERIFY(page.newest_token.starts_with("Eg0SC3hhUUpib3pZX0lzGAYyJSIRIgt4YVFKYm96WV9JczAB"));
        QVERIFY(page.next_token.starts_with("Eg0SC3hhUUpib3pZX0lzGAYy6QIKvwJnZXRfcmFu"));
        QVERIFY(page.message.empty());

        const Comment& pinned = page.comments[0];
        QCOMPARE(Q(pinned.id), QString("UgwSOM0QHBLysE3vZE54AaABAg"));
        QCOMPARE(Q(pinned.author), QString("@kurzgesagt"));
        QVERIFY(pinned.text.starts_with("The 12,022 Calendar is sold out"));
        QVERIFY(pinned.text.ends_with("https://kgs.link/shop-151"));
        QCOMPARE(Q(pinned.likes), QString("9.8k"));
        QCOMPARE(Q(pinned.age), QString("4 years ago (edited)"));
        QCOMPARE(Q(pinned.reply_count), QString("327"));
        QVERIFY(pinned.pinned);
        QVERIFY(!pinned.hearted);
        QCOMPARE(Q(pinned.replies_token), QString(kPinnedRepliesToken));

        int pinned_count = 0;
        QStringList without_replies;
        for (const Comment& c : page.comments) {
            pinned_count += c.pinned;
            QVERIFY(!c.author.empty() && !c.text.empty() && !c.age.empty());
            // The string shows an empty reply count as two spaces in a row, so the expected list
            // also proves that a comment without a replies token carries no count.
            if (c.replies_token.empty())
                without_replies << Q(c.id + " " + c.reply_count + " " + c.likes);
        }
        QCOMPARE(pinned_count, 1);
        QCOMPARE(without_replies,
                 (QStringList{"UgxtttPCLaBak6lCXPB4AaABAg  37", "UgwRYrNCBanWJl4hI3l4AaABAg  18"}));
    }

    void capturedReplies() {
        const CommentPage page = ReadComments(Modern(kReplies).toStdString());
        QCOMPARE(page.comments.size(), std::size_t(10));
        QCOMPARE(Q(page.comments[0].author), QString("@andrefarfan4372"));
        QCOMPARE(Q(page.comments[0].text), QString("First"));
        QCOMPARE(Q(page.comments[0].likes), QString("52"));
        QVERIFY(page.comments[0].reply_count.empty());
        QVERIFY(page.comments[0].replies_token.empty());
        QVERIFY(page.next_token.starts_with("Eg0SC3hhUUpib3pZX0lzGAYy1AEKTWdldF9jb21t"));
        // These two come with the first page of comments, not with a page of replies, though the
        // same function reads both.
        QVERIFY(page.top_token.empty() && page.count.empty());
    }

    void handMadeAnswers() {
        // A payload missing for its key is skipped and counted; the heart is the state's.
        CommentPage page =
            ReadComments(Answer({Hand("a", "one", "TOOLBAR_HEART_STATE_HEARTED"),
                                 Hand("b", "two", "TOOLBAR_HEART_STATE_UNHEARTED", false),
                                 Hand("c", "three", "TOOLBAR_HEART_STATE_UNHEARTED")},
                                MoreButton("NEXT"))
                             .toStdString());
        QCOMPARE(page.comments.size(), std::size_t(2));
        QCOMPARE(page.skipped, 1);
        // Joining the two texts checks the order as well: the gap left by the middle comment is
        // closed and the third one moves up.
        QCOMPARE(Q(page.comments[0].text + page.comments[1].text), QString("onethree"));
        QVERIFY(page.comments[0].hearted);
        QVERIFY(!page.comments[1].hearted);
        QVERIFY(page.comments[0].likes.empty()); // " " is no count
        QCOMPARE(Q(page.next_token), QString("NEXT"));

        // A text of a megabyte is cut as page texts are.
        page = ReadComments(
            Answer({Hand("a", QByteArray(1 << 20, 'x'), "TOOLBAR_HEART_STATE_UNHEARTED")})
                .toStdString());
        QCOMPARE(page.comments.size(), std::size_t(1));
        // The size is exactly the limit with the three bytes of the ellipsis counted in, so the
        // cut has to leave room for them.
        QCOMPARE(page.comments[0].text.size(), kCommentBytes);
        QVERIFY(page.comments[0].text.ends_with("\xE2\x80\xA6"));

        // A thousand replies in one answer: one page's worth, and the way on is kept.
        std::vector<HandComment> many;
        for (int i = 0; i < 1000; ++i)
            many.push_back(Hand(QByteArray::number(i), "r", "TOOLBAR_HEART_STATE_UNHEARTED"));
        page = ReadComments(Answer(many, MoreButton("MORE")).toStdString());
        QCOMPARE(page.comments.size(), kMaxCommentsPerPage);
        // Ids count from 0, so the last one kept must be the limit minus one: the first comments
        // stay, in order, and the rest are dropped.
        QCOMPARE(Q(page.comments.back().id), QString::number(int(kMaxCommentsPerPage) - 1));
        QCOMPARE(Q(page.next_token), QString("MORE"));

        // Comments turned off after all, and an answer that is no JSON.
        page = ReadComments(J("{'onResponseReceivedEndpoints': [{'reloadContinuationItemsCommand'"
                              ": {'continuationItems': [{'messageRenderer': {'text': "
                              "{'simpleText': 'Comments are turned off.'}}}]}}]}")
                                .toStdString());
        QVERIFY(!page.failed);
        QVERIFY(page.comments.empty());
        QCOMPARE(Q(page.message), QString("Comments are turned off."));
        page = ReadComments("<html>");
        QVERIFY(page.failed);
        QVERIFY(!page.reason.empty());
    }

    // A page of comments is a POST of its token with the page's client, kept in the page
    // cache like any page: fetched once, then read from the cache.
    void fetchedThroughThePageCache() {
        site_.setPostAnswer(kNextTarget, kFirstToken, Modern(kComments));
        SourceSettings settings;
        settings.cache_dir = env_->cacheDir().toStdString();
        const auto pages = MakePageSource(settings);
        const ClientContext client{"WEB", "2.20260123.01.00", "en-GB", "GB"};
        const std::string address = CommentsAddress(kFirstToken, client);
        // The counts are asserted as absolute numbers below, so they have to start from zero here.
        site_.resetCounts();

        const CommentPage first = FetchComments(*pages, address);
        QVERIFY2(!first.failed, first.reason.c_str());
        QCOMPARE(first.status, 200);
        QCOMPARE(first.comments.size(), std::size_t(20));
        const QByteArray posted = site_.lastPosted(kNextTarget);
        QVERIFY(posted.contains(QByteArray("\"continuation\":\"") + kFirstToken + "\""));
        QVERIFY(posted.contains("\"clientVersion\":\"2.20260123.01.00\""));
        QVERIFY(posted.contains("\"hl\":\"en-GB\""));

        // The page read back from the cache must equal the fetched one, and the count stays at 1,
        // which shows that the token and client in the address are enough to find it again.
        QCOMPARE(FetchComments(*pages, address), first);
        QCOMPARE(site_.requestCount(kNextTarget), 1);
        // The third argument asks for a fresh copy: the cached page is there, yet the site is
        // posted to again.
        FetchComments(*pages, address, true);
        QCOMPARE(site_.requestCount(kNextTarget), 2);

        // No answer is registered for this token, so the site's 404 has to come through as a
        // failed page with its status and a reason.
        const CommentPage missing = FetchComments(*pages, CommentsAddress("UNKNOWN", client));
        QVERIFY(missing.failed);
        QCOMPARE(missing.status, 404);
        QVERIFY(!missing.reason.empty());
    }
};

QTEST_GUILESS_MAIN(TestModernComments)
#include "test_modern_comments.moc"
