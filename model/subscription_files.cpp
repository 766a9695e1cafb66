/*
 * Turns subscription lists exported by other programs into channel ids and names, and writes such
 * a list back as OPML or NewPipe JSON. ReadSubscriptionFile looks at how the text begins and hands
 * it to one of four readers. Each reader takes ids out of its fields through ChannelIdFrom and
 * gathers them in a Collector, which drops repeats. The channels enter the result only after the
 * whole text was accepted, so an error leaves a message with its position and no partial list.
 * Both writers put the id into a URL that ChannelIdFrom can find again, so their output can be
 * read back here.
 */
#include "model/subscription_files.h"

#include "model/site.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cctype>
#include <set>

namespace kivo {

namespace {

constexpr std::size_t kIdLength = 24; // "UC" and 22 characters

// Also decides where an id ends: a neighbour that passes this test means the 24 characters are
// part of a longer run. The cast is needed because isalnum is undefined for negative char values,
// which UTF-8 bytes can be.
bool IdChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

// The format is told from the first character, so a byte-order mark or blank lines ahead of it
// would hide the '<' or '{'. The result is a view into the caller's text.
std::string_view WithoutBom(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    return text;
}

// Copies the bytes, so the Qt parsers do not depend on the view staying alive.
QByteArray Bytes(std::string_view text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Each id once, the first name it came with.
class Collector {
public:
    // The set takes a copy of the id before the vector takes the original by move; the insert must
    // stay first. Channels keep the order in which they first appeared.
    void Add(std::string id, std::string name) {
        if (seen_.insert(id).second)
            channels.push_back({std::move(id), std::move(name)});
    }
    std::vector<SubscribedChannel> channels;

private:
    std::set<std::string> seen_;
};

// The lines are views into text, which must outlive them. A final line end adds no empty line:
// "a\r\nb\n" gives "a" and "b", while a blank line in between is kept so that line numbers stay
// right.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Without a further line feed end is npos, and substr then takes all that is left.
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// One CSV record's fields: quotes keep commas, "" is a quote.
std::vector<std::string> CsvFields(std::string_view line) {
    // Starts with one empty field, so callers may read fields[0] even for an empty line.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // The doubled quote must be tested before the closing one. In "b, ""c""" with its
            // outer quotes, the pairs become single quotes, the comma stays, and the last quote
            // closes the field: b, "c".
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// Takes the id from the first column or, failing that, from the second, and the name from the
// third, which may be absent. Blank lines are skipped, but any other row without an id fails the
// import.
SubscriptionImport ReadTakeoutCsv(std::string_view text) {
    SubscriptionImport result;
    result.format = SubscriptionFormat::TakeoutCsv;
    Collector found;
    const std::vector<std::string_view> lines = Lines(text);
    for (std::size_t n = 1; n < lines.size(); ++n) { // line 1 is the header
        if (lines[n].find_first_not_of(" \t") == std::string_view::npos)
            continue;
        const std::vector<std::string> fields = CsvFields(lines[n]);
        std::string id = ChannelIdFrom(fields[0]);
        if (id.empty() && fields.size() > 1)
            id = ChannelIdFrom(fields[1]);
        if (id.empty()) {
            result.error = "line " + std::to_string(n + 1) + ": no channel id";
            return result;
        }
        found.Add(std::move(id), fields.size() > 2 ? fields[2] : std::string());
    }
    result.channels = std::move(found.channels);
    return result;
}

// Expects the object ReadSubscriptionFile has already parsed. An entry without "service_id" counts
// as service 0 and is taken. Positions in errors count from 0, as JSON arrays do, unlike the line
// numbers of the other readers.
SubscriptionImport ReadNewPipe(const QJsonObject& root) {
    SubscriptionImport result;
    result.format = SubscriptionFormat::NewPipeJson;
    Collector found;
    const QJsonArray list = root.value("subscriptions").toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonObject entry = list[i].toObject();
        const std::string field = "subscriptions[" + std::to_string(i) + "]";
        if (!list[i].isObject()) {
            result.error = field + ": not an object";
            return result;
        }
        // Channels of the app's other services are not the site's.
        if (entry.value("service_id").toInt(0) != 0)
            continue;
        std::string id = ChannelIdFrom(entry.value("url").toString().toStdString());
        if (id.empty()) {
            result.error = field + ".url: no channel id";
            return result;
        }
        found.Add(std::move(id), entry.value("name").toString().toStdString());
    }
    result.channels = std::move(found.channels);
    return result;
}

// Parses each line as a JSON document of its own. One Collector serves all lines, so a channel
// listed in several profiles comes out once, under the name it had first.
SubscriptionImport ReadFreeTube(std::string_view text) {
    SubscriptionImport result;
    result.format = SubscriptionFormat::FreeTubeDb;
    Collector found;
    const std::vector<std::string_view> lines = Lines(text);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (lines[n].find_first_not_of(" \t") == std::string_view::npos)
            continue;
        const std::string where = "line " + std::to_string(n + 1);
        QJsonParseError parse{};
        const QJsonDocument doc = QJsonDocument::fromJson(Bytes(lines[n]), &parse);
        if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
            result.error = where + ": not a JSON object";
            return result;
        }
        // Lines the database keeps for deleted or other records hold no subscriptions.
        const QJsonArray list = doc.object().value("subscriptions").toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QJsonObject entry = list[i].toObject();
            std::string id = ChannelIdFrom(entry.value("id").toString().toStdString());
            if (id.empty()) {
                result.error =
                    where + ": subscriptions[" + std::to_string(i) + "].id: no channel id";
                return result;
            }
            found.Add(std::move(id), entry.value("name").toString().toStdString());
        }
    }
    result.channels = std::move(found.channels);
    return result;
}

// Walks all elements in one flat loop, so outlines nested in folders at any depth are found
// without recursion.
SubscriptionImport ReadOpml(std::string_view text) {
    SubscriptionImport result;
    result.format = SubscriptionFormat::Opml;
    Collector found;
    QXmlStreamReader xml(Bytes(text));
    if (!xml.readNextStartElement() || xml.name() != u"opml") {
        result.error = "line 1: not an OPML file";
        return result;
    }
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"outline")
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (!a.hasAttribute("xmlUrl"))
            continue; // a folder
        // Feeds of other sites may share the file; only the site's channels are taken.
        std::string id = ChannelIdFrom(a.value("xmlUrl").toString().toStdString());
        if (id.empty())
            continue;
        const QString name =
            a.hasAttribute("title") ? a.value("title").toString() : a.value("text").toString();
        found.Add(std::move(id), name.toStdString());
    }
    // atEnd() is also true after a parse error, so a broken or cut-off file ends the loop like a
    // complete one. Only this check keeps the channels found up to then from passing as the full
    // list.
    if (xml.hasError()) {
        result.error =
            "line " + std::to_string(xml.lineNumber()) + ": " + xml.errorString().toStdString();
        return result;
    }
    result.channels = std::move(found.channels);
    return result;
}

std::string ChannelUrl(const std::string& id) {
    return SiteOrigin() + "/channel/" + id;
}

} // namespace

// Finds the first id standing by itself in a bare id, a channel URL or a feed address such as
// "...?channel_id=UC...". A "UC" inside a longer run of id characters does not count; empty when
// there is no match.
std::string ChannelIdFrom(std::string_view text) {
    for (std::size_t at = text.find("UC"); at != std::string_view::npos;
         at = text.find("UC", at + 1)) {
        if (at > 0 && IdChar(text[at - 1]))
            continue;
        // Later matches have even less text after them, so the search can stop: a match at 10 in a
        // text of 30 leaves 20 characters, under the 24 needed.
        if (text.size() - at < kIdLength)
            return {};
        const std::string_view id = text.substr(at, kIdLength);
        bool whole = true;
        for (char c : id)
            whole = whole && IdChar(c);
        // A run of 25 id characters is refused here instead of being cut to 24.
        const bool ends = at + kIdLength == text.size() || !IdChar(text[at + kIdLength]);
        if (whole && ends)
            return std::string(id);
    }
    return {};
}

SubscriptionImport ReadSubscriptionFile(std::string_view content) {
    const std::string_view text = WithoutBom(content);
    if (text.starts_with('<'))
        return ReadOpml(text);
    if (text.starts_with('{')) {
        // NewPipe writes one object; FreeTube's database is one object a line.
        QJsonParseError parse{};
        const QJsonDocument doc = QJsonDocument::fromJson(Bytes(text), &parse);
        // A FreeTube database of a single line also parses as one object with "subscriptions"; its
        // "_id" tells it apart. With several lines the parse fails on the text after the first
        // object, which leads to ReadFreeTube too.
        if (parse.error == QJsonParseError::NoError && doc.isObject() &&
            doc.object().value("subscriptions").isArray() && !doc.object().contains("_id"))
            return ReadNewPipe(doc.object());
        return ReadFreeTube(text);
    }
    // Only the first line is searched, so a channel name further down cannot make another text
    // pass for CSV.
    const std::string_view header = text.substr(0, text.find('\n'));
    if (header.find(',') != std::string_view::npos &&
        (header.find("Channel Id") != std::string_view::npos ||
         header.find("Channel ID") != std::string_view::npos))
        return ReadTakeoutCsv(text);
    SubscriptionImport result;
    result.error = "line 1: not a subscription list KIVO knows (Takeout CSV, NewPipe JSON, "
                   "FreeTube profiles.db or OPML)";
    return result;
}

// The channels sit in one outer outline that has no "xmlUrl", so ReadOpml passes over it as a
// folder. The XML writer escapes names, so they are given to it as they are.
std::string WriteOpml(const std::vector<SubscribedChannel>& channels) {
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement("opml");
    xml.writeAttribute("version", "1.1");
    xml.writeStartElement("body");
    xml.writeStartElement("outline");
    xml.writeAttribute("text", "YouTube Subscriptions");
    xml.writeAttribute("title", "YouTube Subscriptions");
    for (const SubscribedChannel& c : channels) {
        // The attributes written next attach to this element, until another one is started.
        xml.writeEmptyElement("outline");
        const QString name = QString::fromStdString(c.name);
        xml.writeAttribute("text", name);
        xml.writeAttribute("title", name);
        xml.writeAttribute("type", "rss");
        xml.writeAttribute("xmlUrl", QString::fromStdString(
                                         SiteOrigin() + "/feeds/videos.xml?channel_id=" + c.id));
    }
    // Closes the outer outline, body and opml, which are still open here.
    xml.writeEndDocument();
    return out.toStdString();
}

// Service 0 and the absence of "_id" are what make ReadSubscriptionFile and ReadNewPipe accept
// this output again.
std::string WriteNewPipeJson(const std::vector<SubscribedChannel>& channels) {
    QJsonArray list;
    for (const SubscribedChannel& c : channels)
        list.append(QJsonObject{{"service_id", 0},
                                {"url", QString::fromStdString(ChannelUrl(c.id))},
                                {"name", QString::fromStdString(c.name)}});
    const QJsonObject root{
        {"app_version", KIVO_VERSION}, {"app_version_int", 1000}, {"subscriptions", list}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

} // namespace kivo
