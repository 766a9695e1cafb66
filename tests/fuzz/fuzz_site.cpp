// Address classification and query encoding over arbitrary text.

#include "fuzz_check.h"
#include "model/link_text.h"
#include "model/search_filters.h"
#include "model/site.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::string encoded = kivo::EncodeQuery(text);
    for (char c : encoded)
        FUZZ_CHECK(c > 0x20 && c < 0x7F && c != '&' && c != '+' && c != '#');
    FUZZ_CHECK(kivo::PercentDecode(encoded) == text);
    // A typed search comes back unchanged from the address it was sent to.
    FUZZ_CHECK(kivo::QueryFromAddress(kivo::SearchURL(text)) == text);
    FUZZ_CHECK(kivo::PercentDecode(text).size() <= text.size());

    (void)kivo::QueryFromAddress(text);
    const std::string code = kivo::WatchCodeFromAddress(text);
    FUZZ_CHECK(code.size() <= text.size());

    const kivo::Entry entry = kivo::ClassifyEntry(text);
    // An address is moved onto the site's origin, given a scheme and a channel's "/videos" at
    // most; a listing's address opens the same listing when typed again.
    FUZZ_CHECK(entry.address.size() <=
               text.size() + kivo::SiteOrigin().size() + std::string("https:///videos").size());
    if (!entry.is_video) {
        const kivo::Entry again = kivo::ClassifyEntry(entry.address);
        FUZZ_CHECK(!again.is_video && again.address == entry.address);
    }
    FUZZ_CHECK(!entry.is_video || !entry.address.empty());

    // Open link opens a tab only with something to load, and says why otherwise.
    const kivo::LinkTarget link = kivo::ReadLinkText(text);
    const bool refused = link.kind == kivo::LinkTarget::Kind::None;
    FUZZ_CHECK(refused == link.address.empty() && refused != link.problem.empty());
    for (char c : link.address)
        FUZZ_CHECK(static_cast<unsigned char>(c) > 0x20 && c != 0x7F);

    const std::string id = kivo::VideoId(text);
    FUZZ_CHECK(id.find('&') == std::string::npos && text.starts_with(id));
    (void)kivo::ListLabel(entry.is_video, entry.address, text);

    // Filters are read only from a value the encoder writes: it writes that value again.
    if (const std::optional<kivo::SearchFilters> filters = kivo::FiltersFromParam(text)) {
        FUZZ_CHECK(!filters->Empty());
        FUZZ_CHECK(kivo::PercentDecode(kivo::SearchParam(*filters)) == kivo::PercentDecode(text));
        const std::string address = kivo::FilteredSearchURL(text, *filters);
        FUZZ_CHECK(kivo::QueryFromAddress(address) == text);
        FUZZ_CHECK(kivo::FiltersFromAddress(address) == filters);
    }
    return 0;
}
