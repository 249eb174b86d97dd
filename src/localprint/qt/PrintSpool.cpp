/*
 * Turns the printer chosen in the print dialog into a destination (a PDF file, or a CUPS queue
 * with job options), makes a temporary PDF spool file, and sets a second QPrinter to draw into it
 * with the chosen page settings. The caller takes the destination and a spool file, calls
 * configure, draws every page, then calls deliver. deliver moves or removes the spool file on
 * every path, so only a complete run reaches the file or the queue.
 */
#include "localprint/qt/PrintSpool.h"

#include <QDir>
#include <QFile>
#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>
#include <QTemporaryFile>

#include "common/Files.h"
#include "print/PrintFailure.h"
#include "print/qt/CupsPrinterBackend.h"

namespace rr::localprint {

namespace {

// The print dialog keeps the options of its CUPS page (pairs of name and value) in this property of
// the printer's engine.
constexpr auto kDialogCupsOptions = static_cast<QPrintEngine::PrintEnginePropertyKey>(0xfe00);

} // namespace

PrintSpool::Destination PrintSpool::destinationOf(const QPrinter& printer) {
    Destination to;
    // PDF output with a file name is print-to-file: there is no queue, so no options are gathered.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        to.file = printer.outputFileName();
        return to;
    }
    to.printer = printer.printerName();
    to.options.emplace_back("media", printer.pageLayout().pageSize().key().toStdString());
    // Copies and collation go out only for more than one copy. configure does not copy the count
    // to the spool printer, so the PDF holds one copy and the queue makes the rest.
    if (printer.copyCount() > 1) {
        to.options.emplace_back("copies", std::to_string(printer.copyCount()));
        if (printer.collateCopies()) to.options.emplace_back("Collate", "True");
    }
    const bool portrait = printer.pageLayout().orientation() == QPageLayout::Portrait;
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        to.options.emplace_back("sides", "one-sided");
        break;
    // Portrait gives two-sided-long-edge and landscape gives two-sided-short-edge.
    case QPrinter::DuplexAuto: // binding on the long edge of the page as it is read
        to.options.emplace_back("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge");
        break;
    case QPrinter::DuplexLongSide:
        to.options.emplace_back("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        to.options.emplace_back("sides", "two-sided-short-edge");
        break;
    }
    if (const QPrintEngine* engine = printer.printEngine()) {
        const QStringList dialog = engine->property(kDialogCupsOptions).toStringList();
        // The list alternates name and value, and the loop needs both. With 5 entries, pairs 0/1
        // and 2/3 are taken and entry 4 is dropped.
        for (qsizetype i = 0; i + 1 < dialog.size(); i += 2)
            to.options.emplace_back(dialog[i].toStdString(), dialog[i + 1].toStdString());
    }
    return to;
}

QString PrintSpool::newSpoolFile() {
    QTemporaryFile file(QDir::tempPath() + "/riroridi-print-XXXXXX.pdf");
    // Without this, the QTemporaryFile destructor at the end of the function would delete the file
    // whose name is returned.
    file.setAutoRemove(false);
    // An empty name tells the caller that no spool file exists.
    if (!file.open()) return {};
    return file.fileName();
}

void PrintSpool::configure(QPrinter& spool, const QPrinter& chosen, const QString& file) {
    spool.setOutputFormat(QPrinter::PdfFormat);
    spool.setOutputFileName(file);
    spool.setFullPage(chosen.fullPage());
    spool.setPageLayout(chosen.pageLayout());
    spool.setResolution(chosen.resolution());
    spool.setDocName(chosen.docName());
    spool.setColorMode(chosen.colorMode());
}

QString PrintSpool::deliver(const Destination& to, const QString& title, const QString& spoolFile) {
    if (!to.file.isEmpty()) {
        // The old target is removed first because QFile::rename does not overwrite an existing
        // file.
        QFile::remove(to.file);
        if (QFile::rename(spoolFile, to.file)) return {};
        // Another file system: copied, then the spool goes.
        const bool copied = QFile::copy(spoolFile, to.file);
        QFile::remove(spoolFile);
        return copied ? QString() : "file " + to.file + " could not be written";
    }
    QString error;
    try {
        const std::string pdf = readFileBytes(spoolFile.toStdString());
        // An empty spool file is reported through the same catch as a send failure.
        if (pdf.empty()) throw print::PrintFailure("nothing was drawn");
        print::CupsPrinterBackend cups({}, QDir::tempPath().toStdString());
        cups.sendJob(to.printer.toStdString(), title.toStdString(), "application/pdf", pdf, to.options);
    } catch (const std::exception& e) {
        // Any std::exception becomes "printer <name>: <what>".
        error = "printer " + to.printer + ": " + QString::fromStdString(e.what());
    }
    // The spool file goes whether the job was sent or not.
    QFile::remove(spoolFile);
    return error;
}

} // namespace rr::localprint
