#include "ui/localprint/TFormPrintLocal.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <cmath>

#include "common/Charset.h"
#include "ui/localprint/PageChoiceBox.h"
#include "ui/localprint/PageFetch.h"
#include "ui/localprint/PageRunLayout.h"
#include "ui/localprint/PrintSpool.h"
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
    btnCancel->setEnabled(false);
    lblLocalPrinter = new QLabel(this);
    lblLocalPrinter->setObjectName("lblLocalPrinter");
    lblLocalPrinter->hide();
    Label3 = layout.pageCounter(lblLocalPrinter);
    imgProgressBar = layout.progressStrip(448);
    pageFetch = std::make_unique<PageFetch>(*this, *imgProgressBar, *Label3);
    pageFetch->showMessage = [this](const QString& text) {
        if (showMessage) showMessage(text);
    };
    pageFetch->ended = [this] {
        btnPrint->setEnabled(true);
        btnCancel->setEnabled(false);
    };

    choosePrinter = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    showMessage = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    deliver = &PrintSpool::deliver;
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
    printRunning_ = false;
    pages->show(localprint::PageSelection::prefill(report.pageCount, report.markedPages), report.stripeMode);
    Label3->clear();
    imgProgressBar->hide();
}

void TFormPrintLocal::btnPrintClick() {
    if (printRunning_ || pageFetch->running() || report_.store == nullptr) return;
    localprint::PageSelection selection;
    QString notANumber;
    const std::vector<int> chosen = pages->choose(report_.pageCount, selection, notANumber);
    if (!notANumber.isEmpty()) {
        showMessage(notANumber);
        return;
    }
    // No page chosen: nothing to print, no printer document.
    if (chosen.empty()) return;

    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    if (!lblLocalPrinter->text().isEmpty()) printer->setPrinterName(lblLocalPrinter->text());
    const bool portrait = report_.orientation == "P";
    printer->setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    printer->setPageSize(QPageSize(QPageSize::A4));
    if (!choosePrinter || !choosePrinter(*printer)) return; // the window stays open
    lblLocalPrinter->setText(printer->printerName());
    const bool listMode = selection.listMode;
    auto run = [this, printer, chosen, listMode] {
        printRunning_ = true;
        printLocal(*printer, chosen, listMode);
        accept();
    };
    // Pages the viewer has not loaded would print blank: they are fetched first.
    if (!pageFetch->ready(chosen, report_.pagesLoaded, run)) {
        if (pageFetch->running()) {
            btnPrint->setEnabled(false);
            btnCancel->setEnabled(true);
        }
        return;
    }
    run();
}

void TFormPrintLocal::printLocal(QPrinter& printer, const std::vector<int>& chosen, bool listMode) {
    printRunning_ = true;
    cancelled_ = false;
    firstPage_ = true;
    btnCancel->setEnabled(true);
    btnClose->setEnabled(false);
    btnPrint->setEnabled(false);
    imgProgressBar->start();

    // PreparePrint: the printer chosen goes into the profile; the page format follows the report.
    if (saveLastPrinter) saveLastPrinter(lblLocalPrinter->text().toStdString());
    const bool portrait = report_.orientation == "P";
    linesPerPage_ = portrait ? kPortraitLines : kLandscapeLines;
    charsPerLine_ = portrait ? kPortraitChars : kLandscapeChars;
    printer.setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    printer.setDocName("riRoridi - " + Label1->text());
    printer.setPageSize(QPageSize(QPageSize::A4));
    withBackground_ = pages->withBackground();

    // The pages are drawn into a spool file and handed to the chosen printer when the run is
    // complete, so that "cancel" leaves nothing printed.
    const PrintSpool::Destination to = PrintSpool::destinationOf(printer);
    const QString spoolFile = PrintSpool::newSpoolFile();
    QPrinter spool(QPrinter::HighResolution);
    PrintSpool::configure(spool, printer, spoolFile);

    // The print worker may be drawing a job on the printer: the run begins when it has finished.
    bool holding = false;
    while (shared_ != nullptr && printRunning_ && !(holding = shared_->tryBegin())) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    QPainter painter;
    if (printRunning_ && (spoolFile.isEmpty() || !painter.begin(&spool))) {
        showMessage("printer " + printer.printerName() + " could not be opened");
        printRunning_ = false;
    }
    int k = 0;
    const int n = static_cast<int>(chosen.size());
    for (const int page : chosen) {
        if (!printRunning_) break;
        printLocalFromViewer(painter, spool, page);
        ++k;
        imgProgressBar->advance(k, n);
        Label3->setText(QString::number(listMode ? k : lastPagePrinted_));
        Label3->repaint();
        if (afterPage) afterPage(k);
        // Between pages the window handles its events: "cancel" is heard here.
        QCoreApplication::processEvents();
    }
    const bool complete = printRunning_ && k == n;
    if (painter.isActive()) painter.end();
    if (complete) {
        const QString error = deliver ? deliver(to, spool.docName(), spoolFile) : QString();
        if (!error.isEmpty()) showMessage(error);
    } else if (!spoolFile.isEmpty()) {
        QFile::remove(spoolFile);
    }
    if (holding) shared_->end();
    printRunning_ = false;
    btnCancel->setEnabled(false);
    btnClose->setEnabled(true);
    btnPrint->setEnabled(true);
}

int TFormPrintLocal::newPage(QPainter& painter, QPrinter& printer) {
    if (!firstPage_) printer.newPage();
    firstPage_ = false;
    QFont font("Courier New", 9);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The first line is drawn one line height below the top; the height leaves room for that gap
    // and a full page of lines, so that the last line of a full page is not lost below the edge.
    return static_cast<int>(
        std::lround(static_cast<double>(painter.device()->height()) / (linesPerPage_ + 1)));
}

void TFormPrintLocal::printLocalFromViewer(QPainter& painter, QPrinter& printer, int page) {
    const int lineHeight = newPage(painter, printer);
    int y = lineHeight;
    bandToggle_ = false;
    const viewer::LineStore& store = *report_.store;
    if (const auto start = store.pageStart(page)) {
        std::size_t row = *start;
        if (store.isPageBreak(row)) ++row;
        for (; row < store.rowCount() && !store.isPageBreak(row); ++row) {
            printLine(painter, y, lineHeight,
                      QString::fromStdString(convertCharset(report_.rowText(row), "WIN")));
            y += lineHeight;
        }
    }
    lastPagePrinted_ = page;
}

void TFormPrintLocal::printLine(QPainter& painter, int y, int lineHeight, const QString& text) {
    const int width = painter.device()->width();
    painter.fillRect(QRect(QPoint(1, y), QPoint(width - 6, y + lineHeight + 1)), Qt::white);
    if (withBackground_) {
        if (bandToggle_) {
            const QColor stripe(static_cast<int>(red(report_.stripeColor)),
                                static_cast<int>(green(report_.stripeColor)),
                                static_cast<int>(blue(report_.stripeColor)));
            painter.fillRect(QRect(QPoint(1, y - 2), QPoint(width - 6, y + lineHeight - 1)), stripe);
        }
        bandToggle_ = !bandToggle_;
    }
    painter.drawText(5, y + painter.fontMetrics().ascent(), text.left(charsPerLine_));
}

void TFormPrintLocal::btnCancelClick() {
    pageFetch->cancel();
    // The run stops at the next page and its spool file is dropped: nothing reaches the printer.
    if (printRunning_) cancelled_ = true;
    printRunning_ = false;
    btnClose->setEnabled(true);
}

void TFormPrintLocal::btnCloseClick() {
    reject();
}

void TFormPrintLocal::reject() {
    // Closing the window ends a run at the next page, or the fetch of its pages.
    pageFetch->cancel();
    printRunning_ = false;
    QDialog::reject();
}

} // namespace rr::ui
