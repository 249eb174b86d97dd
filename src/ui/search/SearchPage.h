#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "search/ReportSearch.h"
#include "search/SearchView.h"
#include "ui/browse/ReportGridView.h"

class QCalendarWidget;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QToolButton;

namespace rr::ui {

class PageHost;

class ReportGridControl;
class ReportTableModel;

// The search page tsSearch: the criteria (folder, report, section, the period with its drop-down
// calendars, the search text), "search in bakground", the search button and the search grid
// sgReportsSearch. It hands typing and clicks to the search feature and shows what the feature
// pushes; it builds no payload. Nothing here waits in a nested event loop: the calendars drop down
// over the page while the date field keeps the keyboard, and the question about a background
// result is a window of its own whose answer comes back to the feature.
class SearchPage final : public QWidget, public search::SearchView {
    Q_OBJECT
public:
    explicit SearchPage(search::ReportSearch& search, QWidget* parent = nullptr);
    ~SearchPage() override;

    // Binds the wait overlay to the feature, adds its tab tsSearch (the page made when first shown or
    // when the search first pushes into it) and the window's template labels.
    static void install(PageHost& host, search::ReportSearch& search);
    // The main window's hidden template labels of the search's messages.
    static void addTemplateLabels(QWidget& window);

    ReportGridControl* grid() const { return grid_; }
    // What the search's report list pushes.
    browse::ReportListView& listView() { return *gridView_; }

    // search::SearchView
    void setDates(const std::string& from, const std::string& to) override;
    void setBackground(bool on) override;
    void setDateError(search::DateField field, const std::string& message) override;
    void showSearchPage() override;
    void ask(const std::string& question) override;
    void withdrawQuestion() override;
    void setPeriodNote(const std::string& note) override;
    void showMessage(const std::string& text) override;
    void closeMessage() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Drops the field's calendar down below it (or folds it away when it shows).
    void dropCalendar(search::DateField field);
    void foldCalendars();
    bool calendarShown(search::DateField field) const;
    QCalendarWidget* makeCalendar(search::DateField field);
    void dateChosen(search::DateField field, const QDate& date);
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
    QLabel* lblSrchPeriodNote_;
    QToolButton* btnSrchFromDate_;
    QToolButton* btnSrchToDate_;
    QCalendarWidget* calendarFrom_ = nullptr; // CalendarDialog2, made when it first drops down
    QCalendarWidget* calendarTo_ = nullptr;   // CalendarDialog3
    QCheckBox* cbBackgroundSearch_;
    QPushButton* btnSearchReports_;
    ReportTableModel* gridModel_;
    ReportGridControl* grid_;
    std::unique_ptr<ReportGridView> gridView_; // what the search pushes of its list
    QPointer<QMessageBox> msgDlg_;
    QPointer<QMessageBox> question_;
    QString fromError_, toError_;
};

} // namespace rr::ui
