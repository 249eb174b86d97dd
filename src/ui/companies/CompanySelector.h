// The company selector in the main window's header: the label lblCompany ("Firma:"), the
// drop-down cbCompanyList and the sort choice gbCLsort with rbCLSortNr ("Nr") and rbCLsortName
// ("Name"). It shows what the company list pushes and hands choices back; it builds no payload.
#pragma once

#include <QWidget>

#include "companies/CompanyList.h"
#include "companies/CompanySelectorView.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace rr::ui {

class PageHost;

class CompanySelector final : public QWidget, public companies::CompanySelectorView {
    Q_OBJECT
public:
    CompanySelector(companies::CompanyList& list, QWidget* parent = nullptr);
    ~CompanySelector() override;

    // Builds the selector into the window's header.
    static void install(PageHost& host, companies::CompanyList& list);

    // companies::CompanySelectorView
    void showSelector(const std::vector<std::string>& items, int selected) override;
    void hideSelector() override;
    void setSortChoice(bool byName) override;

private:
    companies::CompanyList& list_;
    QLabel* lblCompany_;
    QComboBox* cbCompanyList_;
    QGroupBox* gbCLsort_;
    QRadioButton* rbCLSortNr_;
    QRadioButton* rbCLsortName_;
};

} // namespace rr::ui
