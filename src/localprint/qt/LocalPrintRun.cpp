#include "localprint/qt/LocalPrintRun.h"

#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QPrinter>
#include <cmath>

#include "common/Charset.h"
#include "print/SharedPrinter.h"

namespace rr::localprint {

LocalPrintRun::LocalPrintRun(QObject* parent) : QObject(parent), deliver(&PrintSpool::deliver) {
    // The printer is the client core's, which goes before the windows when the program ends: a run
    // still going lets go of it while the core is there.
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &LocalPrintRun::abandon);
}

LocalPrintRun::~LocalPrintRun() {
    abandon();
}

void LocalPrintRun::abandon() {
    if (state_ == State::Idle) return;
    // After forget() the printer's waiter is not running and is not called any more: nothing is
    // posted to this object from another thread once it is gone.
    if (state_ == State::Waiting && shared_ != nullptr) shared_->forget(ticket_);
    if (painter_.isActive()) painter_.end();
    if (!spoolFile_.isEmpty()) QFile::remove(spoolFile_);
    release();
}

void LocalPrintRun::post(void (LocalPrintRun::*step)()) {
    QMetaObject::invokeMethod(
        this,
        [this, step, generation = generation_] {
            if (generation == generation_) (this->*step)();
        },
        Qt::QueuedConnection);
}

void LocalPrintRun::start(std::shared_ptr<QPrinter> printer, Order order) {
    if (running() || printer == nullptr) return;
    ++generation_;
    state_ = State::Waiting;
    order_ = std::move(order);
    printer_ = std::move(printer);
    stopped_ = false;
    next_ = 0;
    firstPage_ = true;

    // The page format follows the report.
    const bool portrait = order_.report.orientation == "P";
    linesPerPage_ = portrait ? kPortraitLines : kLandscapeLines;
    charsPerLine_ = portrait ? kPortraitChars : kLandscapeChars;
    printer_->setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    printer_->setDocName("riRoridi - " + order_.title);
    printer_->setPageSize(QPageSize(QPageSize::A4));

    to_ = PrintSpool::destinationOf(*printer_);
    spoolFile_ = PrintSpool::newSpoolFile();
    spool_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    PrintSpool::configure(*spool_, *printer_, spoolFile_);
    holdPrinter();
}

void LocalPrintRun::holdPrinter() {
    if (stopped_) {
        finish();
        return;
    }
    if (shared_ != nullptr) {
        // The print worker may be drawing a job on the printer: the run begins when it has finished.
        const auto generation = generation_;
        auto whenFree = [this, generation] {
            QMetaObject::invokeMethod(
                this,
                [this, generation] {
                    if (generation == generation_ && state_ == State::Waiting) holdPrinter();
                },
                Qt::QueuedConnection);
        };
        if (!shared_->beginOrWait(std::move(whenFree), ticket_)) return;
        holding_ = true;
    }
    beginDrawing();
}

void LocalPrintRun::beginDrawing() {
    state_ = State::Drawing;
    heapPause_.emplace(); // the spool file's page streams are deflated
    if (spoolFile_.isEmpty() || !painter_.begin(spool_.get())) {
        emit message("printer " + printer_->printerName() + " could not be opened");
        stopped_ = true;
        finish();
        return;
    }
    post(&LocalPrintRun::nextStep);
}

void LocalPrintRun::nextStep() {
    if (stopped_ || next_ == order_.pages.size()) {
        finish();
        return;
    }
    printPage(order_.pages[next_]);
    ++next_;
    const int k = static_cast<int>(next_);
    emit pageDrawn(k, static_cast<int>(order_.pages.size()), order_.listMode ? k : lastPagePrinted_);
    if (afterPage) afterPage(k);
    // The next page is drawn from the event loop: a "cancel" clicked meanwhile is heard first.
    post(&LocalPrintRun::nextStep);
}

void LocalPrintRun::stop() {
    if (state_ == State::Idle) return;
    stopped_ = true;
    if (state_ == State::Waiting) {
        if (shared_ != nullptr) shared_->forget(ticket_);
        post(&LocalPrintRun::finish);
    }
}

void LocalPrintRun::finish() {
    const bool complete = !stopped_ && next_ == order_.pages.size();
    if (painter_.isActive()) painter_.end();
    if (complete) {
        const QString error = deliver ? deliver(to_, spool_->docName(), spoolFile_) : QString();
        if (!error.isEmpty()) emit message(error);
    } else if (!spoolFile_.isEmpty()) {
        QFile::remove(spoolFile_);
    }
    release();
    emit ended(complete);
}

int LocalPrintRun::newPage() {
    if (!firstPage_) spool_->newPage();
    firstPage_ = false;
    QFont font("Courier New", 9);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    painter_.setFont(font);
    painter_.setPen(Qt::black);
    // The first line is drawn one line height below the top; the height leaves room for that gap
    // and a full page of lines, so that the last line of a full page is not lost below the edge.
    return static_cast<int>(
        std::lround(static_cast<double>(painter_.device()->height()) / (linesPerPage_ + 1)));
}

void LocalPrintRun::printPage(int page) {
    const int lineHeight = newPage();
    int y = lineHeight;
    bandToggle_ = false;
    const LocalPrinting::ViewedReport& report = order_.report;
    const viewer::LineStore& store = *report.store;
    if (const auto start = store.pageStart(page)) {
        std::size_t row = *start;
        if (store.isPageBreak(row)) ++row;
        for (; row < store.rowCount() && !store.isPageBreak(row); ++row) {
            printLine(y, lineHeight, QString::fromStdString(convertCharset(report.rowText(row), "WIN")));
            y += lineHeight;
        }
    }
    lastPagePrinted_ = page;
}

void LocalPrintRun::printLine(int y, int lineHeight, const QString& text) {
    const int width = painter_.device()->width();
    painter_.fillRect(QRect(QPoint(1, y), QPoint(width - 6, y + lineHeight + 1)), Qt::white);
    if (order_.withBackground) {
        if (bandToggle_) {
            const Color c = order_.report.stripeColor;
            const QColor stripe(static_cast<int>(red(c)), static_cast<int>(green(c)),
                                static_cast<int>(blue(c)));
            painter_.fillRect(QRect(QPoint(1, y - 2), QPoint(width - 6, y + lineHeight - 1)), stripe);
        }
        bandToggle_ = !bandToggle_;
    }
    painter_.drawText(5, y + painter_.fontMetrics().ascent(), text.left(charsPerLine_));
}

// Lets the shared printer go and forgets the run: posts of the run that arrive later are dropped.
void LocalPrintRun::release() {
    if (holding_) shared_->end();
    holding_ = false;
    state_ = State::Idle;
    ++generation_;
    spool_.reset();
    printer_.reset();
    spoolFile_.clear();
    heapPause_.reset();
}

} // namespace rr::localprint
