// The browsing pages whose trees or favourites ask for report lists, and how each names itself: the
// tab sheet's object name, the view letter of its requests and the view code of the viewer.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace rr::browse {

enum class ListPage { Folder, Date, Name, Favorites };

inline constexpr std::array<ListPage, 4> kListPages{ListPage::Folder, ListPage::Date, ListPage::Name,
                                                    ListPage::Favorites};
// The three pages with a folder tree.
inline constexpr std::array<ListPage, 3> kTreePages{ListPage::Folder, ListPage::Date, ListPage::Name};

constexpr std::size_t pageIndex(ListPage p) {
    return static_cast<std::size_t>(p);
}

// "tsFolderView", "tsDateView", "tsNameView", "tsFavorites".
constexpr std::string_view pageName(ListPage p) {
    switch (p) {
    case ListPage::Folder:
        return "tsFolderView";
    case ListPage::Date:
        return "tsDateView";
    case ListPage::Name:
        return "tsNameView";
    case ListPage::Favorites:
        return "tsFavorites";
    }
    return {};
}

// "FV", "DV", "NV", "FA".
constexpr std::string_view viewCode(ListPage p) {
    switch (p) {
    case ListPage::Folder:
        return "FV";
    case ListPage::Date:
        return "DV";
    case ListPage::Name:
        return "NV";
    case ListPage::Favorites:
        return "FA";
    }
    return {};
}

// The view letter of the folder requests: "F", "D", "N" (favourites ask like the folder view).
constexpr char viewLetter(ListPage p) {
    switch (p) {
    case ListPage::Date:
        return 'D';
    case ListPage::Name:
        return 'N';
    case ListPage::Folder:
    case ListPage::Favorites:
        return 'F';
    }
    return 'F';
}

// The tree page of a view letter; nothing for any other letter.
constexpr std::optional<ListPage> treePageOf(char letter) {
    switch (letter) {
    case 'F':
        return ListPage::Folder;
    case 'D':
        return ListPage::Date;
    case 'N':
        return ListPage::Name;
    default:
        return std::nullopt;
    }
}

} // namespace rr::browse
