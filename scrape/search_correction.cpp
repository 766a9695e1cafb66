#include "scrape/search_correction.h"

#include "model/site.h"
#include "model/web_address.h"
#include "scrape/json_text.h"

namespace kivo {

namespace {

// The search a link of the renderer starts: its text and sp as the site sent them (the
// original text's sp forces that exact text), else the site's own address.
std::string SearchAddress(const QJsonValue& endpoint) {
    const QJsonValue search = At(endpoint, {"searchEndpoint"});
    const std::string query = TextAt(search, {"query"});
    if (!query.empty())
        return SearchURL(query, EscapeUrlText(TextAt(search, {"params"})));
    const std::string path = TextAt(endpoint, {"commandMetadata", "webCommandMetadata", "url"});
    return path.starts_with("/results?") ? SiteOrigin() + EscapeUrlText(path) : std::string();
}

} // namespace

bool ReadSearchCorrection(const QJsonObject& wrapper, SearchCorrection& correction) {
    if (const QJsonValue shown = wrapper.value(QLatin1StringView("showingResultsForRenderer"));
        shown.isObject()) {
        correction.showing_corrected = true;
        correction.corrected = TextAt(shown, {"correctedQuery"});
        correction.corrected_address = SearchAddress(At(shown, {"correctedQueryEndpoint"}));
        correction.original = TextAt(shown, {"originalQuery"});
        correction.original_address = SearchAddress(At(shown, {"originalQueryEndpoint"}));
        return true;
    }
    if (const QJsonValue offered = wrapper.value(QLatin1StringView("didYouMeanRenderer"));
        offered.isObject()) {
        correction = SearchCorrection();
        correction.corrected = TextAt(offered, {"correctedQuery"});
        correction.corrected_address = SearchAddress(At(offered, {"correctedQueryEndpoint"}));
        return true;
    }
    return false;
}

} // namespace kivo
