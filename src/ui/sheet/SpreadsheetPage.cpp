/*
 * Puts the spreadsheet feature on a tab of the main window and keeps its widgets in step with what
 * the feature pushes. install() registers a page factory with the host and makes
 * LaterSpreadsheetPage the feature's view, which records visibility, order number and task. When
 * the page is made, those values are replayed and the page makes itself the view. The page shows
 * the table through SheetTableModel in the grid, or as plain text in synCSV. It forwards the radio
 * buttons and buttons to the feature, which answers through setSpreadsheetShown, tableReset,
 * textAppended and the other view calls.
 */
#include "ui/sheet/SpreadsheetPage.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <string>

#include "sheet/Spreadsheet.h"
#include "ui/ColumnFitter.h"
#include "ui/PageHost.h"
#include "ui/TForm1.h"
#include "ui/TFormWait.h"
#include "ui/sheet/SheetTableModel.h"

namespace rr::ui {

namespace {

// Both the page's object name and its key with the host, so the factory's page and made() find the
// same entry.
const QString kPageName = QStringLiteral("tsSpreadsheet");

// The spreadsheet's view until its page is first needed: the tab shows only with a converted report,
// and what the grid and the text show the page takes from the spreadsheet when it is made (it makes
// itself the spreadsheet's view then). The busy cursor and a saved file make the page at once.
class LaterSpreadsheetPage final : public QObject, public sheet::SpreadsheetView {
public:
    LaterSpreadsheetPage(PageHost& host, QObject* parent) : QObject(parent), host_(host) {}

    // What the page is told when it is made.
    void tellMade(SpreadsheetPage& page) const {
        // The feature does not repeat these calls, so the new page is given the values recorded so
        // far.
        page.setPageVisible(visible_);
        page.setOrderNr(orderNr_);
        page.setTaskName(task_);
    }

    void setPageVisible(bool visible) override {
        visible_ = visible;
        // No page exists yet, so the tab is shown or hidden through the host by name.
        host_.setTabVisible(kPageName, visible);
    }
    // The page reads grid and text from the feature itself when it is made, so these pushes can be
    // dropped here.
    void tableReset() override {}
    void rowsAppended() override {}
    void textCleared() override {}
    void textAppended(std::string_view) override {}
    void setSpreadsheetShown(bool) override {}
    void setOrderNr(std::string_view orderNr) override { orderNr_ = orderNr; }
    void setTaskName(std::string_view task) override { task_ = task; }
    void setBusy(bool busy) override {
        // Only the page sets the wait cursor, so busy=false before the page exists has nothing to
        // undo and does not make it.
        if (busy) made().setBusy(busy);
    }
    void fileSaved(std::string_view line) override { made().fileSaved(line); }

private:
    // The cast holds because the factory registered under kPageName in install() makes a
    // SpreadsheetPage.
    SpreadsheetPage& made() { return *static_cast<SpreadsheetPage*>(host_.page(kPageName)); }

    PageHost& host_;
    bool visible_ = false;
    std::string orderNr_;
    std::string task_;
};

} // namespace

void SpreadsheetPage::install(PageHost& host, sheet::Spreadsheet& sheet) {
    sheet.setWaitView(&host.wait());
    // Owned by the window; the factory keeps this raw pointer and captures host and sheet by
    // reference, so all three must outlive any call of the factory.
    auto* later = new LaterSpreadsheetPage(host, &host.window());
    host.addPage(kPageName, QStringLiteral("Regneark"), [&host, &sheet, later] {
        auto* page = new SpreadsheetPage(sheet, host.featuresLive());
        later->tellMade(*page);
        return page;
    });
    // The tab starts hidden until the feature calls setPageVisible(true).
    later->setPageVisible(false);
    sheet.setView(later);
}

SpreadsheetPage::SpreadsheetPage(sheet::Spreadsheet& sheet, std::shared_ptr<const bool> sheetLive,
                                 QWidget* parent)
    : QWidget(parent), sheet_(sheet), sheetLive_(std::move(sheetLive)) {
    setObjectName(kPageName);
    rbSpreadsheet_ = new QRadioButton("spreadsheet", this);
    rbSpreadsheet_->setObjectName("rbSpreadsheet");
    rbSpreadsheet_->setChecked(true);
    rbCSV_ = new QRadioButton("text", this);
    rbCSV_->setObjectName("rbCSV");
    btnSaveCsv_ = new QPushButton("Lagre som ...", this);
    btnSaveCsv_->setObjectName("btnSaveCsv");
    btnShowInExcel_ = new QPushButton(QString::fromUtf8("\u00c5pne i regneark"), this);
    btnShowInExcel_->setObjectName("btnShowInExcel");
    lblCsvOrdernr_ = new QLabel(this);
    lblCsvOrdernr_->setObjectName("lblCsvOrdernr");
    lblCsvOrdernr_->hide();
    lblCsvTask_ = new QLabel(this);
    lblCsvTask_->setObjectName("lblCsvTask");
    lblCsvTask_->hide();
    lblSaved_ = new QLabel(this);
    lblSaved_->setObjectName("lblSaved");
    lblSaved_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* bar = new QHBoxLayout;
    bar->addWidget(rbSpreadsheet_);
    bar->addWidget(rbCSV_);
    bar->addStretch(1);
    bar->addWidget(lblSaved_);
    bar->addWidget(btnSaveCsv_);
    bar->addWidget(btnShowInExcel_);

    // The model holds a reference to the feature's table, so the table must outlive this page.
    model_ = new SheetTableModel(sheet_.table(), this);
    worksheet1_ = new QTableView;
    worksheet1_->setObjectName("worksheet1");
    worksheet1_->setModel(model_);
    worksheet1_->setWordWrap(false);
    // A fixed row height taken from the font spares the header measuring each row, which matters
    // with many rows.
    worksheet1_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    worksheet1_->verticalHeader()->setDefaultSectionSize(worksheet1_->fontMetrics().height() + 6);
    new ColumnFitter(worksheet1_); // every column as wide as its title and cells
    sWorkbookTabControl1_ = new QTabWidget(this);
    sWorkbookTabControl1_->setObjectName("sWorkbookTabControl1");
    sWorkbookTabControl1_->setTabPosition(QTabWidget::South);
    sWorkbookTabControl1_->addTab(worksheet1_, "worksheet1");

    synCSV_ = new QPlainTextEdit(this);
    synCSV_->setObjectName("synCSV");
    synCSV_->setReadOnly(true);
    synCSV_->setUndoRedoEnabled(false);
    synCSV_->setLineWrapMode(QPlainTextEdit::NoWrap);
    synCSV_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The grid is shown first, matching rbSpreadsheet being checked; setSpreadsheetShown switches
    // the two.
    synCSV_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(sWorkbookTabControl1_, 1);
    layout->addWidget(synCSV_, 1);

    // A switch fires toggled on both buttons, one with true and one with false, so the feature
    // hears both sides.
    connect(rbSpreadsheet_, &QRadioButton::toggled, this, [this](bool on) { sheet_.chooseGridView(on); });
    connect(rbCSV_, &QRadioButton::toggled, this, [this](bool on) { sheet_.chooseTextView(on); });
    connect(btnSaveCsv_, &QPushButton::clicked, this, [this] { btnSaveCsvClick(); });
    connect(btnShowInExcel_, &QPushButton::clicked, this, [this] { sheet_.openInSpreadsheetProgram(); });
    // Takes over as the feature's view, replacing LaterSpreadsheetPage when the page comes from
    // install().
    sheet_.setView(this);
}

SpreadsheetPage::~SpreadsheetPage() {
    // The shared flag is false when the feature was destroyed first, and then it must not be
    // touched.
    if (*sheetLive_) sheet_.setView(nullptr);
    // Qt's override cursors stack, so a page destroyed while busy pops the one it pushed.
    if (busy_) QApplication::restoreOverrideCursor();
}

void SpreadsheetPage::btnSaveCsvClick() {
    QStringList filters;
    for (std::string_view f : sheet::Spreadsheet::kSaveFilters)
        filters << QString::fromUtf8(f.data(), static_cast<qsizetype>(f.size()));
    // The dialog starts on the first filter and writes the user's choice back into selected.
    QString selected = filters.front();
    // The report's name in the Documents folder, which is made when it is missing.
    QDir(QDir::homePath()).mkpath("Documents");
    const QString offered =
        QString::fromStdString(sheet_.defaultSaveName(QDir::homePath().toStdString()).string());
    const QString file =
        QFileDialog::getSaveFileName(this, "Lagre som", offered, filters.join(";;"), &selected);
    // An empty name means the dialog was cancelled, so nothing is saved.
    if (file.isEmpty()) return;
    // indexOf is 0-based and saveAs takes a 1-based filter: the second filter becomes 2.
    saveAs(file, static_cast<int>(filters.indexOf(selected)) + 1);
}

bool SpreadsheetPage::saveAs(const QString& file, int filterIndex) {
    // The format follows the typed extension, else the filter (Spreadsheet::saveTarget).
    return sheet_.saveAs(file.toStdString(), filterIndex);
}

// ---------------------------------------------------------------------------------------------
// sheet::SpreadsheetView

void SpreadsheetPage::applyPageVisible() {
    // A tab page sits in the tab widget's internal stack, so its direct parent is not the
    // QTabWidget; the walk stops at the first tab widget found.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            const int i = tabs->indexOf(this);
            if (i >= 0) tabs->setTabVisible(i, pageVisible_);
            return;
        }
    }
}

bool SpreadsheetPage::event(QEvent* e) {
    const bool r = QWidget::event(e);
    // Installed in the main window's tab control: the tab shows only with a converted report.
    // The tab exists only once the tab control has finished inserting the page.
    if (e->type() == QEvent::ParentChange)
        QMetaObject::invokeMethod(
            this, [this] { applyPageVisible(); }, Qt::QueuedConnection);
    return r;
}

void SpreadsheetPage::setPageVisible(bool visible) {
    pageVisible_ = visible;
    applyPageVisible();
}

void SpreadsheetPage::tableReset() {
    model_->reset();
}

void SpreadsheetPage::rowsAppended() {
    model_->appended();
}

void SpreadsheetPage::textCleared() {
    synCSV_->clear();
}

void SpreadsheetPage::textAppended(std::string_view lines) {
    // appendPlainText starts a new paragraph and ends none, so one trailing newline is dropped:
    // "a;b\nc;d\n" goes in as "a;b\nc;d", with no empty last line. Empty input adds nothing.
    if (lines.empty()) return;
    if (lines.back() == '\n') lines.remove_suffix(1);
    // One block of text at a time: a whole report goes in at once, not line by line.
    synCSV_->appendPlainText(QString::fromUtf8(lines.data(), static_cast<qsizetype>(lines.size())));
}

void SpreadsheetPage::setSpreadsheetShown(bool spreadsheet) {
    sWorkbookTabControl1_->setVisible(spreadsheet);
    synCSV_->setVisible(!spreadsheet);
    // Only the chosen button is set; auto-exclusivity among the page's radio buttons unchecks the
    // other.
    QRadioButton* rb = spreadsheet ? rbSpreadsheet_ : rbCSV_;
    if (!rb->isChecked()) {
        // The blocker keeps this push from firing toggled and sending the choice back to the
        // feature.
        const QSignalBlocker block(rb);
        rb->setChecked(true);
    }
}

void SpreadsheetPage::setOrderNr(std::string_view orderNr) {
    lblCsvOrdernr_->setText(QString::fromUtf8(orderNr.data(), static_cast<qsizetype>(orderNr.size())));
}

void SpreadsheetPage::setTaskName(std::string_view task) {
    lblCsvTask_->setText(QString::fromUtf8(task.data(), static_cast<qsizetype>(task.size())));
}

void SpreadsheetPage::fileSaved(std::string_view line) {
    lblSaved_->setText(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
}

void SpreadsheetPage::setBusy(bool busy) {
    // Repeats are ignored, so each setOverrideCursor is matched by exactly one
    // restoreOverrideCursor.
    if (busy == busy_) return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace rr::ui
