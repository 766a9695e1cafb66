#pragma once
// Command templates: a line of words with "{URL}", "{TARGET}", "{START}" and "{FORMAT}"
// placeholders, run without a shell.

#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// Blanks, tabs, CR and LF separate words. A double or single quote opens a run up to the next
// quote of the same kind, in which separators belong to the word. A word wholly enclosed in
// one kind of quote loses those two quotes; other quotes stay.
std::vector<std::string> SplitCommandLine(std::string_view text);

// Every occurrence of placeholder replaced left to right; the inserted text is not rescanned.
std::string ReplaceAll(std::string_view word, std::string_view placeholder, std::string_view value);

// Every "{URL}" replaced. A word holding the placeholder becomes one word per URL, so with no
// URLs it is left out; words without it stay as they are.
std::vector<std::string> ExpandUrls(const std::vector<std::string>& words,
                                    const std::vector<std::string>& urls);

// What a start of the player or downloader puts into its template besides the URLs.
struct PlayValues {
    int start = -1;     // seconds from the beginning; below 0 there is none
    std::string format; // a yt-dlp format string
};

// Every "{START}" and "{FORMAT}" replaced. A word holding "{START}" is left out when there is
// no start, so "--start={START}" never reaches the player as "--start="; a template without
// the placeholders comes back as it was.
std::vector<std::string> ExpandPlayValues(const std::vector<std::string>& words,
                                          const PlayValues& values);

// The program a first word names: a word with a "/" is a path (relative ones from the
// current directory), a bare name is looked up in PATH. Empty when there is no such file.
std::string ResolveProgram(const std::string& word);

} // namespace kivo
