#pragma once
// The filters button inside the search box: a menu of the site's filters and sort orders, one
// group after the other, with the tab's choices checked and one entry that clears them all.

#include "model/search_filters.h"

#include <QToolButton>
#include <functional>
#include <vector>

class QAction;
class QMenu;

namespace kivo {

class SearchFiltersButton : public QToolButton {
    Q_OBJECT
public:
    explicit SearchFiltersButton(QWidget* parent);

    // The filters of the current tab: checked in the menu and listed in the tooltip.
    void Show(const SearchFilters& filters);
    QMenu* Menu() const { return menu_; }
    // The filters as they are after a click in the menu.
    std::function<void(const SearchFilters&)> changed;

private:
    void Pick(const FilterOption& option, bool checked);

    struct Entry {
        QAction* action;
        const FilterOption* option;
    };
    QMenu* menu_;
    std::vector<Entry> entries_;
    QAction* clear_ = nullptr;
    SearchFilters filters_;
};

} // namespace kivo
