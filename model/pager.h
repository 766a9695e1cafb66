#pragma once
// Which of a page's pager buttons the main window's eight show.

#include "model/records.h"

#include <cstddef>
#include <vector>

namespace kivo {

inline constexpr std::size_t kPagerButtons = 8;

// At most room buttons, in their order. The arrows and the page shown always stay; the page
// numbers farthest from the page shown (from the first button when none is marked) go first,
// so a middle page of nine keeps both "<" and ">".
std::vector<ytbtn> FitPager(std::vector<ytbtn> buttons, std::size_t room = kPagerButtons);

} // namespace kivo
