/*
 * Builds the "print local" dialog and drives one print run. prepare fills the page chooser from
 * the viewed report. btnPrintClick reads the choice, asks for a printer through choosePrinter,
 * then either calls its start closure at once or hands that closure to pageFetch so that missing
 * pages are loaded first. printLocal passes an Order to the LocalPrintRun, whose pageDrawn signal
 * moves the progress strip and counter, and whose ended signal calls runEnded to restore the
 * buttons and accept the dialog. Cancel and close both cancel the fetch and stop the run;
 * cancelled_ and closedDuringRun_ record which one happened, but only while a run is live.
 */
#include "ui/localprint/TFormPrintLocal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/localprint/PageChoiceBox.h"
#include "ui/localprint/PageFetch.h"
#include "ui/localprint/PageRunLayout.h"
#include "ui/localprint/ProgressStrip.h"

namespace rr::ui {

TFormPrintLocal::TFormPrintLocal(QWidget* parent) : QDialog(parent) {
    setObjectName("TFormPrintLocal");
    PageRunLayout layout(*this, "print local", "print local");
    Label1 = layout.reportName();
    pages = new PageChoiceBox(this);
    layout.column().addWidget(pages);

    btnPrint = layout.button("btnPrint", "print");
    btnCancel = layout.button("btnCancel", "cancel");
    btnClose = layout.button("btnClose", "close");
    // Cancel stays disabled until a fetch or a run gives it something to stop.
    btnCancel->setEnabled(false);
    lblLocalPrinter = new QLabel(this);
    lblLocalPrinter->setObjectName("lblLocalPrinter");
    // Never shown: it only holds the last printer name, which setLastPrinter sets, btnPrintClick
    // preselects and printLocal saves.
    lblLocalPrinter->hide();
    Label3 = layout.pageCounter(lblLocalPrinter);
    imgProgressBar = layout.progressStrip(448);
    // The fetch reports its progress through the same strip and counter label as the run.
    pageFetch = std::make_unique<PageFetch>(*this, *imgProgressBar, *Label3);
    // Reads showMessage when called, not when built, so the default set below or a test's
    // replacement is the one used.
    pageFetch->showMessage = [this](const QString& text) {
        if (showMessage) showMessage(text);
    };
    // Undoes the button state that btnPrintClick sets when a fetch is running.
    pageFetch->ended = [this] {
        btnPrint->setEnabled(true);
        btnCancel->setEnabled(false);
    };

    // Default chooser: the modal system print dialog working on the printer passed in.
    choosePrinter = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    showMessage = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    run = new localprint::LocalPrintRun(this);
    connect(run, &localprint::LocalPrintRun::pageDrawn, this, &TFormPrintLocal::pageDrawn);
    connect(run, &localprint::LocalPrintRun::message, this,
            [this](const QString& text) { showMessage(text); });
    connect(run, &localprint::LocalPrintRun::ended, this, &TFormPrintLocal::runEnded);
    connect(btnPrint, &QPushButton::clicked, this, &TFormPrintLocal::btnPrintClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFormPrintLocal::btnCancelClick);
    connect(btnClose, &QPushButton::clicked, this, &TFormPrintLocal::btnCloseClick);
}

TFormPrintLocal::~TFormPrintLocal() = default;

void TFormPrintLocal::setLastPrinter(const QString& name) {
    lblLocalPrinter->setText(name);
}

void TFormPrintLocal::prepare(const localprint::LocalPrinting::ViewedReport& report) {
    report_ = report;
    btnPrint->setEnabled(true);
    btnCancel->setEnabled(false);
    btnClose->setEnabled(true);
    Label1->setText(QString::fromStdString(report.name));
    pages->show(localprint::PageSelection::prefill(report.pageCount, report.markedPages), report.stripeMode);
    Label3->clear();
    imgProgressBar->hide();
}

void TFormPrintLocal::btnPrintClick() {
    // A second click during a fetch or run is ignored, as is a click before prepare gave a report
    // store.
    if (run->running() || pageFetch->running() || report_.store == nullptr) return;
    localprint::PageSelection selection;
    QString notANumber;
    // A field holding no number is reported through notANumber, and then nothing is printed.
    const std::vector<int> chosen = pages->choose(report_.pageCount, selection, notANumber);
    if (!notANumber.isEmpty()) {
        showMessage(notANumber);
        return;
    }
    // No page chosen: nothing to print, no printer document.
    if (chosen.empty()) return;

    // Shared because the start closure may run only after a fetch, long after this function
    // returns, and the run takes the printer from it.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    // An empty name leaves the printer QPrinter picks by default.
    if (!lblLocalPrinter->text().isEmpty()) printer->setPrinterName(lblLocalPrinter->text());
    // Only "P" gives portrait; any other value gives landscape.
    const bool portrait = report_.orientation == "P";
    printer->setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    printer->setPageSize(QPageSize(QPageSize::A4));
    if (!choosePrinter || !choosePrinter(*printer)) return; // the window stays open
    // The name confirmed in the dialog becomes the preselection for the next click and is what
    // printLocal saves.
    lblLocalPrinter->setText(printer->printerName());
    const bool listMode = selection.listMode;
    // Copies chosen and listMode so that the closure stays valid after this call ends.
    auto start = [this, printer, chosen, listMode] { printLocal(printer, chosen, listMode); };
    // Pages the viewer has not loaded would print blank: they are fetched first.
    if (!pageFetch->ready(chosen, report_.pagesLoaded, start)) {
        if (pageFetch->running()) {
            btnPrint->setEnabled(false);
            btnCancel->setEnabled(true);
        }
        return;
    }
    start();
}

void TFormPrintLocal::printLocal(std::shared_ptr<QPrinter> printer, const std::vector<int>& chosen,
                                 bool listMode) {
    // Cleared per run, so lastRunCancelled speaks only of the latest run.
    cancelled_ = false;
    btnCancel->setEnabled(true);
    btnClose->setEnabled(false);
    btnPrint->setEnabled(false);
    imgProgressBar->start();
    // The printer chosen goes into the profile.
    if (saveLastPrinter) saveLastPrinter(lblLocalPrinter->text().toStdString());
    localprint::LocalPrintRun::Order order;
    order.report = report_;
    order.pages = chosen;
    order.listMode = listMode;
    order.withBackground = pages->withBackground();
    order.title = Label1->text();
    run->start(std::move(printer), std::move(order));
}

// k of n goes to the strip. repaint paints the counter at once, without waiting for the event
// loop.
void TFormPrintLocal::pageDrawn(int k, int n, int counter) {
    imgProgressBar->advance(k, n);
    Label3->setText(QString::number(counter));
    Label3->repaint();
}

void TFormPrintLocal::runEnded() {
    btnCancel->setEnabled(false);
    btnClose->setEnabled(true);
    btnPrint->setEnabled(true);
    // A run stopped by closing the window leaves it closed (it may be open again for the next run).
    if (!closedDuringRun_) accept();
    // Cleared so that a later run ends with accept again.
    closedDuringRun_ = false;
}

void TFormPrintLocal::btnCancelClick() {
    // Cancel covers both phases: the fetch of pages and the run itself.
    pageFetch->cancel();
    // The run stops at the next page and its spool file is dropped: nothing reaches the printer.
    if (run->running()) cancelled_ = true;
    run->stop();
    // Close comes back at once, before runEnded arrives.
    btnClose->setEnabled(true);
}

void TFormPrintLocal::btnCloseClick() {
    reject();
}

void TFormPrintLocal::reject() {
    // Closing the window ends a run at the next page, or the fetch of its pages.
    pageFetch->cancel();
    // Makes runEnded skip accept(), so a dialog closed mid-run keeps its rejected result.
    if (run->running()) closedDuringRun_ = true;
    run->stop();
    QDialog::reject();
}

} // namespace rr::ui
