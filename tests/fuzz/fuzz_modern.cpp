// The reader of today's pages and the continuation addresses over arbitrary input (seed it
// with tests/fixtures/modern/ and tests/fuzz/seeds/modern/).

#include "fuzz_check.h"
#include "model/continuation.h"
#include "model/site.h"
#include "scrape/modern_page.h"
#include "scrape/suggestions.h"

#include <algorithm>
#include <string>

namespace {

void CheckResult(const kivo::PageResult& result, std::string_view page) {
    FUZZ_CHECK(result.items.size() <= 20);
    // A failure of today's reader always says why, in one line.
    FUZZ_CHECK(result.reason.find('\n') == std::string::npos);
    FUZZ_CHECK(result.reason.empty() || result.failed);
    if (kivo::CarriesModernData(page)) {
        FUZZ_CHECK(result.failed != result.reason.empty());
        FUZZ_CHECK(result.buttons.size() <= 8);
    }
    for (const kivo::ytsrcblk& item : result.items) {
        FUZZ_CHECK(item.is_playlist == kivo::IsPlaylistCode(item.code));
        FUZZ_CHECK(item.is_playlist == (item.kind == kivo::ItemKind::Playlist));
        // Every row of today's pages leads somewhere: a video, or a channel that has no code.
        if (kivo::CarriesModernData(page)) {
            FUZZ_CHECK(item.code.empty() == (item.kind == kivo::ItemKind::Channel));
            FUZZ_CHECK(!item.code.empty() || !item.channel_url.empty());
        }
    }
    const kivo::SearchCorrection& correction = result.correction;
    for (const std::string* link : {&correction.corrected_address, &correction.original_address})
        FUZZ_CHECK(link->find_first_of("\r\n") == std::string::npos);
    for (const kivo::ChannelTab& tab : result.channel.tabs)
        FUZZ_CHECK(tab.address.find_first_of("\r\n") == std::string::npos);
    for (const kivo::ytbtn& button : result.buttons) {
        // Every address is one line, so the state files can keep it.
        FUZZ_CHECK(button.address.find_first_of("\r\n") == std::string::npos);
        if (!button.address.empty() && button.caption == ">")
            FUZZ_CHECK(button.address.find('#') != std::string::npos ||
                       kivo::ParseContinuationAddress(button.address));
    }
}

void CheckAddresses(const std::string& text) {
    if (const std::optional<kivo::Continuation> parsed = kivo::ParseContinuationAddress(text)) {
        // What parses is exactly what the builder writes.
        FUZZ_CHECK(kivo::ContinuationAddress(*parsed) == kivo::FetchAddress(text));
    }
    // Any text split into the parts of a continuation comes back from its address.
    const std::size_t third = text.size() / 3;
    auto part = [&text](std::size_t at, std::size_t length = std::string::npos) {
        return text.substr(std::min(at, text.size()), length);
    };
    kivo::Continuation made;
    made.api_path = text.size() % 2 ? std::string(kivo::kSearchApi) : std::string(kivo::kBrowseApi);
    made.token = part(0, third);
    made.client_version = part(third, 1);
    made.hl = part(third + 1, 1);
    made.gl = part(third + 2, 1);
    made.search_text = part(third + 3);
    made.channel = made.search_text;
    made.search_param = made.search_text.substr(0, 2);
    const std::string address = kivo::ContinuationAddress(made);
    FUZZ_CHECK(address.empty() == made.token.empty());
    if (!address.empty()) {
        // A search keeps its text and filters, a browse the channel's name.
        if (made.api_path == kivo::kSearchApi) {
            made.channel.clear();
        } else {
            made.search_text.clear();
            made.search_param.clear();
        }
        FUZZ_CHECK(kivo::ParseContinuationAddress(address) == made);
        FUZZ_CHECK(address.find_first_of("\n\r#") == std::string::npos);
    }

    const int offset = kivo::RowsOffset(text);
    FUZZ_CHECK(offset >= 0);
    FUZZ_CHECK(kivo::RowsOffset(kivo::WithRowsOffset(text, offset)) == offset);
    FUZZ_CHECK(kivo::FetchAddress(kivo::WithRowsOffset(text, offset)) == kivo::FetchAddress(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string page(reinterpret_cast<const char*>(data), size);
    // The input's size picks the chunk, so every chunk of a page gets its turn.
    const std::string address =
        kivo::SiteOrigin() + "/results?q=x#rows=" + std::to_string(size % 6 * 20);
    CheckResult(kivo::ReadListingPage(page, address), page);
    CheckResult(kivo::ReadWatchPage(page, size % 2 ? "abc&list=RDabc" : "abc"), page);
    CheckAddresses(page);
    (void)kivo::ReadClientContext(page);
    FUZZ_CHECK(kivo::ReadSuggestions(page).size() <= kivo::kMaxSuggestions);
    return 0;
}
