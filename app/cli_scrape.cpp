#include "app/cli_commands.h"
#include "app/cli_json.h"
#include "model/site.h"
#include "scrape/fetcher.h"
#include "scrape/listing_scraper.h"
#include "scrape/watch_scraper.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

namespace kivo::cli {

namespace {

struct Options {
    bool thumbs = false;
    bool bypass = false;
    Args operands;
};

// Options come before the operands; "--" ends them.
bool ParseOptions(const Args& args, std::size_t min_operands, std::size_t max_operands,
                  Options& options) {
    bool in_options = true;
    for (const std::string& arg : args) {
        if (in_options && arg == "--") {
            in_options = false;
        } else if (in_options && arg == "--thumbs") {
            options.thumbs = true;
        } else if (in_options && arg == "--bypass") {
            options.bypass = true;
        } else if (in_options && arg.size() > 1 && arg[0] == '-' && arg != "-") {
            std::fprintf(stderr, "kivo-cli: unknown option '%s'\n", arg.c_str());
            return false;
        } else {
            in_options = false;
            options.operands.push_back(arg);
        }
    }
    return options.operands.size() >= min_operands && options.operands.size() <= max_operands;
}

bool IsAddress(const std::string& source) {
    return source.starts_with("http://") || source.starts_with("https://");
}

// A file path, "-" for standard input, or an address fetched through the cache.
FetchResult Load(const std::string& source, bool bypass) {
    if (IsAddress(source))
        return FetchPage(source, bypass);
    FetchResult result;
    std::ostringstream bytes;
    if (source == "-") {
        bytes << std::cin.rdbuf();
    } else {
        std::ifstream file(source, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "kivo-cli: cannot read '%s'\n", source.c_str());
            return result;
        }
        bytes << file.rdbuf();
        if (file.bad()) {
            std::fprintf(stderr, "kivo-cli: cannot read '%s'\n", source.c_str());
            return result;
        }
    }
    result.status = 200;
    result.text = std::move(bytes).str();
    return result;
}

template <typename Scrape>
int ScrapeAndPrint(const FetchResult& fetched, const Options& options, Scrape scrape) {
    PageResult page;
    if (fetched.status == 200)
        page = scrape(fetched.text);
    page.status = fetched.status;
    if (options.thumbs) {
        for (const ytsrcblk& item : page.items)
            kivo::FetchFile(item.code, item.thumb_url, nullptr, options.bypass);
    }
    bool ok = fetched.status == 200 && !page.failed;
    std::string json = PageJson(page, ok);
    std::fwrite(json.data(), 1, json.size(), stdout);
    std::fflush(stdout);
    return ok ? 0 : 1;
}

int ListingFrom(const FetchResult& fetched, const Options& options) {
    return ScrapeAndPrint(fetched, options,
                          [](std::string_view text) { return ScrapeListing(text); });
}

} // namespace

int Listing(const Args& args) {
    Options options;
    if (!ParseOptions(args, 1, 1, options)) {
        std::fprintf(stderr, "usage: kivo-cli listing [--thumbs] [--bypass] SOURCE\n");
        return 2;
    }
    return ListingFrom(Load(options.operands[0], options.bypass), options);
}

int Watch(const Args& args) {
    Options options;
    if (!ParseOptions(args, 1, 2, options)) {
        std::fprintf(stderr, "usage: kivo-cli watch [--thumbs] [--bypass] CODE [SOURCE]\n");
        return 2;
    }
    const std::string& code = options.operands[0];
    FetchResult fetched = options.operands.size() == 2 ? Load(options.operands[1], options.bypass)
                                                       : FetchPage(WatchURL(code), options.bypass);
    return ScrapeAndPrint(fetched, options,
                          [&code](std::string_view text) { return ScrapeWatch(text, code); });
}

int Search(const Args& args) {
    Options options;
    if (!ParseOptions(args, 1, 1, options)) {
        std::fprintf(stderr, "usage: kivo-cli search [--thumbs] [--bypass] TEXT\n");
        return 2;
    }
    std::string address = SiteOrigin() + "/results?q=" + EncodeQuery(options.operands[0]);
    return ListingFrom(FetchPage(address, options.bypass), options);
}

} // namespace kivo::cli
