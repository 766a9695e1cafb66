#pragma once
// Filters and sort order of a search, and the site's "sp" parameter that carries them: a
// protobuf message, base64url-encoded, its "=" padding written as "%3D". The filters live in
// the search page's address, so everything that keeps an address keeps them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kivo {

// Sort and Feature are fields of the outer message; Date, Type and Length of its field 2.
// Every group but Feature takes one option at a time.
enum class FilterGroup { Sort, Date, Type, Length, Feature };

struct FilterOption {
    FilterGroup group;
    std::string_view name;  // what kivo-cli takes: "week", "4k"
    std::string_view label; // what the window shows: "This week", "4K"
    int field;              // 0 for a group's default, which writes nothing
    int value;
};

// Every option the site still honours, the defaults ("any", "relevance") first in each
// group, in the order a menu lists them. A change of the site's filters is one row here.
std::span<const FilterOption> FilterOptions();
// The option of group called name; nullptr when there is none.
const FilterOption* FindFilter(FilterGroup group, std::string_view name);
// "today, week, month, year": the names of a group's options, for a usage message.
std::string FilterNames(FilterGroup group, bool with_default);

class SearchFilters {
public:
    // An option of a one-choice group replaces the group's choice (its default clears it);
    // a feature is added. option must be an entry of FilterOptions().
    void Choose(const FilterOption& option);
    void Drop(const FilterOption& option); // a feature, or the choice of its group
    // A group's default counts as chosen while nothing else of its group is.
    bool Has(const FilterOption& option) const;
    bool Empty() const { return chosen_ == 0; }
    void Clear() { chosen_ = 0; }

    bool operator==(const SearchFilters&) const = default;

private:
    std::uint64_t chosen_ = 0; // bit i: FilterOptions()[i]
};

// The "sp" value the site writes for filters, percent-encoded as it stands in an address
// ("EgIQAfABAQ%3D%3D"); empty for no filters.
std::string SearchParam(const SearchFilters& filters);
// The filters of an sp value that SearchParam writes (with or without its percent-encoding);
// nullopt for any other value, which is for the site alone to understand.
std::optional<SearchFilters> FiltersFromParam(std::string_view sp);
// The raw "sp" value of an address, empty when it has none.
std::string SearchParamOf(std::string_view address);
// The filters of a search address: none when it has no sp, nullopt when its sp is one
// SearchParam does not write.
std::optional<SearchFilters> FiltersFromAddress(std::string_view address);

// "This week, Video, Over 20 min": the labels of the chosen date, type, length, features and
// sort, defaults left out; empty for no filters.
std::string FiltersLabel(const SearchFilters& filters);

// The search address of text with these filters (SearchURL with their sp).
std::string FilteredSearchURL(std::string_view text, const SearchFilters& filters);

} // namespace kivo
