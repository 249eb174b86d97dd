// The user's favourite folders (tsFavorites), kept by the server: the list and its marks, deleting
// the marked ones, selecting one to list its reports in the favourites report grid, and adding the
// report being viewed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Feature.h"
#include "core/FeatureContext.h"
#include "search/FavoritesAnswer.h"
#include "search/FavoritesView.h"

namespace rr::browse {
class ReportLists;
} // namespace rr::browse
namespace rr::session {
class SessionState;
} // namespace rr::session

namespace rr::search {

class Favorites final : public core::Feature {
public:
    static constexpr int kMarkColumn = 0;
    static constexpr int kLabelColumn = 1;

    Favorites(const core::FeatureContext& context, session::SessionState& session,
              browse::ReportLists& lists);

    void setView(FavoritesView* view);

    // core::Feature
    std::string_view name() const override { return "favorites"; }
    void attach(core::Registry& registry) override;
    // The list belongs to the user who asked for it: the next user's page asks again.
    void onLoggedOff() override;

    // The page is shown: asks for the list while it has no row.
    void askIfEmpty();
    // Asks for the list always.
    void refresh();
    // showFavorites: one chunk of the favourites answer.
    void showFavorites(std::string_view data);

    // A click on a cell of data row `row` (1 = first): column 0 flips the mark, column 1 lists the
    // favourite's reports.
    void selectCell(int row, int column);
    // A mark was set by the grid's check box.
    void setMark(int row, bool marked);
    void checkAll();
    void uncheckAll();
    void invertChecks();
    // A delete request per marked row, in row order, then one list request.
    void deleteChecked();
    // The report being viewed (its order number) becomes a favourite. Without a
    // report (no order number) nothing is sent.
    void addFavourite(std::string_view orderNr);

    const std::vector<FavoriteRow>& rows() const { return rows_; }
    bool deleteEnabled() const { return deleteEnabled_; }

private:
    void requestList();
    bool anyMarked() const;
    void setDeleteEnabled(bool enabled);

    net::CommandSender& sender_;
    core::Host& host_;
    session::SessionState& session_;
    browse::ReportLists& lists_;
    FavoritesView* view_;
    std::vector<FavoriteRow> rows_;
    bool deleteEnabled_ = false;
};

} // namespace rr::search
