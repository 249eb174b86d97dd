/*
 * Runs the print worker's loop on its own thread. Each pass reads up to kFramesPerRead print
 * frames from the message queue into PrintJobs' control blocks, then prints one ready job unless
 * the role is "distribut". It then lets PrintJobs supervise the blocks, flushes queued report
 * lines into the outgoing-message table and tells the job panel of changes. DoPrint sends a slot
 * by kind to refuseFileJob, PrintLabel, PrintLineprinter or PrintGraphical; the last three call
 * commonStart to pick a queue and hold the shared printer for the whole document. Every job that
 * leaves its block passes through finish, which builds the history entry from the block, the queue
 * recorded in queueOfSlot_ and the last output.
 */
#include "print/TPrintPCLThread.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <future>

#include "common/Charset.h"
#include "common/DateTime.h"
#include "common/Files.h"
#include "common/Text.h"
#include "common/Trace.h"
#include "net/LogCommands.h"
#include "print/PrintFailure.h"
#include "print/PrintReplies.h"

namespace rr::print {

namespace {
constexpr const char* kSource = "thread.printpcl";
using Log = net::LogCommands;

// Shared counter that gives each worker a distinct id, starting at 1. The id is what activeWorker
// holds, so a later worker's registerActive makes every earlier one end at its next check.
std::atomic<std::uint64_t> nextWorkerId{1};

// Key for comparing printer names: trimmed, then lower-cased byte by byte through unsigned char,
// so bytes above 127 never reach tolower as negative values. E.g. "  HP_Laser " gives "hp_laser".
std::string lowerTrimmed(std::string_view s) {
    std::string t = trim(s);
    std::transform(t.begin(), t.end(), t.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return t;
}

// Cuts leading and trailing spaces only; tabs and line ends stay. Empty or all-space input gives
// "", and "  ^FDx  " gives "^FDx".
std::string stripBlanks(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}
} // namespace

// The callbacks handed to PrintJobs capture this, so the jobs object's report lines go through
// this worker's outbox, its log lines to threadLog and its waits to sleepMs; the object must stay
// where it was built.
TPrintPCLThread::TPrintPCLThread(PrintWorkerContext context, std::string role, std::string displayName)
    : ctx_(std::move(context)), role_(std::move(role)), displayName_(std::move(displayName)),
      id_(nextWorkerId++),
      jobs_(PrintJobsContext{ctx_.sender, ctx_.clock, ctx_.cacheFolder,
                             [this](std::string line) { queueLine(std::move(line)); },
                             [this](const std::string& line) { threadLog(line); }, ctx_.clientId, ctx_.waits,
                             [this](int ms) { sleepMs(ms); }}),
      images_(ctx_.pictures) {
    // A job that PrintJobs hands back to the server enters the job history the same way as one
    // given back here after repeated errors.
    jobs_.setGivenBack(
        [this](int slot, const std::string& why) { finish(slot, FinishedJob::Outcome::GivenBack, why); });
}

// Joins the thread before the members its lambdas use are destroyed.
TPrintPCLThread::~TPrintPCLThread() {
    stop();
}

// Local-time seconds from the context's clock, used for the error, printed and history stamps.
std::int64_t TPrintPCLThread::now() const {
    return localUnixSeconds(ctx_.clock.now());
}

// A context without a sleep function makes every wait return at once, so retries and polls run
// back to back.
void TPrintPCLThread::sleepMs(int ms) {
    if (ctx_.sleep) ctx_.sleep(ms);
}

// Kernel id of the calling thread; called inside start's lambda, it names the worker thread.
std::string TPrintPCLThread::threadIdText() const {
    return std::to_string(static_cast<long>(::gettid()));
}

// The lines quote the server's texts (order texts, printer names, error messages): control
// characters are written visibly, as in every other log, so that none can forge a line or steer a
// terminal that shows the log.
void TPrintPCLThread::threadLog(const std::string& line) {
    // Nothing is written when no log path is set.
    if (!ctx_.threadErrorLog.empty()) appendLogLine(ctx_.threadErrorLog, escapeControls(line));
}

void TPrintPCLThread::registerActive() {
    // Setting running_ here, before any thread exists, lets run's loop condition hold on its first
    // check.
    if (ctx_.activeWorker) ctx_.activeWorker->store(id_);
    running_ = true;
}

void TPrintPCLThread::start() {
    registerActive();
    // The promise makes start return only after the thread has added itself to the thread list, so
    // a caller that reads the list right after start sees the entry.
    std::promise<void> listed;
    std::future<void> entered = listed.get_future();
    thread_ = std::thread([this, listed = std::move(listed)]() mutable {
        // The same padded text is the key later passed to removeThread.
        const std::string id = padText(threadIdText(), 8);
        if (ctx_.threadList) ctx_.threadList->addThread(id + " thread print " + displayName_);
        listed.set_value();
        run();
        // The list holds running threads: the entry goes when the loop has ended.
        if (ctx_.threadList) ctx_.threadList->removeThread(id);
    });
    entered.wait();
}

void TPrintPCLThread::stop() {
    // Clearing running_ makes the loop, readFrames and holdPrinter return at their next check;
    // join then waits for the current pass, including a print in progress, to end.
    running_ = false;
    if (thread_.joinable()) thread_.join();
}

void TPrintPCLThread::run() {
    // Only std::exception is caught: it is logged, the client is asked to restart when a restart
    // function is set, and the loop does not resume.
    try {
        while (running_ && runOnce()) {
        }
    } catch (const std::exception& e) {
        threadLog(threadIdText() + " exception in printthread: " + e.what());
        if (ctx_.restart) ctx_.restart("restart client because of an exception in printthread");
    }
    // Set on every way out, so running() reports the ended loop.
    running_ = false;
}

bool TPrintPCLThread::runOnce() {
    RR_TRACE(kSource, "Execute");
    // Another worker has registered as active: this one stops for good without reading more
    // frames.
    if (ctx_.activeWorker && ctx_.activeWorker->load() != id_) {
        running_ = false;
        return false;
    }
    readFrames();
    // Stopping: no further job is started (the server sends the jobs it has no word of again).
    if (!running_) return false;
    // The distributor only reads and supervises; every other role also prints.
    if (role_ != "distribut") printOne();
    sleepMs(250);
    jobs_.superviseControlBlocks();
    // Retries lines left waiting because the outgoing table was full, even when this pass queued
    // nothing new.
    flushOutbox();
    // The panel hears only of snapshots that differ from the last one sent.
    notifyChanged();
    return true;
}

void TPrintPCLThread::readFrames() {
    // At most kFramesPerRead frames per pass, so printing and supervising still run while the
    // queue stays full.
    for (int n = 0; n < kFramesPerRead; ++n) {
        // Stopping: the frames still queued are not started (the queue drops them at its end).
        if (!running_) return;
        if (ctx_.activeWorker && ctx_.activeWorker->load() != id_) return;
        const int nr = ctx_.queue.nextPrintMessage();
        // A negative number means no print message is waiting: the pass goes on after a short
        // wait.
        if (nr < 0) {
            sleepMs(250);
            return;
        }
        const std::string frame = ctx_.queue.takeMessage(nr);
        // The message is marked done whether processFrame returns or throws; the exception then
        // goes on to run, which ends the loop.
        try {
            jobs_.processFrame(frame);
        } catch (...) {
            ctx_.queue.markDone(nr);
            throw;
        }
        ctx_.queue.markDone(nr);
    }
}

void TPrintPCLThread::printOne() {
    auto& blocks = jobs_.blocks();
    // A ready label goes before any graphical or line-printer job; which slot within a type is
    // left to findReadyControlBlock.
    int slot = blocks.findReadyControlBlock("ETK");
    if (slot < 0) slot = blocks.findReadyControlBlock("PCL");
    if (slot < 0) return;
    auto& b = blocks[slot];
    // The printing state reaches the panel before the possibly long DoPrint.
    b.state = ztpsPrinting;
    notifyChanged();
    const int outcome = DoPrint(slot);
    if (outcome != kPrinted && outcome != kRefused) { // else the block is free already
        // kReady (printer busy or a retry) leaves the job ready in its block; kError leaves it in
        // the error state.
        b.state = ztpsReadyForPrint;
        if (outcome == kError) {
            b.state = ztpsError;
            // DoPrint counts one per kError, so with counts 1, 2 and 3 the job stays, and at 4 it
            // goes back. Without a header, the order text falls back to the order number padded to
            // ten digits.
            if (b.errorCount > 3) {
                // Four failed attempts: the job goes back to the server.
                const std::string order = b.header ? b.header->orderText : zeroPad(b.orderNumber, 10);
                queueLine(Log::printError(true, order, ctx_.userName, displayName_, role_, "order canceled"));
                queueLine(giveBackReport(b.orderNumber));
                // finish comes before freeBlock because it reads the block's header, type and
                // lines.
                finish(slot, FinishedJob::Outcome::GivenBack, b.lastError);
                b.orderNumber = 0;
                blocks.freeBlock(slot);
            }
        }
    }
    sleepMs(250);
}

int TPrintPCLThread::DoPrint(int slot) {
    RR_TRACE(kSource, "DoPrint");
    auto& b = jobs_.blocks()[slot];
    // working_ holds the header of the job in progress for the print routines and every report
    // they send.
    if (b.header) working_ = *b.header;
    int outcome = kError;
    try {
        // File jobs are checked first, then labels, then line printers; anything else is drawn as
        // pages.
        if (b.isFile) {
            outcome = refuseFileJob(slot);
        } else if (b.jobType == "ETK") {
            outcome = PrintLabel(slot);
        } else if (b.isLinePrinter) {
            outcome = PrintLineprinter(slot);
        } else {
            outcome = PrintGraphical(slot);
            sleepMs(100);
        }
    } catch (const std::exception& e) {
        outcome = kError;
        b.errorTime = now();
        b.lastError = e.what();
        queueLine(Log::printError(false, working_.orderText, ctx_.userName, displayName_, role_, e.what()));
        traceReport(std::string("DoPrint: ") + e.what());
    }
    // Each kError, from a routine or from the catch above, counts one attempt toward the give-back
    // in printOne.
    if (outcome == kError) ++b.errorCount;
    return outcome;
}

bool TPrintPCLThread::selectPrinter(const std::string& name) {
    RR_TRACE(kSource, "selectPrinter");
    // The queues that may print this name: the operator's mapping, else the name itself and the
    // last part of a UNC name. Names compare trimmed and without regard to case.
    const PrinterMap::Choice choice = printerMap_.queuesFor(name);
    // Walks the wanted names in the choice's order, so an earlier mapped name wins over a later
    // one when both are listed.
    auto findIn = [&](const std::vector<std::string>& list) -> const std::string* {
        for (const auto& wanted : choice.queues)
            for (const auto& p : list)
                if (lowerTrimmed(p) == lowerTrimmed(wanted)) return &p;
        return nullptr;
    };
    auto choose = [&](const std::string& queue) {
        currentPrinter_ = queue;
        currentPrinterFor_ = lowerTrimmed(name);
        // A queue that is stopped or refuses jobs gets a few seconds to come back before the job
        // is handed to it (CUPS then holds the job until the queue runs again).
        for (int step = 0; step < 10 && !ctx_.backend.ready(queue); ++step)
            sleepMs(1000);
        // After up to ten one-second waits the queue is chosen whether ready or not; choose always
        // reports success.
        return true;
    };
    try {
        // The queue chosen before still serves this name and is kept. The printer list is fetched
        // and its result is dropped; if that fetch throws, the search below runs instead.
        if (!currentPrinter_.empty() && currentPrinterFor_ == lowerTrimmed(name)) {
            (void)ctx_.backend.printers();
            return true;
        }
    } catch (const std::exception&) {
    }
    // Five rounds; a round whose list cannot be fetched waits a second and tries again.
    for (int round = 0; round < 5; ++round) {
        std::vector<std::string> list;
        try {
            list = ctx_.backend.printers();
        } catch (const std::exception&) {
            sleepMs(1000);
            continue;
        }
        // An empty list is fetched once more after a second, unless the backend takes any name.
        if (list.empty() && !ctx_.backend.acceptsAnyPrinter()) {
            sleepMs(1000);
            try {
                list = ctx_.backend.printers();
            } catch (const std::exception&) {
            }
        }
        if (const std::string* p = findIn(list)) return choose(*p);
        // A backend that accepts any printer gets the first wanted name even when it is not
        // listed.
        if (ctx_.backend.acceptsAnyPrinter() && !choice.queues.front().empty())
            return choose(choice.queues.front());
    }
    // No match in five rounds: commonStart reports the printer as not available.
    return false;
}

void TPrintPCLThread::setError(int slot, const std::string& message) {
    auto& b = jobs_.blocks()[slot];
    // Gives the panel and the history the failed state, its time and its message.
    b.state = ztpsError;
    b.errorTime = now();
    b.lastError = message;
}

void TPrintPCLThread::commonStart(int slot) {
    const std::string& name = working_.printerName;
    // A new queue is looked up only when the server's name differs from the one the current queue
    // was chosen for.
    if (currentPrinter_.empty() || currentPrinterFor_ != lowerTrimmed(name)) {
        if (!selectPrinter(name)) {
            const PrinterMap::Choice choice = printerMap_.queuesFor(name);
            // The report says what was looked for, so that the operator can map the name.
            const std::string why = choice.mapped
                                        ? "mapped to queue " + choice.queues.front() + ", which is missing"
                                        : "no queue or mapping for this name";
            setError(slot, "printer " + name + " not available ");
            throw PrintFailure("printer " + name + " not available: " + why);
        }
    }
    // Stored with the order number, so snapshot and finish show this queue only while the same job
    // occupies the slot. A later job in the slot, with another order number, shows no stale queue.
    queueOfSlot_[static_cast<std::size_t>(slot)] = {jobs_.blocks()[slot].orderNumber, currentPrinter_};
    notifyChanged(); // the job panel and the agent show the queue the job goes to
}

void TPrintPCLThread::traceReport(const std::string& trace) {
    // The trace goes out as three lines: start marker, text, end marker.
    queueLine(std::string(Log::kTraceStart));
    queueLine(std::string(Log::kTraceLine) + trace);
    queueLine(std::string(Log::kTraceEnd));
}

void TPrintPCLThread::failReports(std::string_view code, std::string_view logPrefix,
                                  const std::string& printer, const std::string& message,
                                  const char* procedure) {
    // One failure goes out in four forms: an error report with the code, a log line with the order
    // text and ten-digit job number, a framed trace and, when set, an exception-log line naming
    // the thread and procedure.
    const std::string what = std::string(code) + printer + " (" + message + ")";
    queueLine(printErrorReport(working_.orderText, what));
    queueLine(std::string(logPrefix) + printer + " (" + message + ") " + working_.orderText + "-" +
              zeroPad(working_.jobNumberValue, 10));
    traceReport(std::string(procedure) + ": " + message);
    if (ctx_.exceptLog) ctx_.exceptLog("(" + threadIdText() + ") printerror(" + procedure + ") " + message);
}

bool TPrintPCLThread::holdPrinter() {
    // Bounded: a stop ends the wait at once, and a printer held longer than the limit leaves the
    // job ready for the next pass (reading and supervising go on meanwhile). A busy printer is not
    // a failed attempt.
    constexpr int kPollMs = 100;
    // Polls every 100 ms; with kPrinterWaitSeconds at 10, the limit is 10 * 1000 / 100 = 100
    // polls, about ten seconds, before the job is left ready.
    for (int polls = 0; !ctx_.sharedPrinter.tryBegin(); ++polls) {
        if (!running_.load() || polls >= kPrinterWaitSeconds * 1000 / kPollMs) return false;
        sleepMs(kPollMs);
    }
    return true;
}

bool TPrintPCLThread::releasePrinter() {
    // Returns false so callers can write holding = releasePrinter(), and their catch blocks then
    // do not release a second time.
    ctx_.sharedPrinter.end();
    return false;
}

int TPrintPCLThread::refuseFileJob(int slot) {
    RR_TRACE(kSource, "refuseFileJob");
    // Nothing is output for a file job: the server hears that it failed for good (never that it
    // was printed), and the block is free again.
    queueLine(printErrorReport(working_.orderText, kFileJobsNotPrinted));
    if (ctx_.exceptLog)
        ctx_.exceptLog("print file job " + working_.orderText + " for " + working_.printerName + ": " +
                       std::string(kFileJobsNotPrinted));
    // finish runs before freeBlock while the block still has its data; kRefused tells printOne the
    // block is already free.
    finish(slot, FinishedJob::Outcome::GivenBack, std::string(kFileJobsNotPrinted));
    jobs_.blocks().freeBlock(slot);
    return kRefused;
}

int TPrintPCLThread::printed(int slot) {
    // The history entry is built first, while lastOutput_ and the block's lines are still intact;
    // only then does PrintJobs finish the block.
    finish(slot, FinishedJob::Outcome::Printed, {});
    jobs_.PrintPCLOK2(slot);
    jobs_.blocks()[slot].printedTime = now();
    return kPrinted;
}

int TPrintPCLThread::PrintLabel(int slot) {
    RR_TRACE(kSource, "PrintLabel");
    auto& b = jobs_.blocks()[slot];
    std::unique_ptr<RawDocument> doc;
    // Tracks whether the shared printer is held, so the catch releases it only when needed.
    bool holding = false;
    try {
        commonStart(slot);
        // The user's local printing goes first.
        holding = holdPrinter();
        // The printer stayed busy, or the worker is stopping: the job stays ready and no error is
        // counted.
        if (!holding) return kReady;
        doc = ctx_.backend.beginRaw(currentPrinter_, "doZadov - " + working_.orderText);
        std::string data;
        for (const auto& chunk : b.lines)
            data += chunk;
        // The joined chunks, with outer spaces cut, are written in one piece between two "^XZ"
        // markers.
        doc->write("^XZ" + stripBlanks(data) + "^XZ");
        doc->end();
        // The destination is kept for the history entry; finish clears it after use.
        lastOutput_ = doc->destination();
        doc.reset();
        holding = releasePrinter();
    } catch (const std::exception& e) {
        const std::string message = e.what();
        failReports("(LBL) cannot print label ", Log::kCannotPrintLabel, working_.printerName, message,
                    "PrintLabel");
        if (doc) doc->abort();
        if (holding) ctx_.sharedPrinter.end();
        b.state = ztpsReadyForPrint;
        setError(slot, message);
        return kError;
    }
    return printed(slot);
}

int TPrintPCLThread::PrintLineprinter(int slot) {
    RR_TRACE(kSource, "PrintLineprinter");
    auto& b = jobs_.blocks()[slot];
    std::unique_ptr<RawDocument> doc;
    bool holding = false;
    // One cleanup for every failure. It reports LP1 for a failed line and LP2 otherwise, aborts
    // and drops the document, releases the printer at most once and marks the block failed.
    auto fail = [&](bool inLines, const std::string& message) {
        failReports(inLines ? "(LP1) cannot print on " : "(LP2) cannot print on ",
                    inLines ? Log::kCannotPrintLp1 : Log::kCannotPrintLp2, working_.printerName, message,
                    "PrintLineprinter");
        if (doc) doc->abort();
        doc.reset();
        if (holding) ctx_.sharedPrinter.end();
        holding = false;
        b.state = ztpsReadyForPrint;
        setError(slot, message);
    };
    try {
        commonStart(slot);
        holding = holdPrinter();
        if (!holding) return kReady;
        doc = ctx_.backend.beginRaw(currentPrinter_, "doZadov - " + working_.orderText);
    } catch (const std::exception& e) {
        fail(false, e.what());
        return kError;
    }
    for (const auto& line : b.lines) {
        try {
            std::string bytes;
            // A line's first character is a carriage-control mark. '1' starts a new page: a form
            // feed if the header asks for one, then a carriage return. Any other mark is dropped.
            // E.g. "1TOTAL" gives "\f\rTOTAL\n\r" with form feeds on, and " abc" gives "abc\n\r".
            if (!line.empty() && line[0] == '1') {
                if (working_.formFeedOnNewPage) bytes += '\f';
                bytes += '\r';
            }
            // An empty line still writes its line end.
            if (!line.empty()) bytes += line.substr(1);
            bytes += "\n\r";
            doc->write(bytes);
        } catch (const std::exception& e) {
            // The document is gone with the failed line: the job ends here as a failed attempt
            // instead of reporting every further line and then success.
            fail(true, e.what());
            return kError;
        }
    }
    try {
        // An optional form feed after the last line ends the document.
        if (working_.formFeedAtEnd) doc->write("\f\r");
        doc->end();
        lastOutput_ = doc->destination();
        doc.reset();
        holding = releasePrinter();
    } catch (const std::exception& e) {
        fail(false, e.what());
        return kError;
    }
    return printed(slot);
}

int TPrintPCLThread::PrintGraphical(int slot) {
    RR_TRACE(kSource, "PrintGraphical");
    auto& b = jobs_.blocks()[slot];
    std::unique_ptr<GraphicalDocument> doc;
    // Reset per job, so the renderer starts with no remembered text position.
    lastTextPosition_ = TextPosition{};
    bool holding = false;
    try {
        commonStart(slot);
        // The user's local printing draws on the same printer: pages wait until it has finished.
        holding = holdPrinter();
        if (!holding) return kReady;
        // A document that cannot be opened gets its own init reports, then is rethrown to the
        // outer catch, which may still retry.
        try {
            doc = ctx_.backend.beginPages(currentPrinter_, "doZadov - " + working_.orderText,
                                          working_.orientation != "P");
        } catch (const std::exception& e) {
            const std::string message = e.what();
            queueLine(std::string(Log::kCannotPrintOn) + working_.printerName + " (" + message + ") " +
                      working_.orderText + "-" + zeroPad(working_.jobNumberValue, 10));
            traceReport(std::string("initPrinter: ") + message);
            if (ctx_.exceptLog) ctx_.exceptLog("(" + threadIdText() + ") printerror(initPrinter) " + message);
            throw;
        }
        // The renderer draws into doc from the header, the block and the image cache. Its send
        // callback writes straight to the sender instead of the outbox, and the date text is
        // formatted once per job.
        PageRenderer renderer(
            RenderContext{*doc, working_, b, images_, lastTextPosition_, ctx_.cacheFolder,
                          formatDate(toLocal(ctx_.clock.now())),
                          [this](const std::string& line) { ctx_.sender.sendTcpData(line, "-none-"); }});
        renderer.begin();
        for (const auto& line : b.lines)
            renderer.printLine(line);
        doc->end();
        lastOutput_ = doc->destination();
        // Page count kept for finish's history entry.
        lastPages_ = renderer.pageNumber();
        doc.reset();
        holding = releasePrinter();
    } catch (const std::exception& e) {
        const std::string message = e.what();
        threadLog(threadIdText() + " printthread exception printGraphical: " + message);
        if (doc) doc->abort();
        if (holding) ctx_.sharedPrinter.end();
        // With retryCount 0, 1 and 2 the job returns kReady after 1.5 s, so the fourth failure is
        // the first that is reported and counted as kError.
        if (b.retryCount < 3) {
            // Retried without a report: a printer that comes back within a few seconds prints it.
            ++b.retryCount;
            b.state = ztpsReadyForPrint;
            sleepMs(1500);
            return kReady;
        }
        failReports("(PGR) cannot print on ", Log::kCannotPrintPgr, working_.printerName, message,
                    "PrintGraphical");
        setError(slot, message);
        return kError;
    }
    return printed(slot);
}

void TPrintPCLThread::queueLine(std::string line) {
    // Every line is appended and a flush tried at once, so lines leave in the order they were
    // queued.
    outbox_.push_back(std::move(line));
    flushOutbox();
}

void TPrintPCLThread::flushOutbox() {
    // A line waits in the outbox while every slot of the table is taken; nothing is overwritten.
    while (!outbox_.empty()) {
        // Stops at the first line the table refuses, or when no putOutMessage is set, and keeps
        // that line at the front, so order holds for the next flush.
        if (!ctx_.putOutMessage || !ctx_.putOutMessage(outbox_.front())) return;
        outbox_.pop_front();
    }
}

std::vector<ControlBlockView> TPrintPCLThread::snapshot() const {
    std::vector<ControlBlockView> out;
    const auto& blocks = jobs_.blocks();
    // Slots run from 1 to kBlocks; free slots are left out of the view.
    for (int i = 1; i <= TPrintPCLControlBlock::kBlocks; ++i) {
        const auto& b = blocks[i];
        if (b.state == ztpsFree) continue;
        ControlBlockView v;
        v.slot = i;
        v.state = b.state;
        v.orderNumber = b.orderNumber;
        v.jobType = b.jobType;
        v.kind = b.isFile             ? "file"
                 : b.jobType == "ETK" ? "label"
                 : b.isLinePrinter    ? "line printer"
                                      : "graphical";
        if (b.header) {
            v.orderText = b.header->orderText;
            // The printer name is converted with convertCharset for display.
            v.printerName = convertCharset(b.header->printerName, "WIN");
        }
        if (const auto& [order, queue] = queueOfSlot_[static_cast<std::size_t>(i)]; order == b.orderNumber)
            v.queue = queue;
        v.lines = b.lineCount;
        // Attempts add the counted errors and the silent graphical retries.
        v.attempts = b.errorCount + b.retryCount;
        v.lastError = b.lastError;
        v.stateTime = b.stateTime;
        out.push_back(std::move(v));
    }
    return out;
}

void TPrintPCLThread::finish(int slot, FinishedJob::Outcome outcome, const std::string& error) {
    const auto& b = jobs_.blocks()[slot];
    FinishedJob j;
    j.time = now();
    j.orderText = b.header ? b.header->orderText : zeroPad(b.orderNumber, 10);
    j.kind = b.isFile             ? "file"
             : b.jobType == "ETK" ? "label"
             : b.isLinePrinter    ? "line printer"
                                  : "graphical";
    if (b.header) j.printerName = convertCharset(b.header->printerName, "WIN");
    if (const auto& [order, queue] = queueOfSlot_[static_cast<std::size_t>(slot)]; order == b.orderNumber)
        j.queue = queue;
    j.lines = static_cast<int>(b.lines.size());
    j.outcome = outcome;
    j.error = error;
    if (outcome == FinishedJob::Outcome::Printed) {
        j.output = lastOutput_;
        // Only graphical jobs carry a page count; labels and line-printer jobs leave it at 0.
        if (!b.isFile && b.jobType != "ETK" && !b.isLinePrinter) j.pages = lastPages_;
    }
    // Cleared on every outcome, so a job given back never shows the previous document's output or
    // pages.
    lastOutput_.clear();
    lastPages_ = 0;
    if (jobFinished_) jobFinished_(j);
}

void TPrintPCLThread::notifyChanged() {
    if (!ctx_.changed) return;
    auto snap = snapshot();
    // Passes that changed nothing shown in the panel send nothing.
    if (snap == lastSnapshot_) return;
    lastSnapshot_ = snap;
    ctx_.changed(lastSnapshot_);
}

} // namespace rr::print
