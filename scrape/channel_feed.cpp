#include "scrape/channel_feed.h"

#include "model/bounded_text.h"

#include <QByteArray>
#include <QDateTime>
#include <QXmlStreamReader>

namespace kivo {

namespace {

std::string Text(QXmlStreamReader& xml, std::size_t max_bytes) {
    return BoundText(xml.readElementText(QXmlStreamReader::SkipChildElements).toStdString(),
                     max_bytes);
}

std::int64_t Seconds(const std::string& iso) {
    const QDateTime t = QDateTime::fromString(QString::fromStdString(iso), Qt::ISODate);
    return t.isValid() ? t.toSecsSinceEpoch() : 0;
}

void ReadMedia(QXmlStreamReader& xml, FeedEntry& e) {
    while (xml.readNextStartElement()) {
        const auto name = xml.name();
        if (name == u"thumbnail") {
            e.thumb_url = xml.attributes().value("url").toString().toStdString();
            xml.skipCurrentElement();
        } else if (name == u"description") {
            e.description = Text(xml, kDescriptionBytes);
        } else if (name == u"community") {
            while (xml.readNextStartElement()) {
                if (xml.name() == u"statistics") {
                    bool ok = false;
                    const qint64 v = xml.attributes().value("views").toLongLong(&ok);
                    if (ok && v >= 0)
                        e.views = v;
                }
                xml.skipCurrentElement();
            }
        } else {
            xml.skipCurrentElement();
        }
    }
}

FeedEntry ReadEntry(QXmlStreamReader& xml) {
    FeedEntry e;
    while (xml.readNextStartElement()) {
        const auto name = xml.name();
        if (name == u"videoId") {
            e.video_id = Text(xml, kShortBytes);
        } else if (name == u"channelId") {
            e.channel_id = ChannelIdFrom(Text(xml, kShortBytes));
        } else if (name == u"title") {
            e.title = Text(xml, kTitleBytes);
        } else if (name == u"link") {
            if (xml.attributes().value("href").contains(u"/shorts/"))
                e.is_short = true;
            xml.skipCurrentElement();
        } else if (name == u"author") {
            while (xml.readNextStartElement()) {
                if (xml.name() == u"name")
                    e.author = Text(xml, kTitleBytes);
                else
                    xml.skipCurrentElement();
            }
        } else if (name == u"published") {
            e.published = Seconds(Text(xml, kShortBytes));
        } else if (name == u"group") {
            ReadMedia(xml, e);
        } else {
            xml.skipCurrentElement();
        }
    }
    return e;
}

} // namespace

ChannelFeed ReadChannelFeed(std::string_view text) {
    ChannelFeed feed;
    QXmlStreamReader xml(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    if (!xml.readNextStartElement() || xml.name() != u"feed") {
        feed.error = "The answer is not a channel feed.";
        return feed;
    }
    std::string feed_channel;
    while (xml.readNextStartElement()) {
        const auto name = xml.name();
        if (name == u"entry") {
            FeedEntry e = ReadEntry(xml);
            if (!e.video_id.empty())
                feed.entries.push_back(std::move(e));
        } else if (name == u"title") {
            feed.title = Text(xml, kTitleBytes);
        } else if (name == u"channelId" || name == u"uri") {
            // The feed's own channelId has lost its "UC" at times; the author's address has it.
            if (feed_channel.empty())
                feed_channel = ChannelIdFrom(Text(xml, kShortBytes));
            else
                xml.skipCurrentElement();
        } else if (name == u"author") {
            while (xml.readNextStartElement()) {
                if (xml.name() == u"uri" && feed_channel.empty())
                    feed_channel = ChannelIdFrom(Text(xml, kShortBytes));
                else
                    xml.skipCurrentElement();
            }
        } else if (name == u"link") {
            if (feed_channel.empty())
                feed_channel =
                    ChannelIdFrom(xml.attributes().value("href").toString().toStdString());
            xml.skipCurrentElement();
        } else {
            xml.skipCurrentElement();
        }
    }
    if (xml.hasError()) {
        feed.error = "The channel feed is cut short or malformed (line " +
                     std::to_string(xml.lineNumber()) + ").";
        feed.entries.clear();
        return feed;
    }
    feed.channel_id = feed_channel;
    if (feed.channel_id.empty() && !feed.entries.empty())
        feed.channel_id = feed.entries.front().channel_id;
    feed.ok = true;
    return feed;
}

} // namespace kivo
