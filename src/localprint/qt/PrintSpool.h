// Where a local print run goes. The pages are drawn into a spool file first and handed on only
// when the run is complete: a run stopped by "cancel" leaves nothing behind, not even the pages
// drawn before the cancel (CUPS cannot take back a job it has been given, and a print-to-file
// printer would keep a half document).
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QPrinter;

namespace rr::localprint {

class PrintSpool {
public:
    using Options = std::vector<std::pair<std::string, std::string>>;

    // The printer the user chose in the print dialog: a file (print to PDF) or a CUPS queue with
    // the job options the dialog set (copies, collation, both sides, the dialog's own CUPS options).
    struct Destination {
        QString file;
        QString printer;
        Options options;
    };
    static Destination destinationOf(const QPrinter& printer);

    // A new spool file in the temporary folder; empty when none can be made.
    static QString newSpoolFile();
    // Prepares `spool` to draw the pages as `chosen` would: PDF output into `file` with the chosen
    // page layout, resolution and document name.
    static void configure(QPrinter& spool, const QPrinter& chosen, const QString& file);

    // Hands a complete spool file on: moved to the chosen file or sent to the queue as one PDF job.
    // The spool file is gone afterwards. Returns an error text, empty on success.
    static QString deliver(const Destination& to, const QString& title, const QString& spoolFile);
};

} // namespace rr::localprint
