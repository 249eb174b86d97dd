#include "ui/search/SearchPage.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "browse/ReportTable.h"
#include "search/ReportSearch.h"
#include "search/SearchPeriod.h"
#include "ui/ColumnFitter.h"
#include "ui/PageHost.h"
#include "ui/QtText.h"
#include "ui/TForm1.h"
#include "ui/TFormWait.h"
#include "ui/browse/ReportGridControl.h"
#include "ui/browse/ReportIconDelegate.h"
#include "ui/browse/ReportTableModel.h"

namespace rr::ui {

using browse::ReportTable;
using search::DateField;
using search::ReportSearch;

namespace {

// The ReportSearch limits come in as size_t and are cast to int, the type QLineEdit::setMaxLength
// takes.
QLineEdit* edit(QWidget* parent, const char* name, std::size_t maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(static_cast<int>(maxLength));
    return e;
}

// A calendar that drops down over the page below its date field. It never takes the keyboard:
// typing goes on into the field while it shows.
QCalendarWidget* dropDownCalendar(QWidget* page, const char* name) {
    auto* c = new QCalendarWidget(page);
    c->setObjectName(name);
    c->setFirstDayOfWeek(Qt::Monday);
    c->setAutoFillBackground(true);
    // Qt::Widget keeps it a plain child drawn inside the page rather than a window of its own, so
    // it can cover the fields below the date row.
    c->setWindowFlags(Qt::Widget);
    c->setFocusPolicy(Qt::NoFocus);
    // The month buttons and the day view would otherwise take focus when clicked; that would pull
    // the keyboard away from the date field and fire its FocusOut.
    for (QWidget* w : c->findChildren<QWidget*>())
        w->setFocusPolicy(Qt::NoFocus);
    // Starts hidden; dropCalendar sizes, places and shows it.
    c->hide();
    return c;
}

QToolButton* dropDownButton(QWidget* page, const char* name) {
    auto* b = new QToolButton(page);
    b->setObjectName(name);
    b->setArrowType(Qt::DownArrow);
    // Without focus, a click on the button does not take focus from the date field. The field's
    // FocusOut therefore does not fold the calendar before the click toggles it.
    b->setFocusPolicy(Qt::NoFocus);
    // F4 is the same key that eventFilter turns into dropCalendar for the field.
    b->setToolTip("F4");
    return b;
}

} // namespace

namespace {

// The search page while it is not made: the dates and the background switch stay with the search
// (the page reads them when made); everything else makes the page and goes on to it.
class LaterSearchPage final : public QObject, public search::SearchView {
public:
    // Owned by the main window, so it lives as long as the window; host_ is only used to look the
    // page up.
    LaterSearchPage(PageHost& host, QObject* owner) : QObject(owner), host_(host) {}

    // Nothing to show yet, so both pushes are dropped.
    void setDates(const std::string&, const std::string&) override {}
    void setBackground(bool) override {}
    // Each forwarding override goes through made() and then hands the same arguments to the real
    // page.
    void setDateError(search::DateField field, const std::string& message) override {
        made().setDateError(field, message);
    }
    void showSearchPage() override { made().showSearchPage(); }
    void ask(const std::string& question) override { made().ask(question); }
    void withdrawQuestion() override { made().withdrawQuestion(); }
    void setPeriodNote(const std::string& note) override { made().setPeriodNote(note); }
    void showMessage(const std::string& text) override { made().showMessage(text); }
    void closeMessage() override { made().closeMessage(); }

    // The static_cast holds only because install registers a SearchPage under the name tsSearch.
    SearchPage& made() { return *static_cast<SearchPage*>(host_.page(QStringLiteral("tsSearch"))); }

private:
    PageHost& host_;
};

} // namespace

void SearchPage::install(PageHost& host, search::ReportSearch& search) {
    // The wait view is bound first, before any view exists, so the feature can show its wait
    // overlay even before the page is made.
    search.setWaitView(&host.wait());
    // Made when first shown, or when the search first pushes into it.
    auto* later = new LaterSearchPage(host, &host.window());
    // The list view is resolved through later->made() on every use, so list pushes also make the
    // page and then reach its grid view.
    search.setView(
        new LaterListView([later]() -> browse::ReportListView& { return later->made().listView(); },
                          &host.window()),
        later);
    // The factory captures search by reference, so the search must outlive the host's pages. The
    // page it makes registers itself with the feature in its constructor.
    host.addPage(QStringLiteral("tsSearch"), QString::fromUtf8("S\u00f8k"),
                 [&search] { return new SearchPage(search); });
    addTemplateLabels(host.window());
}

SearchPage::SearchPage(ReportSearch& search, QWidget* parent) : QWidget(parent), search_(search) {
    setObjectName("tsSearch");
    edtSrchFolder_ = edit(this, "edtSrchFolder", ReportSearch::kFolderMax);
    edtSrchReport_ = edit(this, "edtSrchReport", ReportSearch::kReportMax);
    edtSrchDesc_ = edit(this, "edtSrchDesc", ReportSearch::kDescriptionMax);
    // Hidden and not placed in the form; its text still goes to setCriteria as the description.
    edtSrchDesc_->hide();
    edtSrchSection_ = edit(this, "edtSrchSection", ReportSearch::kSectionMax);
    // Ten characters is exactly the length of dd.mm.yyyy.
    edtSrchFromDate_ = edit(this, "edtSrchFromDate", 10);
    edtSrchToDate_ = edit(this, "edtSrchToDate", 10);
    for (QLineEdit* e : {edtSrchFromDate_, edtSrchToDate_}) {
        e->setPlaceholderText("dd.mm.yyyy");
        e->setToolTip(QString::fromUtf8("dd.mm.yyyy \u2013 F4: kalender"));
        // Routes mouse presses, keys and focus loss on both date fields to eventFilter.
        e->installEventFilter(this);
    }
    btnSrchFromDate_ = dropDownButton(this, "btnSrchFromDate");
    btnSrchToDate_ = dropDownButton(this, "btnSrchToDate");
    lblSrchPeriodNote_ = new QLabel(this);
    lblSrchPeriodNote_->setObjectName("lblSrchPeriodNote");
    lblSrchPeriodNote_->setStyleSheet("color: #8a4b00;");
    lblSrchPeriodNote_->hide();
    edtSrchString_ = edit(this, "edtSrchString", ReportSearch::kTextMax);
    lblSrchDateError_ = new QLabel(this);
    lblSrchDateError_->setObjectName("lblSrchDateError");
    lblSrchDateError_->setStyleSheet("color: #c00000;");
    lblSrchDateError_->hide();
    cbBackgroundSearch_ = new QCheckBox("search in bakground", this);
    cbBackgroundSearch_->setObjectName("cbBackgroundSearch");
    btnSearchReports_ = new QPushButton(QString::fromUtf8("S\u00f8k"), this);
    btnSearchReports_->setObjectName("btnSearchReports");

    // The model reads search.table() directly, so rows and sort order are the feature's own.
    gridModel_ = new ReportTableModel(search.table(), this);
    grid_ = new ReportGridControl(this);
    grid_->setObjectName("sgReportsSearch");
    grid_->setModel(gridModel_);
    grid_->setItemDelegate(new ReportIconDelegate(grid_));
    grid_->setEnabled(false);
    QHeaderView* header = grid_->horizontalHeader();
    // 0: hidden; -1: the grid's default width.
    const int widths[ReportTable::kSearchColumns] = {32, 32, 32, 150, 300, 0, -1, 120, 0, 0, 0, 0, 80, 0};
    for (int c = 0; c < ReportTable::kSearchColumns; ++c) {
        if (widths[c] == 0)
            grid_->setColumnHidden(c, true);
        else if (widths[c] > 0)
            header->resizeSection(c, widths[c]);
    }
    // The three icon columns keep their width when the window is resized.
    for (int c : {ReportTable::ColPdf, ReportTable::ColSpreadsheet, ReportTable::ColViewer})
        header->setSectionResizeMode(c, QHeaderView::Fixed);
    // Folder, section, "Published" and the page count show whole; the report's name takes the rest.
    new ColumnFitter(grid_, ReportTable::SrchReport);

    auto* form = new QFormLayout();
    form->addRow("Mappe", edtSrchFolder_);
    form->addRow("Rapport", edtSrchReport_);
    form->addRow("Seksjon", edtSrchSection_);
    auto* dates = new QHBoxLayout();
    dates->setSpacing(2);
    dates->addWidget(edtSrchFromDate_);
    dates->addWidget(btnSrchFromDate_);
    dates->addSpacing(4);
    dates->addWidget(new QLabel(QString::fromUtf8("\u2013"), this));
    dates->addSpacing(4);
    dates->addWidget(edtSrchToDate_);
    dates->addWidget(btnSrchToDate_);
    dates->addSpacing(8);
    dates->addWidget(lblSrchPeriodNote_);
    dates->addStretch();
    form->addRow("Publisert", dates);
    form->addRow("", lblSrchDateError_);
    form->addRow("Tekst", edtSrchString_);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(cbBackgroundSearch_);
    buttons->addStretch();
    buttons->addWidget(btnSearchReports_);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    box->addLayout(form);
    box->addLayout(buttons);
    box->addWidget(grid_, 1);

    // textChanged fires on every keystroke and on setText too, whereas the date fields report only
    // when editing finishes.
    connect(edtSrchString_, &QLineEdit::textChanged, this,
            [this](const QString& t) { search_.edtSrchStringChange(t.toStdString()); });
    // editingFinished comes on Return or focus loss; criteriaToFeature covers a date still being
    // typed when the search starts.
    connect(edtSrchFromDate_, &QLineEdit::editingFinished, this,
            [this] { search_.setFromDate(edtSrchFromDate_->text().toStdString()); });
    connect(edtSrchToDate_, &QLineEdit::editingFinished, this,
            [this] { search_.setToDate(edtSrchToDate_->text().toStdString()); });
    connect(btnSrchFromDate_, &QToolButton::clicked, this, [this] { dropCalendar(DateField::From); });
    connect(btnSrchToDate_, &QToolButton::clicked, this, [this] { dropCalendar(DateField::To); });
    // The open calendar follows a date typed into its field.
    for (auto [e, field] :
         {std::pair{edtSrchFromDate_, DateField::From}, std::pair{edtSrchToDate_, DateField::To}})
        connect(e, &QLineEdit::textEdited, this, [this, field](const QString& text) {
            // The d.M.yyyy format takes one- or two-digit day and month; partial or invalid text
            // leaves the calendar's selection as it was.
            const QDate d = QDate::fromString(text.trimmed(), "d.M.yyyy");
            // Only a calendar that has been made is updated; one not yet made takes its date from
            // the field in dropCalendar.
            if (QCalendarWidget* c = field == DateField::From ? calendarFrom_ : calendarTo_; c && d.isValid())
                c->setSelectedDate(d);
        });
    // clicked rather than toggled, so setChecked from setBackground does not echo back to the
    // feature.
    connect(cbBackgroundSearch_, &QCheckBox::clicked, this, [this](bool on) { search_.setBackground(on); });
    connect(btnSearchReports_, &QPushButton::clicked, this, [this] {
        // The criteria go first so that startSearch works on what is on screen.
        criteriaToFeature();
        search_.startSearch();
    });
    connect(grid_, &QTableView::clicked, this,
            [this](const QModelIndex& i) { search_.selectCell(i.row() + 1, i.column()); });
    connect(grid_, &ReportGridControl::rowActivated, this,
            [this](int row) { search_.selectCell(row + 1, ReportTable::SrchReport); });
    // The feature does the sorting; the header indicator is redrawn through showSortIndicator,
    // which the grid view is given below.
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) { search_.sortByColumn(column); });

    gridView_ =
        std::make_unique<ReportGridView>(*gridModel_, *grid_, nullptr, [this] { showSortIndicator(); });
    search_.setView(gridView_.get(), this);
}

// Nothing to unbind: the client core and its features end before the window that holds the pages.
SearchPage::~SearchPage() = default;

// The dates are passed only when the field differs from what the feature holds. A date already
// sent on editingFinished is therefore not set and checked a second time.
void SearchPage::criteriaToFeature() {
    search_.setCriteria(edtSrchFolder_->text().toStdString(), edtSrchReport_->text().toStdString(),
                        edtSrchDesc_->text().toStdString(), edtSrchSection_->text().toStdString());
    // A date typed without leaving its field counts as well.
    if (edtSrchFromDate_->text().toStdString() != search_.fromDate())
        search_.setFromDate(edtSrchFromDate_->text().toStdString());
    if (edtSrchToDate_->text().toStdString() != search_.toDate())
        search_.setToDate(edtSrchToDate_->text().toStdString());
}

void SearchPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as a restored window; only a real
    // tab switch tells the feature that the page is showing.
    if (!event->spontaneous()) search_.tsSearchShow();
}

bool SearchPage::eventFilter(QObject* watched, QEvent* event) {
    // Only the two date fields are handled; every event still reaches QWidget::eventFilter unless
    // a branch returns true.
    const bool from = watched == edtSrchFromDate_;
    if (from || watched == edtSrchToDate_) {
        const DateField field = from ? DateField::From : DateField::To;
        const bool shown = calendarShown(field);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // The calendar drops down; the click still places the cursor for typing.
            if (!shown) dropCalendar(field);
            break;
        case QEvent::KeyPress: {
            const auto* k = static_cast<QKeyEvent*>(event);
            // F4 or Alt+Down toggles the calendar, because dropCalendar folds a shown one; the key
            // is consumed so the line edit never sees it.
            if (k->key() == Qt::Key_F4 || (k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier))) {
                dropCalendar(field);
                return true;
            }
            // Escape is consumed only when it folds something; otherwise it passes on as usual.
            if (k->key() == Qt::Key_Escape && shown) {
                foldCalendars();
                return true;
            }
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && shown)
                foldCalendars(); // the typed date counts (editingFinished)
            break;
        }
        case QEvent::FocusOut:
            // Clicks on the calendar take no focus, so choosing a day does not fold it through
            // this branch first.
            foldCalendars();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SearchPage::dropCalendar(DateField field) {
    QLineEdit* e = field == DateField::From ? edtSrchFromDate_ : edtSrchToDate_;
    // A second drop on the same field folds it, so the button and F4 work as toggles.
    if (calendarShown(field)) {
        foldCalendars();
        return;
    }
    // Folds the other field's calendar, so at most one shows at a time.
    foldCalendars();
    QCalendarWidget* calendar = makeCalendar(field);
    // readDate yields seconds only for text it accepts; formatDate turns them back into dd.MM.yyyy
    // for QDate. Unreadable text leaves the previous selection.
    if (const auto seconds = search::SearchPeriod::readDate(e->text().toStdString()))
        calendar->setSelectedDate(
            QDate::fromString(fromUtf8(search::SearchPeriod::formatDate(*seconds)), "dd.MM.yyyy"));
    calendar->resize(calendar->sizeHint());
    // Placed in page coordinates one pixel below the field's bottom edge, with the field's left
    // edge.
    calendar->move(e->mapTo(this, QPoint(0, e->height() + 1)));
    calendar->show();
    // Raised above sibling widgets that would otherwise paint over it.
    calendar->raise();
    // The keyboard stays with the field.
    e->setFocus(Qt::OtherFocusReason);
}

void SearchPage::foldCalendars() {
    for (QCalendarWidget* c : {calendarFrom_, calendarTo_})
        if (c) c->hide();
}

bool SearchPage::calendarShown(DateField field) const {
    const QCalendarWidget* c = field == DateField::From ? calendarFrom_ : calendarTo_;
    return c && c->isVisible();
}

QCalendarWidget* SearchPage::makeCalendar(DateField field) {
    // Made when it first drops down, not with the page at the program's start.
    QCalendarWidget*& c = field == DateField::From ? calendarFrom_ : calendarTo_;
    if (!c) {
        c = dropDownCalendar(this, field == DateField::From ? "CalendarDialog2" : "CalendarDialog3");
        // Only clicked is used, not selectionChanged, so the setSelectedDate calls that follow
        // typing never write back into the field.
        connect(c, &QCalendarWidget::clicked, this, [this, field](const QDate& d) { dateChosen(field, d); });
    }
    return c;
}

void SearchPage::dateChosen(DateField field, const QDate& date) {
    QLineEdit* e = field == DateField::From ? edtSrchFromDate_ : edtSrchToDate_;
    // setText raises no editingFinished, so the date is handed to the feature directly after the
    // field is filled.
    foldCalendars();
    const std::string text = date.toString("dd.MM.yyyy").toStdString();
    e->setText(fromUtf8(text));
    if (field == DateField::From)
        search_.setFromDate(text);
    else
        search_.setToDate(text);
}

void SearchPage::showSortIndicator() {
    QHeaderView* header = grid_->horizontalHeader();
    const ReportTable& t = search_.table();
    // The indicator shows only when sorting by the published column; the sort state is set either
    // way.
    header->setSortIndicatorShown(t.sortColumn() == t.publishedColumn());
    header->setSortIndicator(t.sortColumn(), t.descending() ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// ---------------------------------------------------------------------------------------------
// search::SearchView

void SearchPage::setDates(const std::string& from, const std::string& to) {
    edtSrchFromDate_->setText(fromUtf8(from));
    edtSrchToDate_->setText(fromUtf8(to));
}

void SearchPage::setBackground(bool on) {
    cbBackgroundSearch_->setChecked(on);
}

void SearchPage::setDateError(DateField field, const std::string& message) {
    QLineEdit* e = field == DateField::From ? edtSrchFromDate_ : edtSrchToDate_;
    (field == DateField::From ? fromError_ : toError_) = fromUtf8(message);
    e->setStyleSheet(message.empty() ? QString() : QStringLiteral("border: 1px solid #c00000;"));
    const QString text = !fromError_.isEmpty() ? fromError_ : toError_;
    lblSrchDateError_->setText(text);
    lblSrchDateError_->setVisible(!text.isEmpty());
}

void SearchPage::showSearchPage() {
    // The page sits inside the tab widget's internal stack, so its direct parent is not the
    // QTabWidget; the walk finds the first one above. Without one it does nothing.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            tabs->setCurrentWidget(this);
            return;
        }
}

void SearchPage::ask(const std::string& question) {
    // question_ is a QPointer and becomes null once the box deletes itself on close, which allows
    // a new box.
    if (question_) {
        // One question at a time: a newer result takes the place of the one asked about.
        question_->setText(fromUtf8(question));
        return;
    }
    question_ = new QMessageBox(QMessageBox::Question, "riRoridi", fromUtf8(question),
                                QMessageBox::Yes | QMessageBox::No, this);
    question_->setObjectName("msgQuestion");
    // Non-modal, so the page and the search go on while the question waits.
    question_->setWindowModality(Qt::NonModal);
    question_->setAttribute(Qt::WA_DeleteOnClose);
    connect(question_, &QMessageBox::finished, this,
            [this](int result) { search_.questionAnswered(result == QMessageBox::Yes); });
    question_->show();
}

void SearchPage::withdrawQuestion() {
    if (!question_) return;
    // Disconnected first, so that the finished signal raised by closing does not come back to the
    // feature as an answer.
    question_->disconnect(this);
    question_->close();
}

void SearchPage::setPeriodNote(const std::string& note) {
    lblSrchPeriodNote_->setText(fromUtf8(note));
    lblSrchPeriodNote_->setVisible(!note.empty());
}

void SearchPage::showMessage(const std::string& text) {
    // At most one message at a time: the old one is accepted and deletes itself.
    closeMessage();
    // Modal to the window, without holding up the connection behind it.
    msgDlg_ = new QMessageBox(QMessageBox::Information, "riRoridi", fromUtf8(text), QMessageBox::Ok, this);
    msgDlg_->setObjectName("msgDlg");
    msgDlg_->setAttribute(Qt::WA_DeleteOnClose);
    msgDlg_->open();
}

void SearchPage::closeMessage() {
    // The QPointer is null if the user already closed the box.
    if (msgDlg_) msgDlg_->accept();
}

// Adds hidden labels to the main window holding the search's message texts, found by their object
// names; they are never shown.
void SearchPage::addTemplateLabels(QWidget& window) {
    using S = search::ReportSearch;
    const std::pair<const char*, std::string_view> labels[] = {{"textSearch01", S::textSearch01},
                                                               {"textSearch02", S::textSearch02},
                                                               {"textSearch03", S::textSearch03},
                                                               {"textSearchMsg01", S::textSearchMsg01},
                                                               {"textSearchMsg02", S::textSearchMsg02}};
    for (const auto& [name, text] : labels) {
        auto* l = new QLabel(fromUtf8(text), &window);
        l->setObjectName(name);
        l->hide();
    }
}

} // namespace rr::ui
