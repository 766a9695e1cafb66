#pragma once
// Sub-commands of kivo-cli. Each gets its parsed arguments, with the operand count already
// checked and no operand empty, and the settings to fetch with, and returns the exit status
// (0 success, 1 failure, 2 bad usage).

#include "app/options.h"
#include "model/search_filters.h"
#include "scrape/page_source.h"
#include <QString>
#include <optional>

namespace kivo::cli {

using app::CommandLine;

// fetch [--bypass] ADDRESS
int Fetch(const CommandLine& line, const SourceSettings& settings);
// fetch-file [--bypass] NAME ADDRESS
int FetchFile(const CommandLine& line, const SourceSettings& settings);
// listing [--thumbs] [--bypass] SOURCE
int Listing(const CommandLine& line, const SourceSettings& settings);
// watch [--thumbs] [--bypass] CODE [SOURCE]
int Watch(const CommandLine& line, const SourceSettings& settings);
// comments [--bypass] [--sort top|newest] [--replies COMMENT_ID] CODE | --file FILE
int Comments(const CommandLine& line, const SourceSettings& settings);
// search [--thumbs] [--bypass] [--date D] [--type T] [--length L] [--feature F]... [--sort S]
//        [--page N] TEXT
int Search(const CommandLine& line, const SourceSettings& settings);
// The filters of search's options; nullopt, said on stderr, for a value that names none.
std::optional<SearchFilters> FiltersOf(const CommandLine& line);
// suggest TEXT
int Suggest(const CommandLine& line, const SourceSettings& settings);

// subscriptions import FILE | list | add ADDRESS | remove ID | export --opml|--newpipe
int SubscriptionsCommand(const CommandLine& line, const SourceSettings& settings);

// feed [--all] [--page N] | feed refresh
int FeedCommand(const CommandLine& line, const SourceSettings& settings);

// True for an http:// or https:// address; otherwise says so on stderr for command.
bool CheckAddress(const char* command, const std::string& address);

} // namespace kivo::cli
