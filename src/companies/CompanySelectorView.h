// What the main window's header shows of the company selector: cbCompanyList with its label
// lblCompany and the sort choice gbCLsort (rbCLSortNr, rbCLsortName).
#pragma once

#include <string>
#include <vector>

namespace rr::companies {

class CompanySelectorView {
public:
    virtual ~CompanySelectorView() = default;
    // Shows the selector with these items (UTF-8) and item `selected` chosen, the sort choice and
    // the label. Changes nothing back in the feature.
    virtual void showSelector(const std::vector<std::string>& items, int selected) = 0;
    // Empties and hides the selector, the sort choice and the label.
    virtual void hideSelector() = 0;
    // Checks rbCLsortName (true) or rbCLSortNr without calling their change handlers back.
    virtual void setSortChoice(bool byName) = 0;
};

} // namespace rr::companies
