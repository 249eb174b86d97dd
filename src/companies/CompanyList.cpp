/*
 * Turns the company-list answer into a table and hands it to companies::fillCompanyList, which
 * builds the selection. publish then hands the offer and the chosen company to the session,
 * refreshes the view and tells listeners when the offer changes. answered_ holds back the refills
 * triggered by master confirmation, start-company or sort changes until a list has arrived since
 * the last logoff. A sort chosen by the user is stored through saver_, or sent directly when there
 * is none.
 */
#include "companies/CompanyList.h"

#include <array>
#include <utility>

#include "common/Text.h"
#include "core/Registry.h"
#include "session/SessionRequests.h"

namespace rr::companies {

CompanyList::CompanyList(const core::FeatureContext& context, session::Session& session)
    : sender_(context.sender), host_(context.host), session_(session) {
    session_.subscribe([this](session::SessionEvent e) {
        // Whether the selector is offered depends on the master flag, which may come after the list.
        if (e == session::SessionEvent::MasterConfirmed && answered_) fillCompanyList();
    });
}

void CompanyList::setView(CompanySelectorView* view) {
    view_ = view;
    show();
}

void CompanyList::attach(core::Registry& registry) {
    registry.answer("RIRORIDI", "GETCOMPLST", [this](std::string_view payload) { showCompanyList(payload); });
}

void CompanyList::onLoggedOff() {
    table_.clear();
    selection_ = {};
    // Until the next list arrives, a master confirmation or a profile change no longer refills the
    // emptied table.
    answered_ = false;
    publish(false);
}

void CompanyList::subscribeOffered(std::function<void(bool offered)> listener) {
    offeredListeners_.push_back(std::move(listener));
}

void CompanyList::showCompanyList(std::string_view payload) {
    CompanyListAnswer answer = parseCompanyList(payload);
    if (!answer.problem.empty()) host_.exceptLog(answer.problem);
    if (!answer.countRead) return; // nothing read: the companies shown stay
    table_ = std::move(answer.table);
    answered_ = true;
    fillCompanyList();
}

void CompanyList::fillCompanyList() {
    // The user's start company is selected first; without one, the company of the last key.
    selection_ = companies::fillCompanyList(table_, sortByName_, session_.isMaster(), trim(startCompany_));
    // Passing true means a refill that changes the company in use empties the lists and reloads
    // the tree at once.
    publish(true);
}

void CompanyList::select(int index) {
    if (!selection_.offered || index < 0 || index >= static_cast<int>(selection_.items.size())) return;
    selection_.selected = index;
    // Choosing an item moves the company in use without a reload; the reload waits for closeUp.
    publish(false);
}

void CompanyList::closeUp() {
    session_.companyChosen();
}

void CompanyList::chooseSort(bool byName) {
    if (byName == sortByName_) return;
    sortByName_ = byName;
    fillCompanyList();
    // "NR" is padded with two blanks to the four bytes of "NAME".
    const std::array values{session::PreferenceValue{"COMPANYLISTSORT", byName ? "NAME" : "NR  "}};
    if (saver_)
        saver_(values);
    else
        sender_.sendTcpData(session::valuesSaveRequest(session_.loggedInUser(), values));
}

void CompanyList::setStartCompany(std::string company) {
    const bool changed = trim(company) != trim(startCompany_);
    startCompany_ = std::move(company);
    // The same start company again (the profile asked for anew) leaves the user's choice alone.
    if (changed && answered_) fillCompanyList();
}

void CompanyList::setSortByName(bool byName) {
    const bool changed = byName != sortByName_;
    sortByName_ = byName;
    // Without a refill, the view must still get the sort choice, which a refill would pass on
    // through show.
    if (changed && answered_)
        fillCompanyList();
    else if (view_)
        view_->setSortChoice(sortByName_);
}

std::string CompanyList::chosenCompany() const {
    const int i = selection_.selected;
    // A selection of -1, or one beyond the companies, yields an empty company.
    return i >= 0 && i < static_cast<int>(selection_.companies.size())
               ? selection_.companies[static_cast<std::size_t>(i)]
               : std::string();
}

void CompanyList::show() {
    if (!view_) return;
    if (selection_.offered)
        view_->showSelector(selection_.items, selection_.selected);
    else
        view_->hideSelector();
    view_->setSortChoice(sortByName_);
}

void CompanyList::publish(bool reloadWhenChanged) {
    // Read before setCompanySelector so that a change of the company in use can be detected
    // afterwards.
    const std::string before = session_.usedCompany();
    session_.setCompanySelector(selection_.offered, chosenCompany());
    show();
    // Listeners hear only real changes, not every publish.
    if (offered_ != selection_.offered) {
        offered_ = selection_.offered;
        for (const auto& l : offeredListeners_)
            l(offered_);
    }
    // With no user logged in there is no tree to reload.
    if (reloadWhenChanged && session_.usedCompany() != before && !session_.loggedInUser().empty())
        session_.companyChosen();
}

} // namespace rr::companies
