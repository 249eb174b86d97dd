#include "ui/localprint/TFormCreatePDF.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>

#include "localprint/PdfTarget.h"
#include "ui/localprint/PageChoiceBox.h"
#include "ui/localprint/PageFetch.h"
#include "ui/localprint/PageRunLayout.h"
#include "ui/localprint/ProgressStrip.h"

namespace rr::ui {

TFormCreatePDF::TFormCreatePDF(QWidget* parent) : QDialog(parent) {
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
    pageFetch = std::make_unique<PageFetch>(*this, *imgProgressBar, *Label3);
    pageFetch->showMessage = [this](const QString& text) {
        if (showMessage) showMessage(text);
    };
    pageFetch->ended = [this] {
        btnCreatePDF->setEnabled(true);
        btnCancel->setEnabled(false);
        btnClose->setEnabled(true);
    };

    openFile = [](const QString& file) { return QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };
    askFileName = [this](const QString& current) {
        return QFileDialog::getSaveFileName(this, "select file", current, "PDF file (*.pdf)");
    };
    showMessage = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    connect(btnPDFFile, &QPushButton::clicked, this, &TFormCreatePDF::btnPDFFileClick);
    connect(btnCreatePDF, &QPushButton::clicked, this, &TFormCreatePDF::btnCreatePDFClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFormCreatePDF::btnCancelClick);
    connect(btnShowPDF, &QPushButton::clicked, this, &TFormCreatePDF::btnShowPDFClick);
    connect(btnClose, &QPushButton::clicked, this, &TFormCreatePDF::btnCloseClick);
}

TFormCreatePDF::~TFormCreatePDF() {
    stopRun();
}

void TFormCreatePDF::prepare(const localprint::LocalPrinting::ViewedReport& report, const QString& home) {
    stopRun();
    report_ = report;
    Label1->setText(QString::fromStdString(report.name));
    // The Documents folder is made when it is missing, so that the offered name can be written.
    QDir(home).mkpath("Documents");
    // The file is named after the report; a report without a name in its list after the label.
    const std::string& name = report.reportName.empty() ? report.name : report.reportName;
    edtPdfFile->setText(QString::fromStdString(localprint::PdfTarget::defaultName(home.toStdString(), name)));
    lblSaved->clear();
    printRunning_ = false;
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

    const std::string file = localprint::PdfTarget::fromTyped(edtPdfFile->text().toStdString());
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        if (!out) {
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            btnClose->setEnabled(true);
            showMessage(QString::fromStdString(file) + ": " + why);
            return; // "cancel" brings "create PDF" back
        }
    }
    run_.take(*report_.store, chosen, [this](std::size_t row) { return report_.rowText(row); });
    printRunning_ = true;
    const int n = static_cast<int>(chosen.size());
    const bool portrait = report_.orientation == "P";
    const bool stripes = pages->withBackground();
    QPointer<TFormCreatePDF> self(this);
    thread_ = std::thread([this, self, file, n, portrait, stripes] {
        bool saved = false;
        QString error;
        try {
            saved = run_.write(file, portrait, stripes, report_.stripeColor, printRunning_,
                               [self, n](int k, int page) {
                                   QMetaObject::invokeMethod(
                                       self,
                                       [self, k, n, page] {
                                           if (self) self->pageWritten(k, n, page);
                                       },
                                       Qt::QueuedConnection);
                               });
        } catch (const std::exception& e) {
            error = QString::fromStdString(e.what());
        }
        QMetaObject::invokeMethod(
            self,
            [self, saved, error] {
                if (self) self->runEnded(saved, error);
            },
            Qt::QueuedConnection);
    });
}

void TFormCreatePDF::pageWritten(int k, int n, int page) {
    imgProgressBar->advance(k, n);
    // Range runs count by page number, list runs by pages written.
    Label3->setText(QString::number(listMode_ ? k : page));
}

void TFormCreatePDF::runEnded(bool saved, const QString& error) {
    if (thread_.joinable()) thread_.join();
    if (saved)
        lblSaved->setText(
            QString::fromUtf8(kSavedText) +
            QString::fromStdString(localprint::PdfTarget::fromTyped(edtPdfFile->text().toStdString())));
    printRunning_ = false;
    btnCreatePDF->setEnabled(true);
    btnShowPDF->setEnabled(true);
    btnCancel->setEnabled(false);
    btnClose->setEnabled(true);
    if (!error.isEmpty()) showMessage(error);
}

void TFormCreatePDF::waitForRun() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (running() && std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void TFormCreatePDF::btnCancelClick() {
    pageFetch->cancel();
    printRunning_ = false;
    btnCreatePDF->setEnabled(true);
}

void TFormCreatePDF::btnShowPDFClick() {
    const QString file =
        QString::fromStdString(localprint::PdfTarget::fromTyped(edtPdfFile->text().toStdString()));
    if (openFile && !openFile(file) && showMessage) showMessage(QString::fromUtf8(kNoViewerText).arg(file));
}

void TFormCreatePDF::btnCloseClick() {
    printRunning_ = false;
    reject();
}

void TFormCreatePDF::reject() {
    pageFetch->cancel();
    stopRun();
    QDialog::reject();
}

void TFormCreatePDF::stopRun() {
    printRunning_ = false;
    if (thread_.joinable()) thread_.join();
}

} // namespace rr::ui
