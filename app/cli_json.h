#pragma once
// A small JSON writer for kivo-cli's output: pretty-printed, two-space indent, UTF-8 with
// every invalid byte sequence shown as U+FFFD.

#include "model/records.h"

#include <string>
#include <string_view>
#include <vector>

namespace kivo::cli {

// A quoted JSON string literal of text.
std::string JsonString(std::string_view text);

class JsonWriter {
public:
    // key is ignored inside arrays; at the top level there is none.
    void BeginObject(std::string_view key = {});
    void EndObject();
    void BeginArray(std::string_view key);
    void EndArray();
    void String(std::string_view key, std::string_view value);
    void Number(std::string_view key, long long value);
    void Bool(std::string_view key, bool value);

    // The document so far, with a final line feed once the top level is closed.
    const std::string& text() const { return out_; }

private:
    void Prefix(std::string_view key);
    void Close(char bracket);

    std::string out_;
    struct Level {
        bool is_array = false;
        bool has_members = false;
    };
    std::vector<Level> levels_;
};

// The page as kivo-cli prints it: the records' plain texts, and each picture's address as
// it is fetched. ok is whether the load succeeded. A watch page adds its chapters and whether
// it is live or upcoming.
std::string PageJson(const PageResult& page, bool ok, bool watch = false);

// A page of comments or replies as kivo-cli comments prints it.
std::string CommentsJson(const CommentPage& page, bool ok);

} // namespace kivo::cli
