// The companies a user may browse. After a login (and a passive-mode switch) the session asks for
// the user's companies; the answer replaces the company table and fills the selector of the
// header, which is offered to master users and to users with more than one company. While it is
// offered, its chosen item is the company that every folder, list, search and report request
// carries (the session's usedCompany reads it from here and nowhere else); otherwise the login
// company is. Closing the drop-down empties the report lists and asks for the shown tree again.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "companies/CompanySelectorView.h"
#include "companies/CompanyTable.h"
#include "core/Feature.h"
#include "core/FeatureContext.h"
#include "session/Session.h"
#include "session/SessionRequests.h"

namespace rr::companies {

class CompanyList final : public core::Feature {
public:
    CompanyList(const core::FeatureContext& context, session::Session& session);

    // The header's selector; nullptr shows nothing.
    void setView(CompanySelectorView* view);

    // core::Feature
    std::string_view name() const override { return "companies"; }
    void attach(core::Registry& registry) override;
    void onLoggedOff() override;

    // The company-list answer (from position 21). A count or name length that is no number is
    // logged; the companies before it are used, and a count that is no number changes nothing.
    void showCompanyList(std::string_view payload);

    // --- the user ---
    // An item of the selector was chosen (the company in use follows at once).
    void select(int index);
    // The drop-down closed: the report lists empty and the shown tree is asked for again.
    void closeUp();
    // rbCLSortNr / rbCLsortName: refills the selector and stores the choice with the server
    // ("COMPANYLISTSORT": "NAME" or "NR" and two blanks).
    void chooseSort(bool byName);

    // --- the user's profile ---
    // "MAINCOMPANY": the company selected first after every company list; a change selects it now.
    // While it is empty (or the list lacks it) the company of the last key is selected.
    void setStartCompany(std::string company);
    // "COMPANYLISTSORT": the sort choice, applied without storing it with the server again.
    void setSortByName(bool byName);
    // Where the user's sort choice is stored: the profile's copy of the values, which sends the
    // save. Without one the save is sent here.
    using PreferenceSaver = std::function<void(std::span<const session::PreferenceValue>)>;
    void setPreferenceSaver(PreferenceSaver saver) { saver_ = std::move(saver); }

    // --- state ---
    // The selector is offered (shown): master users, or more than one company. The profile
    // window shows its start-company field only then.
    bool selectorOffered() const { return selection_.offered; }
    // Called with the new state whenever selectorOffered() changes.
    void subscribeOffered(std::function<void(bool offered)> listener);
    const std::vector<std::string>& table() const { return table_; }
    const CompanySelection& selection() const { return selection_; }
    bool sortByName() const { return sortByName_; }
    const std::string& startCompany() const { return startCompany_; }

private:
    void fillCompanyList();
    // Shows the selection, hands the company in use to the session and tells who listens when the
    // offer changed. When `reloadWhenChanged` and the company in use changed, the lists empty and
    // the shown tree is asked for again, so that the tree never shows another company than the
    // requests carry.
    void publish(bool reloadWhenChanged);
    void show();
    std::string chosenCompany() const;

    net::CommandSender& sender_;
    core::Host& host_;
    session::Session& session_;
    CompanySelectorView* view_ = nullptr;
    std::vector<std::function<void(bool)>> offeredListeners_;
    PreferenceSaver saver_;

    std::vector<std::string> table_;
    CompanySelection selection_;
    bool answered_ = false; // a company list arrived since the last logoff
    bool sortByName_ = false;
    bool offered_ = false; // as last told to the listeners
    std::string startCompany_;
};

} // namespace rr::companies
