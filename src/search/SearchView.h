// What the search page shows besides its grid (the grid is a browse::ReportListView): the criteria
// the feature changes, a date that cannot be read, the questions and the messages that close by
// themselves. The feature pushes every change through this observer.
#pragma once

#include <string>
#include <string_view>

namespace rr::search {

enum class DateField { From, To };

class SearchView {
public:
    virtual ~SearchView() = default;
    // edtSrchFromDate and edtSrchToDate as the check left them.
    virtual void setDates(const std::string& from, const std::string& to) = 0;
    // cbBackgroundSearch.
    virtual void setBackground(bool on) = 0;
    // A date field holds no readable date (an empty message: the field is fine again).
    virtual void setDateError(DateField field, const std::string& message) = 0;
    // The search page becomes the active page.
    virtual void showSearchPage() = 0;
    // A yes/no question, shown without waiting for the answer (no nested event loop): the page hands
    // the answer to ReportSearch::questionAnswered. A question asked while one shows replaces it.
    virtual void ask(const std::string& question) = 0;
    // The question showing goes away unanswered (the reports were cleared).
    virtual void withdrawQuestion() = 0;
    // The period rule beside the date fields (an empty text: no note).
    virtual void setPeriodNote(const std::string& note) = 0;
    // An information message with one OK button; closeMessage closes it as if OK were pressed
    // (nothing when none is showing).
    virtual void showMessage(const std::string& text) = 0;
    virtual void closeMessage() = 0;
};

// Shows nothing: the feature's view until a page takes its place. Without a page the feature takes
// every question as answered with yes.
class NullSearchView final : public SearchView {
public:
    void setDates(const std::string&, const std::string&) override {}
    void setBackground(bool) override {}
    void setDateError(DateField, const std::string&) override {}
    void showSearchPage() override {}
    void ask(const std::string&) override {}
    void withdrawQuestion() override {}
    void setPeriodNote(const std::string&) override {}
    void showMessage(const std::string&) override {}
    void closeMessage() override {}
};

} // namespace rr::search
