// The watch page scraper, and element cutting checked against the plain repeated cut.

#include "fuzz_check.h"
#include "scrape/watch_scraper.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

namespace {

// Cut the first open marker through the first close marker after it, until none is left.
std::string CutSlowly(std::string text, const std::string& open, const std::string& close) {
    for (;;) {
        std::size_t at = text.find(open);
        if (at == std::string::npos)
            return text;
        std::size_t end = text.find(close, at + open.size());
        if (end == std::string::npos)
            return text;
        text.erase(at, end + close.size() - at);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider fdp(data, size);
    const bool playlist = fdp.ConsumeBool();
    const bool cut_test = fdp.ConsumeBool();
    if (cut_test) {
        const std::string open = fdp.ConsumeRandomLengthString(8);
        const std::string close = fdp.ConsumeRandomLengthString(8);
        const std::string text = fdp.ConsumeRandomLengthString(4096);
        // An empty marker would make the plain cut loop forever; the one-pass cut leaves the
        // text alone then.
        if (open.empty())
            FUZZ_CHECK(kivo::CutElements(text, open, close) == text);
        else
            FUZZ_CHECK(kivo::CutElements(text, open, close) == CutSlowly(text, open, close));
        return 0;
    }
    const std::string page = fdp.ConsumeRemainingBytesAsString();
    const kivo::PageResult result = kivo::ScrapeWatch(page, playlist ? "abc&list=PL1" : "abc");
    FUZZ_CHECK(result.items.size() <= 20);
    FUZZ_CHECK(playlist || result.playlist.empty());
    FUZZ_CHECK(kivo::RemoveBadges(page).size() <= page.size());
    return 0;
}
