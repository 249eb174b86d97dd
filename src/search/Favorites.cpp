/*
 * Keeps the user's favourite folders as rows filled from the GETFAVLST answer chunks, each with a
 * mark, plus a delete-enabled flag that follows the marks. Every change to rows or marks ends with
 * favoritesChanged on the view. setDeleteEnabled keeps the stored flag and the view's button in
 * step, so a view set later gets both at once. Requests go out through the sender under the
 * logged-in user, and the rows are replaced only when a chunk with the start flag arrives.
 */
#include "search/Favorites.h"

#include "browse/ReportLists.h"
#include "common/Text.h"
#include "core/Registry.h"
#include "search/SearchRequests.h"
#include "session/Session.h"

namespace rr::search {

namespace {
// view_ is never null: the constructor and setView(nullptr) point it at this one static view, so
// no call needs a check.
NullFavoritesView& nullView() {
    static NullFavoritesView v;
    return v;
}
} // namespace

Favorites::Favorites(const core::FeatureContext& context, session::SessionState& session,
                     browse::ReportLists& lists)
    : sender_(context.sender), host_(context.host), session_(session), lists_(lists), view_(&nullView()) {}

void Favorites::setView(FavoritesView* view) {
    view_ = view ? view : &nullView();
    view_->favoritesChanged();
    view_->setDeleteEnabled(deleteEnabled_);
}

void Favorites::attach(core::Registry& registry) {
    registry.answer("RIRORIDI", "GETFAVLST", [this](std::string_view data) { showFavorites(data); });
}

// With no rows left, askIfEmpty asks again for the next user.
void Favorites::onLoggedOff() {
    rows_.clear();
    setDeleteEnabled(false);
    view_->favoritesChanged();
}

void Favorites::requestList() {
    sender_.sendTcpData(SearchRequests::favoritesList(session_.loggedInUser()));
}

void Favorites::askIfEmpty() {
    if (rows_.empty()) requestList();
}

void Favorites::refresh() {
    requestList();
}

void Favorites::showFavorites(std::string_view data) {
    FavoritesAnswer::Chunk chunk = FavoritesAnswer::read(data);
    // A start chunk begins a new list and later chunks append, so a list sent as 50 and then 30
    // rows ends with 80.
    if (chunk.start) {
        rows_.clear();
        setDeleteEnabled(false);
    }
    // The rows read before a broken record stay.
    for (FavoriteRow& r : chunk.rows)
        rows_.push_back(std::move(r));
    // The counts are this chunk's own, for example "3 of 10 favourites read" when the fourth of
    // ten records was broken.
    if (!chunk.error.empty())
        host_.exceptLog("showFavorites: " + chunk.error + "; " + std::to_string(chunk.rows.size()) + " of " +
                        std::to_string(chunk.announced) + " favourites read");
    view_->favoritesChanged();
}

// row is 1-based; 0, negatives and rows past the end are ignored, as are columns other than the
// mark and label ones. The label request names the trimmed company and the row's label, so company
// "01 " with id "F1" and name "Sales" gives "01 F1 Sales".
void Favorites::selectCell(int row, int column) {
    if (row < 1 || static_cast<std::size_t>(row) > rows_.size()) return;
    FavoriteRow& r = rows_[static_cast<std::size_t>(row - 1)];
    if (column == kMarkColumn) {
        r.marked = !r.marked;
        // "delete" follows the marks at once, however a mark was changed.
        setDeleteEnabled(anyMarked());
        view_->favoritesChanged();
    } else if (column == kLabelColumn) {
        lists_.requestFavoriteReports(r.folderNr, trim(session_.usedCompany()) + " " + r.label(),
                                      r.orientation);
    }
}

void Favorites::setMark(int row, bool marked) {
    if (row < 1 || static_cast<std::size_t>(row) > rows_.size()) return;
    rows_[static_cast<std::size_t>(row - 1)].marked = marked;
    setDeleteEnabled(anyMarked());
    view_->favoritesChanged();
}

void Favorites::checkAll() {
    for (FavoriteRow& r : rows_)
        r.marked = true;
    setDeleteEnabled(true);
    view_->favoritesChanged();
}

void Favorites::uncheckAll() {
    for (FavoriteRow& r : rows_)
        r.marked = false;
    setDeleteEnabled(false);
    view_->favoritesChanged();
}

void Favorites::invertChecks() {
    for (FavoriteRow& r : rows_)
        r.marked = !r.marked;
    setDeleteEnabled(anyMarked());
    view_->favoritesChanged();
}

// Marks are not cleared here. The rows are replaced, and delete turned off, once the answer's
// start chunk arrives.
void Favorites::deleteChecked() {
    const std::string& user = session_.loggedInUser();
    for (const FavoriteRow& r : rows_)
        if (r.marked) sender_.sendTcpData(SearchRequests::deleteFavorite(user, r.folderNr));
    requestList();
}

void Favorites::addFavourite(std::string_view orderNr) {
    const std::string_view nr = trimView(orderNr);
    // The trimmed number must be 1 to 10 digits: "  4711 " passes, while "" or "47a" is only
    // logged.
    if (nr.empty() || nr.size() > 10 || !isDigits(nr)) {
        host_.exceptLog("addFavourite: no report is shown (order number \"" + std::string(nr) + "\")");
        return;
    }
    sender_.sendTcpData(SearchRequests::addFavorite(session_.loggedInUser(), orderNr));
}

// Scans every row, since after a flip or an unmark the result cannot be known otherwise.
bool Favorites::anyMarked() const {
    for (const FavoriteRow& r : rows_)
        if (r.marked) return true;
    return false;
}

void Favorites::setDeleteEnabled(bool enabled) {
    deleteEnabled_ = enabled;
    view_->setDeleteEnabled(enabled);
}

} // namespace rr::search
