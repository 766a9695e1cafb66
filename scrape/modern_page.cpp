#include "scrape/modern_page.h"

#include "model/site.h"
#include "scrape/htmltext.h"
#include "scrape/listing_scraper.h"
#include "scrape/watch_scraper.h"

namespace kivo {

namespace {

constexpr std::string_view kTitleSuffix = " - YouTube";

bool Contains(std::string_view text, std::string_view marker) {
    return text.find(marker) != std::string_view::npos;
}

template <typename Modern, typename Classic>
PageResult ReadPage(std::string_view page, std::string_view classic_marker, Modern modern,
                    Classic classic) {
    // Today's data may itself hold the classic marker ("comment-item-section"), so it wins.
    if (CarriesModernData(page))
        return modern();
    if (Contains(page, classic_marker))
        return classic();
    if (HasModernData(page))
        return modern();
    PageResult result = classic();
    if (result.failed)
        result.reason = BlockedReason(page);
    return result;
}

} // namespace

std::string BlockedReason(std::string_view page) {
    if (Contains(page, "consent.youtube.com") || Contains(page, "Before you continue"))
        return "The site showed its cookie consent page instead of the page.";
    if (Contains(page, "unusual traffic") || Contains(page, "/sorry/index") ||
        Contains(page, "g-recaptcha"))
        return "The site refused the request as unusual traffic.";
    return {};
}

PageResult ReadListingPage(std::string_view page, std::string_view address) {
    return ReadPage(
        page, "item-section", [&] { return ReadModernListing(page, address); },
        [&] {
            PageResult result = ScrapeListing(page);
            // A classic playlist page names its playlist only in its title.
            if (!PlaylistOfAddress(address).empty()) {
                std::string title = PageTitle(page).value_or(std::string());
                if (title.ends_with(kTitleSuffix))
                    title.resize(title.size() - kTitleSuffix.size());
                result.playlist_title = std::move(title);
            }
            return result;
        });
}

PageResult ReadWatchPage(std::string_view page, std::string_view code) {
    return ReadPage(
        page, "eow-title", [&] { return ReadModernWatch(page, code); },
        [&] { return ScrapeWatch(page, code); });
}

} // namespace kivo
