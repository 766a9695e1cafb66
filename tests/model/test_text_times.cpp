// The times a description writes, found where they stand so each can become a link.

#include "model/text_times.h"

#include <QtTest>

using namespace kivo;

namespace {

// "offset+length=seconds" for each time found, joined by blanks.
QString Show(const std::vector<TextTime>& times) {
    QStringList parts;
    for (const TextTime& t : times)
        parts << QString("%1+%2=%3").arg(t.offset).arg(t.length).arg(t.seconds);
    return parts.join(' ');
}

} // namespace

class TestTextTimes : public QObject {
    Q_OBJECT
private slots:
    void timesInText_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("times");
        // The first line and its line break fill 11 bytes, and 1:02:03 is 3600 + 120 + 3 = 3723
        // seconds.
        QTest::newRow("chapter lines")
            << QByteArray("0:00 Intro\n1:02:03 End") << "0+4=0 11+7=3723";
        QTest::newRow("inside a sentence, before a comma")
            << QByteArray("at 12:34, then") << "3+5=754";
        // The last colon is left out of the length: 4 characters, 60 + 23 = 83 seconds.
        QTest::newRow("colon ending the sentence") << QByteArray("see 1:23:") << "4+4=83";
        QTest::newRow("glued to letters") << QByteArray("v1:23 1:23x") << "";
        // Offsets are in bytes: 2 + 4 + 1 + 2 + 1 = 10 before 2:00, where characters would give 8.
        // The 1:23 touches a letter and is left out.
        QTest::newRow("after a character of more bytes") << QByteArray("\xC3\xA9"
                                                                       "1:23 \xC3\xA9 2:00")
                                                         << "10+4=120";
        // What follows a colon must be two digits below 60, something must stand before the first
        // colon, and four parts are too many.
        QTest::newRow("not clocks") << QByteArray("12:345 1:2 :30 99:99 1:60 10:00:00:00 5") << "";
        QTest::newRow("ratio is no time, a plain number neither")
            << QByteArray("16:9 and 2024") << "";
        QTest::newRow("empty") << QByteArray() << "";
    }
    void timesInText() {
        QFETCH(QByteArray, text);
        QFETCH(QString, times);
        QCOMPARE(Show(TimesInText(text.toStdString())), times);
    }

    // A hostile description cannot make the window lay out links without end.
    void linksAreBounded() {
        std::string text;
        for (std::size_t i = 0; i < kMaxTextTimes + 10; ++i)
            text += "0:01 ";
        const auto times = TimesInText(text);
        QCOMPARE(times.size(), kMaxTextTimes);
        // Each piece is 5 bytes long, so this offset shows that the first kMaxTextTimes times are
        // kept and the last 10 dropped.
        QCOMPARE(times.back().offset, (kMaxTextTimes - 1) * 5);
    }
};

QTEST_GUILESS_MAIN(TestTextTimes)
#include "test_text_times.moc"
