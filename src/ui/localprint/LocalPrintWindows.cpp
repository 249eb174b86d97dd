/*
 * Wires the local printing feature into the viewer. It gives the feature the host's wait overlay
 * and a file opener that uses the desktop's URL handler. Once the viewer surface exists, it makes
 * the PDF and print windows and routes their page fetches to the feature. It then adds two buttons
 * that prepare each window afresh and open it modally. The shared printer comes from the print
 * client feature when the host has one, and is null otherwise.
 */
#include "ui/localprint/LocalPrintWindows.h"

#include <QDesktopServices>
#include <QDir>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "localprint/LocalPrinting.h"
#include "print/PrintClient.h"
#include "ui/PageHost.h"
#include "ui/TForm1.h"
#include "ui/TFormWait.h"
#include "ui/localprint/PageFetch.h"
#include "ui/localprint/TFormCreatePDF.h"
#include "ui/localprint/TFormPrintLocal.h"

namespace rr::ui {

void LocalPrintWindows::install(PageHost& host, localprint::LocalPrinting& printing) {
    auto* printClient = host.feature<print::PrintClient>();
    print::SharedPrinter* shared = printClient ? &printClient->sharedPrinter() : nullptr;
    printing.setWaitView(&host.wait());
    printing.setOpenFile([](const std::filesystem::path& file) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    });
    // The two windows, and the buttons in the viewer's panel of controls that open them, are made
    // with the viewer's pages. The windows live as long as the main window; every opening prepares
    // them afresh. Pages of a report read online that are not loaded yet come from the server
    // before a run.
    host.whenViewerMade([&host, shared, &printing](ViewerSurface& viewer) {
        // Both windows take the main window as parent, so Qt deletes them with it. The click
        // lambdas below hold raw pointers to them.
        auto* pdfWindow = new TFormCreatePDF(&host.window());
        auto* printWindow = new TFormPrintLocal(&host.window());
        printWindow->setSharedPrinter(shared);
        printWindow->saveLastPrinter = [&printing](const std::string& name) {
            printing.sendLastPrinter(name);
        };
        // Both windows' fetchers call the same printing object, so a cancel from either window
        // reaches whichever fetch fetchPagesUpTo started.
        for (PageFetch* f : {printWindow->pageFetch.get(), pdfWindow->pageFetch.get()}) {
            f->fetch = [&printing](int page, std::function<void(int)> progress,
                                   std::function<void(bool)> done) {
                return printing.fetchPagesUpTo(page, std::move(progress), std::move(done));
            };
            f->cancelFetch = [&printing] { printing.cancelFetch(); };
        }
        host.made(pdfWindow);
        host.made(printWindow);
        auto button = [](const char* name, const QString& caption) {
            auto* b = new QPushButton(caption);
            b->setObjectName(name);
            b->setFocusPolicy(Qt::TabFocus);
            return b;
        };
        QPushButton* btnPrtLocal = button("btnPrtLocal", "print local");
        QPushButton* btnPrtPdf = button("btnPrintPDF", "print to PDF");
        auto* rows = new QVBoxLayout();
        rows->setContentsMargins(0, 0, 0, 0);
        rows->addWidget(btnPrtLocal);
        rows->addWidget(btnPrtPdf);
        viewer.addControls(ViewerControlPlace::Printing, rows);
        // The connection's context object is the button, so the slot goes away with the button.
        // Each click reloads the last printer and the viewed report before exec(), which blocks
        // until the window closes.
        QObject::connect(btnPrtLocal, &QPushButton::clicked, btnPrtLocal, [printWindow, &printing] {
            printWindow->setLastPrinter(QString::fromStdString(printing.lastLocalPrinter()));
            printWindow->prepare(printing.viewedReport());
            printWindow->exec();
        });
        QObject::connect(btnPrtPdf, &QPushButton::clicked, btnPrtPdf, [pdfWindow, &printing] {
            // The PDF window gets the user's home folder, under which its prepare() makes
            // Documents and builds the default file name.
            pdfWindow->prepare(printing.viewedReport(), QDir::homePath());
            pdfWindow->exec();
        });
    });
}

} // namespace rr::ui
