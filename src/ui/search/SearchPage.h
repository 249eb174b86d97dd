#pragma once

#include <QPointer>
#include <QWidget>

#include "browse/ReportListView.h"
#include "search/ReportSearch.h"
#include "search/SearchView.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;

namespace rr::ui {

class ReportGridControl;
class ReportTableModel;

// The search page tsSearch: the criteria (folder, report, section, the period with its calendar
// dialogs, the search text), "search in bakground", the search button and the search grid
// sgReportsSearch. It hands typing and clicks to the search feature and shows what the feature
// pushes; it builds no payload.
class SearchPage final : public QWidget, public browse::ReportListView, public search::SearchView {
    Q_OBJECT
public:
    explicit SearchPage(search::ReportSearch& search, QWidget* parent = nullptr);
    ~SearchPage() override;

    // Builds the page, binds it and the wait overlay to the feature and puts it in place of the
    // window's tab sheet tsSearch.
    template <typename Window>
    static void install(Window& window, search::ReportSearch& search, browse::WaitView* wait) {
        search.setWaitView(wait);
        window.installPage(new SearchPage(search));
        addTemplateLabels(window);
    }
    // The main window's hidden template labels of the search's messages.
    static void addTemplateLabels(QWidget& window);

    ReportGridControl* grid() const { return grid_; }

    // browse::ReportListView
    void listAboutToReset() override;
    void listReset() override;
    void rowsAboutToBeAppended(std::size_t first, std::size_t count) override;
    void rowsAppended() override;
    void setGridEnabled(bool enabled) override;
    void setInfoEnabled(bool) override {}

    // search::SearchView
    void setDates(const std::string& from, const std::string& to) override;
    void setBackground(bool on) override;
    void setDateError(search::DateField field, const std::string& message) override;
    void showSearchPage() override;
    bool ask(const std::string& question) override;
    void showMessage(const std::string& text) override;
    void closeMessage() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseDate(search::DateField field);
    void criteriaToFeature();
    void showSortIndicator();

    search::ReportSearch& search_;
    QLineEdit* edtSrchFolder_;
    QLineEdit* edtSrchReport_;
    QLineEdit* edtSrchDesc_;
    QLineEdit* edtSrchSection_;
    QLineEdit* edtSrchFromDate_;
    QLineEdit* edtSrchToDate_;
    QLineEdit* edtSrchString_;
    QLabel* lblSrchDateError_;
    QCheckBox* cbBackgroundSearch_;
    QPushButton* btnSearchReports_;
    ReportTableModel* gridModel_;
    ReportGridControl* grid_;
    QPointer<QMessageBox> msgDlg_;
    QString fromError_, toError_;
};

} // namespace rr::ui
