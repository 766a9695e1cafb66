/*
 * Carries out the fetch and fetch-file commands, and holds the address check they use. Both reject
 * a bad address with status 2 before a page source is made, then report the outcome through the
 * exit status: fetch goes by the HTTP status, fetch-file by whether any bytes arrived.
 */
#include "app/cli_commands.h"
#include "model/web_address.h"
#include "scrape/cache_dir.h"
#include "scrape/fetcher.h"

#include <cstdio>

namespace kivo::cli {

bool CheckAddress(const char* command, const std::string& address) {
    if (IsWebAddress(address))
        return true;
    std::fprintf(stderr, "kivo-cli: %s: '%s' is not an http:// or https:// address\n", command,
                 address.c_str());
    return false;
}

int Fetch(const CommandLine& line, const SourceSettings& settings) {
    const std::string& address = line.operands[0];
    if (!CheckAddress("fetch", address))
        return 2;
    const FetchResult result =
        MakePageSource(settings)->Fetch(PageRequestFor(address, line.Has("--bypass")));
    // Written by length, so a zero byte in the page doesn't cut it short. The flush puts the page
    // ahead of the status line when both streams share a terminal.
    std::fwrite(result.text.data(), 1, result.text.size(), stdout);
    std::fflush(stdout);
    std::fprintf(stderr, "status: %d\n", result.status);
    return result.status == 200 ? 0 : 1;
}

int FetchFile(const CommandLine& line, const SourceSettings& settings) {
    const std::string& name = line.operands[0];
    const std::string& address = line.operands[1];
    auto path = FileCachePath(settings.cache_dir, name);
    if (!path) {
        std::fprintf(stderr, "kivo-cli: fetch-file: '%s' cannot name a file in the cache\n",
                     name.c_str());
        return 2;
    }
    if (!CheckAddress("fetch-file", address))
        return 2;
    // The kivo:: prefix picks the function that does the fetching, not this command of the same
    // name.
    const FetchResult file =
        kivo::FetchFile(*MakePageSource(settings), name, address, line.Has("--bypass"));
    std::printf("bytes: %zu\npath: %s\n", file.text.size(), path->c_str());
    // The size and path are already printed by now, so an empty result shows "bytes: 0" and then
    // the error.
    if (file.text.empty()) {
        std::fflush(stdout);
        std::fprintf(stderr, "kivo-cli: fetch-file: nothing fetched from '%s'\n", address.c_str());
        return 1;
    }
    return 0;
}

} // namespace kivo::cli
