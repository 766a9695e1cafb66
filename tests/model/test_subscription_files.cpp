// Subscription lists of other tools, read by their content, and the two KIVO writes.

#include "model/subscription_files.h"

#include <QtTest>

using namespace kivo;

namespace {

// Both ids have the full 24 characters, and kA holds "-" and "_" too, so a reader that takes
// letters and digits alone would lose it.
const std::string kA = "UC-lHJZR3Gqxm24_Vd_AJ5Yw";
const std::string kB = "UCsXVk37bltHxD1rDPwtNM8Q";

// Order counts, so the right channels in the wrong order fail too. An empty list gives an empty
// string, which QCOMPARE holds equal to the null QString() of the rows with a fault.
QString Names(const std::vector<SubscribedChannel>& channels) {
    QStringList out;
    for (const SubscribedChannel& c : channels)
        out << QString::fromStdString(c.id + "=" + c.name);
    return out.join('|');
}

// JSON written with ' for ", so the rows stay readable.
QString J(const char* text) {
    // Every ' is replaced, so a row cannot hold an apostrophe. A quote inside a name is written
    // with three backslashes, which leaves the escaped quote that JSON wants.
    return QString::fromUtf8(text).replace('\'', '"');
}

} // namespace

// addColumn and QFETCH carry the enum through Qt's metatype system. The macro has to stand at
// global scope and before the first addColumn that names the type.
Q_DECLARE_METATYPE(kivo::SubscriptionFormat)

class TestSubscriptionFiles : public QObject {
    Q_OBJECT

private slots:
    void imports_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<SubscriptionFormat>("format");
        QTest::addColumn<QString>("channels");
        QTest::addColumn<QString>("error");
        const QString a = QString::fromStdString(kA), b = QString::fromStdString(kB);
        // One expected list serves all four formats. The quotes in the first name need a different
        // escape in CSV, JSON and XML, and the dash in the second takes several bytes in UTF-8.
        const QString both = a + "=Pewdie, the \"cat\"|" + b + "=Kurzgesagt – In a Nutshell";

        // The literal is split after the byte order mark because the C of Channel is a hex digit
        // and would be read into the last escape. CRLF line ends, doubled quotes and the blank
        // last line must not show in the result.
        QTest::newRow("takeout") << "\xEF\xBB\xBF"
                                    "Channel Id,Channel Url,Channel Title\r\n" +
                                        a + ",http://www.youtube.com/channel/" + a +
                                        ",\"Pewdie, the \"\"cat\"\"\"\r\n" + b +
                                        ",http://www.youtube.com/channel/" + b +
                                        ",Kurzgesagt – In a Nutshell\r\n\r\n"
                                 << SubscriptionFormat::TakeoutCsv << both << QString();
        QTest::newRow("takeout, a row without an id")
            << "Channel Id,Channel Url,Channel Title\n" + a + ",x,A\nnothing,here,B\n"
            << SubscriptionFormat::TakeoutCsv << QString() << "line 3: no channel id";
        // The entry of service 1 is passed over without an error. The second kA is dropped and the
        // first name stays, not "twice".
        QTest::newRow("newpipe")
            << J("{'app_version':'0.27.6','app_version_int':1006,'subscriptions':[") +
                   J("{'service_id':0,'url':'https://www.youtube.com/channel/") + a +
                   J("','name':'Pewdie, the \\\"cat\\\"'},") +
                   J("{'service_id':1,'url':'https://soundcloud.com/x','name':'elsewhere'},") +
                   J("{'service_id':0,'url':'https://www.youtube.com/channel/") + b +
                   J("','name':'Kurzgesagt – In a Nutshell'},") +
                   J("{'service_id':0,'url':'https://www.youtube.com/channel/") + a +
                   J("','name':'twice'}]}")
            << SubscriptionFormat::NewPipeJson << both << QString();
        // The index counts from 0, so [1] is the second entry. For service 0 an address without an
        // id is a fault, not something to skip.
        QTest::newRow("newpipe, an address without an id")
            << J("{'subscriptions':[{'service_id':0,'url':'https://www.youtube.com/channel/") + a +
                   J("','name':'A'},{'service_id':0,'url':'https://www.youtube.com/"
                     "@x','name':'B'}]}")
            << SubscriptionFormat::NewPipeJson << QString()
            << "subscriptions[1].url: no channel id";
        // Each line is a JSON object of its own. The profiles are merged in file order, the
        // deleted line adds nothing, and kA in the second profile keeps its name from the first.
        QTest::newRow("freetube")
            << J("{'name':'All Channels','bgColor':'#000','subscriptions':[{'id':'") + a +
                   J("','name':'Pewdie, the \\\"cat\\\"','thumbnail':'x'}],'_id':'allChannels'}") +
                   "\n" + J("{'$$deleted':true,'_id':'old'}") + "\n" +
                   J("{'name':'Science','subscriptions':[{'id':'") + b +
                   J("','name':'Kurzgesagt – In a Nutshell'},{'id':'") + a +
                   J("','name':'again'}],'_id':'p2'}") + "\n"
            << SubscriptionFormat::FreeTubeDb << both << QString();
        QTest::newRow("freetube, a broken line")
            << J("{'name':'All','subscriptions':[],'_id':'allChannels'}") + "\n{\"name\": \n"
            << SubscriptionFormat::FreeTubeDb << QString() << "line 2: not a JSON object";
        // The outlines sit inside a group. A name may come from text, as in the first, or from
        // title, as in the last. The blog has no channel id in its address and is skipped, not
        // reported.
        QTest::newRow("opml")
            << "<?xml version=\"1.0\"?>\n<opml version=\"1.1\"><body><outline text=\"subs\">"
               "<outline text=\"Pewdie, the &quot;cat&quot;\" type=\"rss\" "
               "xmlUrl=\"https://www.youtube.com/feeds/videos.xml?channel_id=" +
                   a +
                   "\"/><outline title=\"a blog\" type=\"rss\" xmlUrl=\"https://blog.example/"
                   "feed\"/><outline title=\"Kurzgesagt – In a Nutshell\" type=\"rss\" "
                   "xmlUrl=\"https://www.youtube.com/feeds/videos.xml?channel_id=" +
                   b + "\"/></outline></body></opml>"
            << SubscriptionFormat::Opml << both << QString();
        QTest::newRow("opml, cut short")
            << "<opml><body>\n<outline xmlUrl=\"https://www.youtube.com/feeds/videos.xml?"
               "channel_id=" +
                   a + "\">"
            << SubscriptionFormat::Opml << QString() << "line 2: Premature end of document.";
        QTest::newRow("something else")
            << "hello\nworld" << SubscriptionFormat::Unknown << QString()
            << "line 1: not a subscription list KIVO knows (Takeout CSV, NewPipe JSON, FreeTube "
               "profiles.db or OPML)";
        QTest::newRow("empty") << QString() << SubscriptionFormat::Unknown << QString()
                               << "line 1: not a subscription list KIVO knows (Takeout CSV, "
                                  "NewPipe JSON, FreeTube profiles.db or OPML)";
    }
    void imports() {
        QFETCH(QString, content);
        QFETCH(SubscriptionFormat, format);
        QFETCH(QString, channels);
        QFETCH(QString, error);
        const SubscriptionImport read = ReadSubscriptionFile(content.toStdString());
        QCOMPARE(read.format, format);
        QCOMPARE(QString::fromStdString(read.error), error);
        // A file with a fault imports nothing.
        QCOMPARE(Names(read.channels), channels);
    }

    // What KIVO writes reads back the same, and other tools' readers find what they look for.
    void exportsReadBack() {
        // The ampersand, the angle bracket and the quotes would break the XML if written raw, and
        // the quotes would break the JSON.
        const std::vector<SubscribedChannel> channels{{kA, "Tom & Jerry <3 \"quoted\""},
                                                      {kB, "Kurzgesagt – In a Nutshell"}};
        const std::string opml = WriteOpml(channels);
        QVERIFY(opml.find("type=\"rss\"") != std::string::npos);
        QVERIFY(opml.find("/feeds/videos.xml?channel_id=" + kA) != std::string::npos);
        const SubscriptionImport from_opml = ReadSubscriptionFile(opml);
        QCOMPARE(from_opml.format, SubscriptionFormat::Opml);
        QVERIFY(from_opml.error.empty());
        QVERIFY(from_opml.channels == channels);

        const std::string json = WriteNewPipeJson(channels);
        QVERIFY(json.find("\"service_id\": 0") != std::string::npos);
        QVERIFY(json.find("/channel/" + kB) != std::string::npos);
        const SubscriptionImport from_json = ReadSubscriptionFile(json);
        QCOMPARE(from_json.format, SubscriptionFormat::NewPipeJson);
        QVERIFY(from_json.channels == channels);

        // A list without channels must still be written as something that reads back without
        // channels.
        QVERIFY(ReadSubscriptionFile(WriteOpml({})).channels.empty());
    }

    void channelIds_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("id");
        const QString id = QString::fromStdString(kA);
        QTest::newRow("bare") << id << id;
        QTest::newRow("channel address") << "https://www.youtube.com/channel/" + id << id;
        QTest::newRow("with a tab") << "https://www.youtube.com/channel/" + id + "/videos" << id;
        QTest::newRow("feed address")
            << "https://www.youtube.com/feeds/videos.xml?channel_id=" + id << id;
        QTest::newRow("one character short") << id.left(23) << QString();
        // 25 characters are refused as a whole; the first 24 are not cut out as an id.
        QTest::newRow("one character long") << id + "x" << QString();
        QTest::newRow("inside a word") << "x" + id << QString();
        // UC stands inside the handle, but four letters follow it where an id has 22.
        QTest::newRow("a handle") << "https://www.youtube.com/@SomeUCName" << QString();
        QTest::newRow("no UC") << "sXVk37bltHxD1rDPwtNM8Q" << QString();
    }
    void channelIds() {
        QFETCH(QString, text);
        QFETCH(QString, id);
        QCOMPARE(QString::fromStdString(ChannelIdFrom(text.toStdString())), id);
    }
};

QTEST_GUILESS_MAIN(TestSubscriptionFiles)
#include "test_subscription_files.moc"
