/*
 * Turns scraped pages and comment pages into the JSON text that kivo-cli prints. PageJson and
 * CommentsJson drive a JsonWriter, which appends to one string and keeps a stack of the open
 * objects and arrays; the top of the stack decides on commas and keys, its depth on the
 * indentation. Every Begin call therefore needs its End call, in nesting order. Keys and string
 * values pass through JsonString, which escapes them and replaces ill-formed UTF-8, so the output
 * is valid UTF-8 whatever bytes a page held.
 */
#include "app/cli_json.h"

#include "scrape/fetcher.h"

#include <cstdio>

namespace kivo::cli {

namespace {

// U+FFFD in UTF-8, appended as raw bytes because the output is UTF-8 too.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence at text[i], or 0 with skip set to the bytes that
// make up its maximal ill-formed part (each such part becomes one U+FFFD).
std::size_t Utf8Sequence(std::string_view text, std::size_t i, std::size_t& skip) {
    // Plain char may be signed, and then bytes from 0x80 up would compare as negative numbers.
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing beyond U+10FFFF
    } else {
        // Continuation bytes with no lead, 0xC0, 0xC1 and bytes above 0xF4 can't begin a sequence,
        // so each is replaced on its own.
        skip = 1;
        return 0;
    }
    // k counts the bytes accepted so far, the lead included. For E2 82 41 it stops at 2, so E2 82
    // becomes one replacement and the "A" is kept. For ED A0 80 the second byte is above 0x9F, so
    // k stays 1 and the two bytes left over are each replaced in turn. A text that ends in
    // mid-sequence takes the same way out.
    std::size_t k = 1;
    for (; k < length && i + k < text.size(); ++k) {
        unsigned char c = byte(i + k);
        unsigned char lo = k == 1 ? low : 0x80;
        unsigned char hi = k == 1 ? high : 0xBF;
        if (c < lo || c > hi)
            break;
    }
    if (k == length)
        return length;
    // At least 1, since the lead byte is counted, so the caller's loop moves forward on every
    // pass.
    skip = k;
    return 0;
}

// Without a default label, a compiler that warns about unhandled enumerators can point here when a
// kind is added. Until then such a kind is printed as "video".
const char* KindName(ItemKind kind) {
    switch (kind) {
    case ItemKind::Playlist:
        return "playlist";
    case ItemKind::Channel:
        return "channel";
    case ItemKind::Short:
        return "short";
    case ItemKind::Video:
        break;
    }
    return "video";
}

void Link(JsonWriter& json, std::string_view key, const std::string& text,
          const std::string& address) {
    json.BeginObject(key);
    json.String("text", text);
    json.String("address", address);
    json.EndObject();
}

// Keys only a corrected search or a channel page has, so the output of other pages stays as
// it was.
void PageExtras(JsonWriter& json, const PageResult& page) {
    const SearchCorrection& correction = page.correction;
    // An empty corrected text means the search was not corrected, and no key is written. Otherwise
    // one key tells whether the results are already those of the corrected text or it is merely
    // offered.
    if (!correction.corrected.empty()) {
        Link(json, correction.showing_corrected ? "showing_results_for" : "did_you_mean",
             correction.corrected, correction.corrected_address);
        if (!correction.original.empty())
            Link(json, "search_instead_for", correction.original, correction.original_address);
    }
    // A page without a channel name gets no "channel" key at all rather than an empty object.
    if (page.channel.name.empty())
        return;
    json.BeginObject("channel");
    json.String("name", page.channel.name);
    json.String("handle", page.channel.handle);
    json.String("subscribers", page.channel.subscribers);
    json.BeginArray("tabs");
    for (const ChannelTab& tab : page.channel.tabs) {
        json.BeginObject();
        json.String("title", tab.title);
        json.String("address", tab.address);
        json.Bool("selected", tab.selected);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
}

} // namespace

std::string JsonString(std::string_view text) {
    std::string out;
    // Room for the text and its two quotes; escapes make the string grow beyond that.
    out.reserve(text.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Multi-byte text is handled before the switch and moves i by a whole sequence or
        // ill-formed part, hence the continue past the ++i below.
        if (c >= 0x80) {
            std::size_t skip = 0;
            std::size_t length = Utf8Sequence(text, i, skip);
            if (length > 0) {
                out.append(text.substr(i, length));
                i += length;
            } else {
                out += kReplacement;
                i += skip;
            }
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (c < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                out += escape;
            } else {
                out += static_cast<char>(c);
            }
        }
        ++i;
    }
    out += '"';
    return out;
}

// Runs before each value and puts the comma in front of every member but the first, so no comma
// trails the last one. The indent follows the depth: a member of the outermost object gets 2
// spaces, an element of an array inside it 4.
void JsonWriter::Prefix(std::string_view key) {
    if (levels_.empty())
        return;
    Level& level = levels_.back();
    if (level.has_members)
        out_ += ',';
    out_ += '\n';
    out_.append(2 * levels_.size(), ' ');
    level.has_members = true;
    if (!level.is_array) {
        out_ += JsonString(key);
        out_ += ": ";
    }
}

// Needs an open level, and the bracket must suit it, which is not checked here. The level is
// popped before indenting, so the bracket lines up with the line that opened it. An empty object
// or array closes on the same line, as [] or {}.
void JsonWriter::Close(char bracket) {
    bool had_members = levels_.back().has_members;
    levels_.pop_back();
    if (had_members) {
        out_ += '\n';
        out_.append(2 * levels_.size(), ' ');
    }
    out_ += bracket;
    if (levels_.empty())
        out_ += '\n';
}

void JsonWriter::BeginObject(std::string_view key) {
    // Comes before the push, because the key and comma belong to the enclosing level.
    Prefix(key);
    out_ += '{';
    levels_.push_back({false, false});
}

void JsonWriter::EndObject() {
    Close('}');
}

void JsonWriter::BeginArray(std::string_view key) {
    Prefix(key);
    out_ += '[';
    levels_.push_back({true, false});
}

void JsonWriter::EndArray() {
    Close(']');
}

void JsonWriter::String(std::string_view key, std::string_view value) {
    Prefix(key);
    out_ += JsonString(value);
}

void JsonWriter::Number(std::string_view key, long long value) {
    Prefix(key);
    out_ += std::to_string(value);
}

void JsonWriter::Bool(std::string_view key, bool value) {
    Prefix(key);
    out_ += value ? "true" : "false";
}

// The keys up to "playlist" are written for every page, even when their values are empty, so a
// reader can count on them. The extras and the watch keys follow after them.
std::string PageJson(const PageResult& page, bool ok, bool watch) {
    JsonWriter json;
    json.BeginObject();
    json.Number("status", page.status);
    json.Bool("ok", ok);
    json.String("reason", page.reason);
    json.String("page_title", page.page_title);
    json.String("video_title", page.video_title);
    json.String("description", page.description);
    json.String("playlist_title", page.playlist_title);
    json.BeginArray("items");
    for (const ytsrcblk& item : page.items) {
        json.BeginObject();
        json.String("code", item.code);
        json.String("title", item.title);
        json.String("uploader", item.uploader);
        json.String("meta_age", item.meta_age);
        json.String("meta_views", item.meta_views);
        json.String("description", item.description);
        json.String("thumb_url", FileAddress(item.thumb_url));
        json.String("duration", item.duration);
        json.String("video_count", item.video_count);
        json.Bool("is_playlist", item.is_playlist);
        json.String("kind", KindName(item.kind));
        json.String("channel_url", item.channel_url);
        json.EndObject();
    }
    json.EndArray();
    json.BeginArray("buttons");
    for (const ytbtn& button : page.buttons) {
        json.BeginObject();
        json.String("query", button.query);
        json.String("caption", button.caption);
        json.String("address", button.address);
        json.Bool("current", button.current);
        json.EndObject();
    }
    json.EndArray();
    json.BeginArray("playlist");
    for (const yt_ple& entry : page.playlist) {
        json.BeginObject();
        json.String("code", entry.code);
        json.String("uploader", entry.uploader);
        json.String("title", entry.title);
        json.EndObject();
    }
    json.EndArray();
    PageExtras(json, page);
    // Only a watch page has these keys; in other output they are absent, not empty or false.
    if (watch) {
        json.BeginArray("chapters");
        for (const Chapter& chapter : page.chapters) {
            json.BeginObject();
            json.Number("start", chapter.start);
            json.String("title", chapter.title);
            json.EndObject();
        }
        json.EndArray();
        json.Bool("live", page.marks.live);
        json.Bool("upcoming", page.marks.upcoming);
    }
    json.EndObject();
    return json.text();
}

// Counts such as likes and replies are printed as strings, in the form the records hold them;
// status and skipped are numbers. Tokens are written even when empty.
std::string CommentsJson(const CommentPage& page, bool ok) {
    JsonWriter json;
    json.BeginObject();
    json.Number("status", page.status);
    json.Bool("ok", ok);
    json.String("reason", page.reason);
    json.String("message", page.message);
    json.String("count", page.count);
    json.BeginArray("comments");
    for (const Comment& comment : page.comments) {
        json.BeginObject();
        json.String("id", comment.id);
        json.String("author", comment.author);
        json.String("text", comment.text);
        json.String("likes", comment.likes);
        json.String("age", comment.age);
        json.String("replies", comment.reply_count);
        json.Bool("pinned", comment.pinned);
        json.Bool("hearted", comment.hearted);
        json.String("replies_token", comment.replies_token);
        json.EndObject();
    }
    json.EndArray();
    json.String("next_token", page.next_token);
    json.String("top_token", page.top_token);
    json.String("newest_token", page.newest_token);
    json.Number("skipped", page.skipped);
    json.EndObject();
    // The outermost object is closed by now, so the text already ends in a line feed.
    return json.text();
}

} // namespace kivo::cli
