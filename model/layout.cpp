#include "model/layout.h"

#include <algorithm>

namespace kivo {

PictureSize ItemPictureSize(bool is_video) {
    return is_video ? PictureSize{168, 94} : PictureSize{246, 138};
}

ItemLayout LayoutRows(const LayoutInput& in) {
    ItemLayout out;
    const PictureSize picture = ItemPictureSize(in.is_video);
    out.picture_width = picture.width;
    out.picture_height = picture.height;
    out.pitch = out.picture_height + 8;
    out.page_rows = std::max(in.list_height, 0) / out.pitch;

    // Never more items than there are slots to show them in.
    const int count = std::clamp(in.item_count, 0, kItemSlots);
    out.max = std::max(count - out.page_rows, 0);
    out.first_item = std::clamp(in.first_item, 0, out.max);
    out.scroll_bar_visible = count > out.page_rows;

    const int image_left = in.list_left + in.list_width - kScrollBarWidth - out.picture_width - 2;
    const int last = std::min(count, out.first_item + out.page_rows) - 1;
    for (int slot = out.first_item; slot <= last; ++slot) {
        const int top = in.list_top + (slot - out.first_item) * out.pitch;
        RowPlace place;
        place.slot = slot;
        place.image = {image_left, top, out.picture_width, out.picture_height};
        place.memo = {in.list_left + kMemoLeft, top, image_left - in.list_left - 8,
                      out.picture_height};
        out.rows.push_back(place);
    }
    return out;
}

Rect FitOnScreen(const Rect& window, const Rect& screen) {
    Rect placed = window;
    const bool on_screen =
        window.left < screen.left + screen.width && window.left + window.width > screen.left &&
        window.top < screen.top + screen.height && window.top + window.height > screen.top;
    if (!on_screen) {
        placed.left += screen.left;
        placed.top += screen.top;
    }
    auto fit = [](int start, int size, int area_start, int area_size) {
        return std::max(area_start, std::min(start, area_start + area_size - size));
    };
    placed.left = fit(placed.left, placed.width, screen.left, screen.width);
    placed.top = fit(placed.top, placed.height, screen.top, screen.height);
    return placed;
}

} // namespace kivo
