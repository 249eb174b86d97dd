#include "ui/localprint/LocalPrintWindows.h"

#include <QDesktopServices>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include "localprint/LocalPrinting.h"
#include "ui/localprint/TFormCreatePDF.h"
#include "ui/localprint/TFormPrintLocal.h"

namespace rr::ui {

void LocalPrintWindows::install(QWidget& mainWindow, localprint::LocalPrinting& printing,
                                print::SharedPrinter* shared, browse::WaitView* wait) {
    printing.setWaitView(wait);
    printing.setOpenFile([](const std::filesystem::path& file) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    });
    // Both windows are made when first opened and then live as long as the main window; every
    // opening prepares them afresh.
    auto printForm = [&mainWindow, &printing, shared, form = QPointer<TFormPrintLocal>()]() mutable {
        if (!form) {
            form = new TFormPrintLocal(&mainWindow);
            form->setSharedPrinter(shared);
            form->saveLastPrinter = [&printing](const std::string& name) { printing.sendLastPrinter(name); };
        }
        return form.data();
    };
    auto pdfForm = [&mainWindow, form = QPointer<TFormCreatePDF>()]() mutable {
        if (!form) form = new TFormCreatePDF(&mainWindow);
        return form.data();
    };

    if (auto* btnPrtLocal = mainWindow.findChild<QPushButton*>("btnPrtLocal")) {
        btnPrtLocal->setEnabled(true);
        QObject::connect(btnPrtLocal, &QPushButton::clicked, btnPrtLocal, [printForm, &printing]() mutable {
            TFormPrintLocal* form = printForm();
            form->setLastPrinter(QString::fromStdString(printing.lastLocalPrinter()));
            form->prepare(printing.viewedReport());
            form->exec();
        });
    }
    if (auto* btnPrtPdf = mainWindow.findChild<QPushButton*>("btnPrintPDF")) {
        btnPrtPdf->setEnabled(true);
        QObject::connect(btnPrtPdf, &QPushButton::clicked, btnPrtPdf, [pdfForm, &printing]() mutable {
            TFormCreatePDF* form = pdfForm();
            form->prepare(printing.viewedReport(), QDir::homePath());
            form->exec();
        });
    }
}

} // namespace rr::ui
