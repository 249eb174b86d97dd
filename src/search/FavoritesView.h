// What the favourites page shows: the grid sgFavorites (read through Favorites::rows) and whether
// "delete" is enabled. The feature pushes every change through this observer.
#pragma once

namespace rr::search {

class FavoritesView {
public:
    virtual ~FavoritesView() = default;
    // The rows changed (a new list, more rows, marks).
    virtual void favoritesChanged() = 0;
    virtual void setDeleteEnabled(bool enabled) = 0;
};

class NullFavoritesView final : public FavoritesView {
public:
    void favoritesChanged() override {}
    void setDeleteEnabled(bool) override {}
};

} // namespace rr::search
