// One local print run: chosen pages of the report in the viewer on a printer of the machine, as
// fixed-pitch text (Courier, 9 points): 48 lines of up to 132 characters on a landscape page, 72
// lines of up to 80 characters on a portrait one, optionally with every second line striped.
//
// The printer is the one the print worker uses too: the run holds it, and the worker's jobs wait
// until the run has ended. When the worker is printing, the run waits for it without polling: the
// printer tells the run when it is given back. The pages are drawn one at a time from the event
// loop (so "cancel" is heard between two pages) into a spool file, which goes to the printer only
// when the run is complete: a stopped run leaves nothing printed.
//
// The window "print local" starts and stops runs and shows their progress; the run itself needs no
// window (tests drive it with the event loop alone).
#pragma once

#include <QObject>
#include <QPainter>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/HeapTrimPause.h"
#include "localprint/LocalPrinting.h"
#include "localprint/qt/PrintSpool.h"

class QPrinter;

namespace rr::print {
class SharedPrinter;
}

namespace rr::localprint {

class LocalPrintRun : public QObject {
    Q_OBJECT
public:
    static constexpr int kLandscapeLines = 48;
    static constexpr int kLandscapeChars = 132;
    static constexpr int kPortraitLines = 72;
    static constexpr int kPortraitChars = 80;

    struct Order {
        LocalPrinting::ViewedReport report;
        std::vector<int> pages; // in the order printed
        bool listMode = false;  // list runs count the pages printed, range runs show the page number
        bool withBackground = false;
        QString title; // the report-name label: the document is "riRoridi - " + title
    };

    explicit LocalPrintRun(QObject* parent = nullptr);
    ~LocalPrintRun() override;

    // The printer held while a run draws (none: nobody else prints).
    void setSharedPrinter(print::SharedPrinter* shared) { shared_ = shared; }

    // Starts a run on the printer chosen in the print dialog; returns at once. The page format
    // follows the report's orientation. ended() tells when the run is over.
    void start(std::shared_ptr<QPrinter> printer, Order order);
    // Stops the run: before the next page, or while it waits for the printer. Its spool file is
    // dropped.
    void stop();

    bool running() const { return state_ != State::Idle; }
    bool waitingForPrinter() const { return state_ == State::Waiting; }
    int lastPagePrinted() const { return lastPagePrinted_; }

    // Hands the spool file of a complete run to the chosen printer; returns an error text, empty on
    // success. Tests replace it.
    std::function<QString(const PrintSpool::Destination& to, const QString& title, const QString& spoolFile)>
        deliver;
    // Called after each page drawn (tests stop runs from here).
    std::function<void(int pagesPrinted)> afterPage;

signals:
    // The k-th page of n is drawn; `counter` is what the window's page counter shows.
    void pageDrawn(int k, int n, int counter);
    // Something the user is told: the printer could not be opened, the printer refused the job.
    void message(const QString& text);
    // The run is over; complete when every page went to the printer.
    void ended(bool complete);

private:
    void release();
    enum class State { Idle, Waiting, Drawing };

    // Ends a run at once, without a word: the program ends or the run goes.
    void abandon();
    void holdPrinter();
    void beginDrawing();
    void nextStep();
    void finish();
    void post(void (LocalPrintRun::*step)());
    int newPage();
    void printPage(int page);
    void printLine(int y, int lineHeight, const QString& text);

    print::SharedPrinter* shared_ = nullptr;
    State state_ = State::Idle;
    std::uint64_t generation_ = 0; // steps posted for an earlier run do nothing
    std::uint64_t ticket_ = 0;     // the run's waiter at the shared printer
    bool holding_ = false;
    bool stopped_ = false;

    Order order_;
    std::shared_ptr<QPrinter> printer_;
    std::unique_ptr<QPrinter> spool_;
    std::optional<HeapTrimPause> heapPause_; // held while the spool file is drawn
    QPainter painter_;
    PrintSpool::Destination to_;
    QString spoolFile_;
    std::size_t next_ = 0; // the index of the next page of the order
    bool firstPage_ = true;
    bool bandToggle_ = false;
    int linesPerPage_ = kLandscapeLines;
    int charsPerLine_ = kLandscapeChars;
    int lastPagePrinted_ = 0;
};

} // namespace rr::localprint
