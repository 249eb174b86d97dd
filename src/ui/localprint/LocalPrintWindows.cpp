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
    QWidget& mainWindow = host.window();
    auto* printClient = host.feature<print::PrintClient>();
    print::SharedPrinter* shared = printClient ? &printClient->sharedPrinter() : nullptr;
    printing.setWaitView(&host.wait());
    printing.setOpenFile([](const std::filesystem::path& file) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    });
    // Both windows live as long as the main window; every opening prepares them afresh. They cost
    // nothing measurable at start, and tests and the texts reach them from the start. Pages of a
    // report read online that are not loaded yet come from the server before a run.
    auto* pdfWindow = new TFormCreatePDF(&mainWindow);
    auto* printWindow = new TFormPrintLocal(&mainWindow);
    printWindow->setSharedPrinter(shared);
    printWindow->saveLastPrinter = [&printing](const std::string& name) { printing.sendLastPrinter(name); };
    for (PageFetch* f : {printWindow->pageFetch.get(), pdfWindow->pageFetch.get()}) {
        f->fetch = [&printing](int page, std::function<void(int)> progress, std::function<void(bool)> done) {
            return printing.fetchPagesUpTo(page, std::move(progress), std::move(done));
        };
        f->cancelFetch = [&printing] { printing.cancelFetch(); };
    }
    auto printForm = [printWindow] { return printWindow; };
    auto pdfForm = [pdfWindow] { return pdfWindow; };

    if (host.viewer() == nullptr) return;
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
    host.viewer()->addControls(ViewerControlPlace::Printing, rows);
    QObject::connect(btnPrtLocal, &QPushButton::clicked, btnPrtLocal, [printForm, &printing]() mutable {
        TFormPrintLocal* form = printForm();
        form->setLastPrinter(QString::fromStdString(printing.lastLocalPrinter()));
        form->prepare(printing.viewedReport());
        form->exec();
    });
    QObject::connect(btnPrtPdf, &QPushButton::clicked, btnPrtPdf, [pdfForm, &printing]() mutable {
        TFormCreatePDF* form = pdfForm();
        form->prepare(printing.viewedReport(), QDir::homePath());
        form->exec();
    });
}

} // namespace rr::ui
