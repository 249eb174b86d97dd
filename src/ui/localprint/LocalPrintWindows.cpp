#include "ui/localprint/LocalPrintWindows.h"

#include <QDesktopServices>
#include <QDir>
#include <QPushButton>
#include <QUrl>

#include "localprint/LocalPrinting.h"
#include "ui/localprint/PageFetch.h"
#include "ui/localprint/TFormCreatePDF.h"
#include "ui/localprint/TFormPrintLocal.h"

namespace rr::ui {

void LocalPrintWindows::install(QWidget& mainWindow, localprint::LocalPrinting& printing,
                                print::SharedPrinter* shared, browse::WaitView* wait) {
    printing.setWaitView(wait);
    printing.setOpenFile([](const std::filesystem::path& file) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    });
    // Both windows live as long as the main window; every opening prepares them afresh.
    auto* pdfForm = new TFormCreatePDF(&mainWindow);
    auto* printForm = new TFormPrintLocal(&mainWindow);
    printForm->setSharedPrinter(shared);
    printForm->saveLastPrinter = [&printing](const std::string& name) { printing.sendLastPrinter(name); };
    // Pages of a report read online that are not loaded yet come from the server before a run.
    for (PageFetch* f : {printForm->pageFetch.get(), pdfForm->pageFetch.get()}) {
        f->fetch = [&printing](int page, std::function<void(int)> progress, std::function<void(bool)> done) {
            return printing.fetchPagesUpTo(page, std::move(progress), std::move(done));
        };
        f->cancelFetch = [&printing] { printing.cancelFetch(); };
    }

    if (auto* btnPrtLocal = mainWindow.findChild<QPushButton*>("btnPrtLocal")) {
        btnPrtLocal->setEnabled(true);
        QObject::connect(btnPrtLocal, &QPushButton::clicked, printForm, [printForm, &printing] {
            printForm->setLastPrinter(QString::fromStdString(printing.lastLocalPrinter()));
            printForm->prepare(printing.viewedReport());
            printForm->exec();
        });
    }
    if (auto* btnPrtPdf = mainWindow.findChild<QPushButton*>("btnPrintPDF")) {
        btnPrtPdf->setEnabled(true);
        QObject::connect(btnPrtPdf, &QPushButton::clicked, pdfForm, [pdfForm, &printing] {
            pdfForm->prepare(printing.viewedReport(), QDir::homePath());
            pdfForm->exec();
        });
    }
}

} // namespace rr::ui
