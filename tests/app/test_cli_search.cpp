// kivo-cli search with filters, sort and pages, and kivo-cli suggest, against the local site.

#include "support/cli_run.h"
#include "support/fixture_site.h"
#include "support/test_files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <memory>

using Run = kivo::test::CliRun;
using kivo::test::FixtureSite;
using kivo::test::RunCli;
using kivo::test::TestEnv;

namespace {

// Both the canned continuation answers and the check on the posted body use this one constant, so
// the registered address and the inspected one cannot drift apart.
const QString kSearchApi = "/youtubei/v1/search?prettyPrint=false";

// KIVO_TEST_DIR has to be a string literal: the compiler joins it with the folder before the +
// makes a QString of the whole.
QByteArray Fixture(const QString& name) {
    return kivo::test::ReadBytes(KIVO_TEST_DIR "/fixtures/modern/" + name);
}

// The token of the first list end in a captured answer.
QString FirstToken(const QByteArray& page) {
    // Starting from the continuationCommand key skips any "token" key that stands earlier in the
    // answer. The fixture must hold both keys, written without a space after the colon.
    const qsizetype at = page.indexOf("\"continuationCommand\"");
    // The 9 is the length of "token":" with its quotes and colon, so start is the first character
    // of the value. With the key at 100, start is 109; a closing quote at 112 then gives a token
    // of 3 characters.
    const qsizetype start = page.indexOf("\"token\":\"", at) + 9;
    return QString::fromLatin1(page.mid(start, page.indexOf('"', start) - start));
}

// The listing is const, so a missing key reads as undefined and ends as an empty string, with
// nothing inserted.
QString FirstCode(const QJsonObject& listing) {
    return listing["items"].toArray().first().toObject()["code"].toString();
}

} // namespace

// Each test registers canned answers in site_ under exact addresses, runs the CLI as a user would,
// and checks the exit code, standard output and standard error. The site lives through the whole
// class: answers stay registered and request counts add up from test to test unless they are
// replaced or reset. The exit codes expected here are 0 for success, 1 for a request that came to
// nothing and 2 for bad arguments.
class TestCliSearch : public QObject {
    Q_OBJECT

    FixtureSite site_;
    // Declared after site_, whose address it is given, so it is destroyed first and the site
    // outlives it.
    std::unique_ptr<TestEnv> env_;

private slots:
    // The site is started before the environment is built on it. A failure here makes Qt Test run
    // none of the test functions.
    void initTestCase() {
        QVERIFY(site_.start());
        env_ = std::make_unique<TestEnv>(&site_);
        QVERIFY(env_->WriteConfigFile());
    }

    // Each search asks for the address the site's own filters make; only that one answers.
    void filtersGoIntoTheAddress_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("target");
        QTest::newRow("no filters") << QStringList{"a talk"} << "/results?q=a%20talk";
        QTest::newRow("videos") << QStringList{"--type", "video", "a talk"}
                                << "/results?q=a%20talk&sp=EgIQAfABAQ%3D%3D";
        // The sort is given twice, once in each spelling (--sort=x and --sort x). The expected
        // address is the one for views, so the later value must win.
        QTest::newRow("by view count, relevance given first")
            << QStringList{"--sort=relevance", "--sort", "views", "a talk"}
            << "/results?q=a%20talk&sp=CAPwAQE%3D";
        // Two filters have to end up in a single sp value.
        QTest::newRow("today, over 20 minutes")
            << QStringList{"--length", "long", "--date", "today", "a talk"}
            << "/results?q=a%20talk&sp=EgQIAhgC8AEB";
    }
    void filtersGoIntoTheAddress() {
        QFETCH(QStringList, args);
        QFETCH(QString, target);
        // The body is the same for each row, so only the address tells the rows apart.
        site_.setBody(target, Fixture("search-api-cirque-2026-01.json"));
        const Run run = RunCli(QStringList{"search", "--bypass"} + args);
        QCOMPARE(run.exit_code, 0);
        // No reset is needed before this count, because each row has a target of its own. Exactly
        // 1 also rules out a second fetch of the same page.
        QCOMPARE(site_.requestCount(target), 1);
        QCOMPARE(run.json()["items"].toArray().size(), 20);
    }

    void unknownValuesAreBadUsage_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("valid");
        QTest::newRow("last hour, dropped by the site")
            << QStringList{"--date", "hour", "x"} << QByteArray("today, week, month, year");
        QTest::newRow("sort by date, dropped by the site")
            << QStringList{"--sort", "date", "x"} << QByteArray("relevance, views");
        QTest::newRow("a length as a type")
            << QStringList{"--type", "short", "x"} << QByteArray("video, channel, playlist, movie");
        // hdr is valid and 8k is not: one good value must not hide a bad one given after it.
        QTest::newRow("one bad feature of two")
            << QStringList{"--feature", "hdr", "--feature", "8k", "x"}
            << QByteArray("live, 4k, hd, subtitles, creative-commons, 360, vr180, hdr, 3d, "
                          "location, purchased");
        QTest::newRow("page 0") << QStringList{"--page", "0", "x"} << QByteArray("from 1");
    }
    void unknownValuesAreBadUsage() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, valid);
        // Earlier tests have left their requests in the counters. Starting from zero lets the last
        // check prove that bad arguments are refused before anything is sent.
        site_.resetCounts();
        const Run run = RunCli(QStringList{"search"} + args);
        QCOMPARE(run.exit_code, 2);
        QVERIFY2(run.err.contains(valid), run.err.constData());
        QVERIFY(run.out.isEmpty());
        QCOMPARE(site_.totalRequests(), 0);
    }

    void correctedSearchSaysSo() {
        site_.setBody("/results?q=pewdeipie&sp=EgIQAfABAQ%3D%3D",
                      Fixture("search-api-corrected-2026-01.json"));
        const Run run = RunCli({"search", "--type", "video", "pewdeipie"});
        QCOMPARE(run.exit_code, 0);
        const QJsonObject json = run.json();
        QCOMPARE(json["showing_results_for"].toObject()["text"].toString(), QString("pewdiepie"));
        // Both links are compared with the local site's origin in front, so following one stays on
        // the test site.
        QCOMPARE(json["showing_results_for"].toObject()["address"].toString(),
                 site_.url("/results?q=pewdiepie&sp=EgkQAZIBBDoCcAE%3D"));
        QCOMPARE(json["search_instead_for"].toObject()["text"].toString(), QString("pewdeipie"));
        const QString exact = json["search_instead_for"].toObject()["address"].toString();
        QCOMPARE(exact, site_.url("/results?q=pewdeipie&sp=EgkQAZIBBDoCcAFCAggB"));

        // The link opens as a listing like any other address, its sp passed on as it is.
        site_.setBody(exact.mid(site_.origin().size()), Fixture("search-api-cirque-2026-01.json"));
        const Run instead = RunCli({"listing", exact});
        QCOMPARE(instead.exit_code, 0);
        // The answer served for this address carries no correction, so the keys must be absent
        // altogether, not merely empty.
        QVERIFY(!instead.json().contains("showing_results_for"));
        QVERIFY(!instead.json().contains("search_instead_for"));
    }

    // Page 2 of a filtered search is the site's next answer, asked by POST with its token.
    void furtherPagesOfAFilteredSearch() {
        const QByteArray first = Fixture("search-api-cirque-2026-01.json");
        const QByteArray second = Fixture("search-api-shorts-2026-01.json");
        const QString token = FirstToken(first);
        QVERIFY(!token.isEmpty());
        site_.setBody("/results?q=cirque&sp=EgIQAfABAQ%3D%3D", first);
        site_.setPostAnswer(kSearchApi, token, second);

        // Page 2 takes two steps: the filtered address gives the first answer, then its token is
        // posted to get the second. Both answers were registered above.
        const Run run = RunCli({"search", "--type", "video", "--page", "2", "cirque"});
        QCOMPARE(run.exit_code, 0);
        QVERIFY(site_.lastPosted(kSearchApi).contains(token.toLatin1()));
        // The same fixture read straight from disk supplies the expected first code, so no code
        // has to be written into the test.
        const Run expected =
            RunCli({"listing", KIVO_TEST_DIR "/fixtures/modern/search-api-shorts-2026-01.json"});
        QCOMPARE(FirstCode(run.json()), FirstCode(expected.json()));
        // Its own ">" still carries the filters.
        const QString next =
            run.json()["buttons"].toArray().last().toObject()["address"].toString();
        QVERIFY2(next.contains("&q=cirque&sp=EgIQAfABAQ%3D%3D"), qPrintable(next));

        // The answer of page 2 has no next page: page 3 is past the end.
        site_.setPostAnswer(kSearchApi, FirstToken(second), "{}");
        // The first token leads to page 2 and that page's token to "{}", which holds no token to
        // go on with, so page 4 cannot be reached and the run must fail with a message about the
        // page.
        const Run past = RunCli({"search", "--type", "video", "--page", "4", "cirque"});
        QCOMPARE(past.exit_code, 1);
        QVERIFY2(past.err.contains("page"), past.err.constData());
    }

    void suggest() {
        const QString target = "/complete/search?client=youtube&ds=yt&hl=en&q=hello";
        site_.setBody(target, Fixture("search-suggestions-2026-01.txt"));
        const Run run = RunCli({"suggest", "hello"});
        QCOMPARE(run.exit_code, 0);
        const QJsonArray texts = QJsonDocument::fromJson(run.out).array();
        QCOMPARE(texts.size(), 10);
        QCOMPARE(texts.first().toString(), QString("hello"));
        QCOMPARE(texts.last().toString(), QString("hello hello"));

        // A different query gets the error status, so the good answer registered above is
        // untouched. Standard output must stay empty, or a failure could pass for a list of
        // suggestions.
        site_.setStatus("/complete/search?client=youtube&ds=yt&hl=en&q=down", 500);
        const Run down = RunCli({"suggest", "down"});
        QCOMPARE(down.exit_code, 1);
        QVERIFY(down.out.isEmpty());
        QVERIFY(down.err.contains("status 500"));
    }
};

QTEST_GUILESS_MAIN(TestCliSearch)
#include "test_cli_search.moc"
