/*
 * The "create PDF" dialog. prepare() fills it for the viewed report. btnCreatePDFClick() resolves
 * the chosen pages and fetches missing ones through PageFetch, re-entering itself once they
 * arrive, then starts run_ writing the file. run_ posts its page and end reports onto this
 * window's event loop, where they move the counter and strip and set the buttons. "create PDF" is
 * enabled while idle, and "cancel" while a fetch or a run is under way.
 */
#include "ui/localprint/TFormCreatePDF.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <chrono>
#include <thread>

#include "localprint/PdfTarget.h"
#include "ui/localprint/PageChoiceBox.h"
#include "ui/localprint/PageFetch.h"
#include "ui/localprint/PageRunLayout.h"
#include "ui/localprint/ProgressStrip.h"

namespace rr::ui {

TFormCreatePDF::TFormCreatePDF(QWidget* parent)
    : QDialog(parent), run_([this](std::function<void()> f) {
          QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
      }) {
    setObjectName("TFormCreatePDF");
    PageRunLayout layout(*this, "create PDF", "print to PDF");
    Label1 = layout.reportName();

    auto* fileRow = new QHBoxLayout();
    auto* label2 = new QLabel("PDF:", this);
    label2->setObjectName("Label2");
    edtPdfFile = new QLineEdit(this);
    edtPdfFile->setObjectName("edtPdfFile");
    btnPDFFile = new QPushButton("select file", this);
    btnPDFFile->setObjectName("btnPDFFile");
    fileRow->addWidget(label2);
    fileRow->addWidget(edtPdfFile, 1);
    fileRow->addWidget(btnPDFFile);
    layout.column().addLayout(fileRow);

    pages = new PageChoiceBox(this);
    layout.column().addWidget(pages);

    btnCreatePDF = layout.button("btnCreatePDF", "create PDF");
    btnCancel = layout.button("btnCancel", "cancel");
    btnShowPDF = layout.button("btnShowPDF", "show");
    btnClose = layout.button("btnClose", "close");
    btnCancel->setEnabled(false);
    btnShowPDF->setEnabled(false);
    lblSaved = new QLabel(this);
    lblSaved->setObjectName("lblPdfSaved");
    lblSaved->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Label3 = layout.pageCounter(lblSaved);
    imgProgressBar = layout.progressStrip(496);
    // PageFetch keeps references to the strip and counter; both are children of this window, which
    // outlives it.
    pageFetch = std::make_unique<PageFetch>(*this, *imgProgressBar, *Label3);
    pageFetch->showMessage = [this](const QString& text) {
        if (showMessage) showMessage(text);
    };
    pageFetch->ended = [this] {
        btnCreatePDF->setEnabled(true);
        btnCancel->setEnabled(false);
        btnClose->setEnabled(true);
    };

    // The outward actions are replaceable members with desktop defaults; the click handlers reach
    // the desktop only through them.
    openFile = [](const QString& file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };
    askFileName = [this](const QString& current) {
        return QFileDialog::getSaveFileName(this, "select file", current, "PDF file (*.pdf)");
    };
    showMessage = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    run_.pageWritten = [this](int k, int n, int page) { pageWritten(k, n, page); };
    run_.ended = [this](bool saved, const std::string& error) {
        runEnded(saved, QString::fromStdString(error));
    };
    connect(btnPDFFile, &QPushButton::clicked, this, &TFormCreatePDF::btnPDFFileClick);
    connect(btnCreatePDF, &QPushButton::clicked, this, &TFormCreatePDF::btnCreatePDFClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFormCreatePDF::btnCancelClick);
    connect(btnShowPDF, &QPushButton::clicked, this, &TFormCreatePDF::btnShowPDFClick);
    connect(btnClose, &QPushButton::clicked, this, &TFormCreatePDF::btnCloseClick);
}

TFormCreatePDF::~TFormCreatePDF() {
    // The run's thread ends before the window goes: nothing is posted to a window that is gone.
    run_.stop();
}

void TFormCreatePDF::prepare(const localprint::LocalPrinting::ViewedReport& report, const QString& home) {
    // Stops any earlier run first, so it cannot report into the freshly prepared window.
    run_.stop();
    report_ = report;
    Label1->setText(QString::fromStdString(report.name));
    // The Documents folder is made when it is missing, so that the offered name can be written.
    QDir(home).mkpath("Documents");
    // The file is named after the report; a report without a name in its list after the label.
    const std::string& name = report.reportName.empty() ? report.name : report.reportName;
    edtPdfFile->setText(QString::fromStdString(localprint::PdfTarget::defaultName(home.toStdString(), name)));
    lblSaved->clear();
    // Prefills the fields from the page count and marked pages; the report's stripe mode selects
    // the background choice.
    pages->show(localprint::PageSelection::prefill(report.pageCount, report.markedPages), report.stripeMode);
    btnShowPDF->setEnabled(false);
    btnCreatePDF->setEnabled(true);
    btnCancel->setEnabled(false);
    btnClose->setEnabled(true);
    Label3->clear();
    imgProgressBar->hide();
}

void TFormCreatePDF::btnPDFFileClick() {
    const QString name = askFileName ? askFileName(edtPdfFile->text()) : QString();
    if (!name.isEmpty()) edtPdfFile->setText(name);
}

void TFormCreatePDF::btnCreatePDFClick() {
    // Ignores clicks while a run or fetch is under way, and before prepare() has given a report
    // store.
    if (running() || pageFetch->running() || report_.store == nullptr) return;
    localprint::PageSelection selection;
    QString notANumber;
    const std::vector<int> chosen = pages->choose(report_.pageCount, selection, notANumber);
    if (!notANumber.isEmpty()) {
        showMessage(notANumber);
        return;
    }
    listMode_ = selection.listMode;
    if (listMode_ && chosen.empty()) return; // a list that names no page of the report
    // Pages the viewer has not loaded would be blank pages: they are fetched first.
    if (!pageFetch->ready(chosen, report_.pagesLoaded, [this] { btnCreatePDFClick(); })) {
        if (pageFetch->running()) {
            btnCreatePDF->setEnabled(false);
            btnCancel->setEnabled(true);
        }
        return;
    }

    btnShowPDF->setEnabled(false);
    btnCancel->setEnabled(true);
    btnClose->setEnabled(false);
    btnCreatePDF->setEnabled(false);
    imgProgressBar->start();
    Label3->clear();
    lblSaved->clear();

    localprint::ViewerPdfRun::Order order;
    order.file = localprint::PdfTarget::fromTyped(edtPdfFile->text().toStdString());
    order.pages = chosen;
    // An orientation of exactly "P" means portrait; any other value means landscape.
    order.portrait = report_.orientation == "P";
    order.withBackground = pages->withBackground();
    order.stripeColor = report_.stripeColor;
    // Keeps the path as text before the order is moved into start(), for the error message.
    const std::string file = order.file.string();
    const std::string why = run_.start(
        *report_.store, [this](std::size_t row) { return report_.rowText(row); }, std::move(order));
    // A non-empty reason means the run did not start. The reason is read as local 8-bit text.
    if (!why.empty()) {
        btnClose->setEnabled(true);
        showMessage(QString::fromStdString(file) + ": " + QString::fromLocal8Bit(why.c_str()));
        return; // "cancel" brings "create PDF" back
    }
}

void TFormCreatePDF::pageWritten(int k, int n, int page) {
    imgProgressBar->advance(k, n);
    // Range runs count by page number, list runs by pages written.
    Label3->setText(QString::number(listMode_ ? k : page));
}

void TFormCreatePDF::runEnded(bool saved, const QString& error) {
    if (saved)
        lblSaved->setText(
            QString::fromUtf8(kSavedText) +
            QString::fromStdString(localprint::PdfTarget::fromTyped(edtPdfFile->text().toStdString())));
    btnCreatePDF->setEnabled(true);
    btnShowPDF->setEnabled(true);
    btnCancel->setEnabled(false);
    btnClose->setEnabled(true);
    if (!error.isEmpty()) showMessage(error);
}

void TFormCreatePDF::waitForRun() {
    // Polls for up to 30 seconds, processing events about every 2 ms so the run's queued reports
    // get delivered. It returns as soon as running() is false.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (running() && std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void TFormCreatePDF::btnCancelClick() {
    // Cancels both stages. stopSoon() does not wait, so "create PDF" is enabled at once and
    // runEnded sets the remaining buttons when the run reports.
    pageFetch->cancel();
    run_.stopSoon();
    btnCreatePDF->setEnabled(true);
}

void TFormCreatePDF::btnShowPDFClick() {
    const QString file =
        QString::fromStdString(localprint::PdfTarget::fromTyped(edtPdfFile->text().toStdString()));
    if (openFile && !openFile(file) && showMessage) showMessage(QString::fromUtf8(kNoViewerText).arg(file));
}

void TFormCreatePDF::btnCloseClick() {
    // reject() below also cancels the fetch and calls run_.stop().
    run_.stopSoon();
    reject();
}

// Escape, the window's close box and "close" all end here, so no fetch or run outlives the visible
// window.
void TFormCreatePDF::reject() {
    pageFetch->cancel();
    run_.stop();
    QDialog::reject();
}

} // namespace rr::ui
