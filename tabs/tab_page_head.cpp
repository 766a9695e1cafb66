/*
 * Carries the search filters of an address and the correction and channel header of a loaded page
 * into the tab's record.
 */
#include "tabs/tab_page_head.h"

#include "model/continuation.h"
#include "model/search_filters.h"
#include "model/site.h"
#include "model/tab_state.h"

#include <utility>

namespace kivo {

void TakeAddressFilters(TAB& t, std::string_view address) {
    if (!QueryFromAddress(address).empty())
        t.filters = FiltersFromAddress(address).value_or(SearchFilters{});
}

void TakePageHead(TAB& t, std::string_view address, PageResult& r) {
    t.correction = std::move(r.correction);
    // A continuation or a row offset above 0 is a later part of a listing, so a missing channel
    // name there keeps the header already held.
    const bool further = ParseContinuationAddress(address) || RowsOffset(address) > 0;
    if (!r.channel.name.empty())
        t.channel = std::move(r.channel);
    else if (!further)
        t.channel = {};
}

} // namespace kivo
