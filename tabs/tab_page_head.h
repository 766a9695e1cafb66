#pragma once
// What a listing shows above its rows, taken from a loaded page into its tab.

#include <string_view>

namespace kivo {

struct TAB;
struct PageResult;

// The filters of a search address (its own sp, none when it has none or one the encoder does
// not write); any other address leaves the tab's filters as they are.
void TakeAddressFilters(TAB& t, std::string_view address);

// The page's correction, and its channel header. A further page of a listing carries no
// header: the tab keeps the one its first page had.
void TakePageHead(TAB& t, std::string_view address, PageResult& r);

} // namespace kivo
