/*
 * Turns the server's print frames into jobs held in control blocks and moves them through their
 * states. processFrame reads the reply code and the command word, drops duplicate starts and hands
 * off to labelJob or createPCL. createPCL sends a page job's start, lines and end parts to
 * pageStart, pageLines and pageEnd, which find the block by job and order number and advance it
 * from Started or Accepted through Getting to ReadyForPrint. working_ holds the header of the job
 * being read and is copied into its block. PrintPCLOK2 completes a printed job, and
 * superviseControlBlocks retries failed blocks and gives back stalled ones.
 */
#include "print/PrintJobs.h"

#include <system_error>

#include "common/Charset.h"
#include "common/DateTime.h"
#include "common/Text.h"
#include "common/Trace.h"
#include "net/LogCommands.h"
#include "print/ImageFile.h"
#include "print/PrintMessageParser.h"
#include "print/PrintReplies.h"
#include "print/PrintState.h"

namespace rr::print {

namespace {
constexpr const char* kSource = "thread.printpcl";

using Log = net::LogCommands;

// -1 when the file is missing.
std::int64_t fileSize(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}
} // namespace

PrintJobs::PrintJobs(PrintJobsContext context) : ctx_(std::move(context)) {}

std::int64_t PrintJobs::now() const {
    // Every time stored in a block and compared with a wait is in these seconds.
    return localUnixSeconds(ctx_.clock.now());
}

void PrintJobs::send(const std::string& text) {
    ctx_.sender.sendTcpData(text, "-none-");
}

void PrintJobs::queue(std::string text) {
    // Without a queueLine callback, reports are dropped.
    if (ctx_.queueLine) ctx_.queueLine(std::move(text));
}

void PrintJobs::threadLog(const std::string& line) {
    if (ctx_.threadLog) ctx_.threadLog(line);
}

void PrintJobs::processFrame(std::string_view frame) {
    RR_TRACE(kSource, "processPrintMessage");
    // Frame layout: a six-character header, a three-character reply code at offsets 6 to 8, then
    // the command text from offset 9.
    if (frame.size() < 9) return;
    const std::string_view codeText = frame.substr(6, 3);
    // A reply code that is no number becomes 0 and leaves the frame alone.
    const int code = isNumber(codeText) ? static_cast<int>(toIntOr(codeText, 0)) : 0;
    if (code != 99) return;
    const std::string_view text = frame.substr(9);
    // The command word is the first ten characters, padded with spaces as the comparisons below
    // show, for example "PRINTPCL  ".
    const std::string word(text.substr(0, std::min<std::size_t>(10, text.size())));
    // Positions given to takeField are 1-based, so 11 is the character right after the
    // ten-character word: S, N or E for page jobs, L for a label file.
    std::size_t pos = 11;
    const std::string part = takeField(text, pos, 1, false);
    // A job that is here already is dropped without a reply; one printed a moment ago is
    // confirmed again.
    if (word == "PRTLABEL  " || (word == "PRINTPCL  " && part == "S")) {
        const bool label = word == "PRTLABEL  ";
        // The order number sits right after the word in a label frame and at position 16 in a page
        // frame, as in parsePagePart.
        std::size_t orderPos = label ? 11 : 16;
        const std::int64_t order = toIntOr(takeField(text, orderPos, 10), 0);
        std::optional<std::int64_t> jobNumber;
        if (!label) jobNumber = parsePagePart(text).jobNumber;
        // An order number of 0 skips the test, and a duplicate is dropped before any parsing or
        // acceptance.
        if (order != 0 && duplicateStart(order, jobNumber, now())) return;
    }
    if (word == "PRTLABEL  ") {
        labelJob(text, false);
    } else if (word == "PRINTPCL  ") {
        createPCL(frame, text, false, false);
    } else if (word == "PRINTPCLLP") {
        createPCL(frame, text, false, true);
    } else if (word == "PRINTFILE ") {
        if (part == "L")
            labelJob(text, true);
        else
            createPCL(frame, text, true, false);
    }
}

bool PrintJobs::duplicateStart(std::int64_t order, std::optional<std::int64_t> jobNumber, std::int64_t t) {
    // Not a duplicate: the caller goes on and creates the job.
    if (!blocks_.isDuplicate(order, 'S', t)) return false;
    // The server sends a job again when its confirmation never reached it (lost with a
    // connection): the same job printed a moment ago is confirmed once more, not printed twice.
    // Label jobs have no job number of the server's: their order number alone names them.
    const RecentlyPrinted::Job* printed = blocks_.recentlyPrinted().find(order, t);
    // A duplicate of a job not found among those printed a moment ago, for example one still being
    // received, is dropped without any report.
    if (printed && (!jobNumber || *jobNumber == printed->jobNumber)) queue(printedReport(printed->orderText));
    return true;
}

void PrintJobs::labelJob(std::string_view text, bool isFile) {
    RR_TRACE(kSource, "printLabel");
    const LabelMessage m = parseLabelMessage(text, isFile);
    // A label job has no job number from the server, so the current second serves as its job
    // number; two labels taken in the same second get the same one.
    const std::int64_t t = now();
    working_ = TPrintPCLInfoRec{};
    working_.orderText = m.orderText;
    working_.printerName = m.printerName;
    working_.sixDigitValue = m.sixDigitValue;
    working_.text32 = m.text32;
    working_.text16 = m.text16;
    working_.text50 = m.text50;
    working_.jobNumberValue = t;
    working_.clientId = ctx_.clientId ? ctx_.clientId() : std::string();
    // A label without an order number has nothing to be a duplicate of: every one of them is
    // printed, not only the first in ten minutes.
    if (m.orderNumber != 0 && duplicateStart(m.orderNumber, std::nullopt, t)) return;
    // With no free block the server is told at once, and the label is not kept.
    const int slot = blocks_.findFreeControlBlock();
    if (slot < 0) {
        send(noFreeControlBlockLog(m.orderText));
        return;
    }
    auto& b = blocks_[slot];
    // The block is reset to defaults, so nothing is left from the job it held before.
    b = TPrintPCLControlBlockType{};
    b.inUse = true;
    b.isFile = isFile;
    b.orderNumber = m.orderNumber;
    b.state = ztpsStarted;
    b.jobNumber = t;
    b.jobType = "ETK";
    b.stateTime = t;
    b.header = std::make_unique<TPrintPCLInfoRec>(working_);
    // All of a label's data arrives in one frame, so the block passes through Getting to
    // ReadyForPrint within this call, and no stall wait ever applies to it.
    b.state = ztpsGetting;
    b.gettingTime = t;
    for (const auto& chunk : m.chunks)
        blocks_.InsertNewPrintline(slot, convertCharset(chunk, "OEM"));
    b.completeTime = t;
    b.state = ztpsReadyForPrint;
}

void PrintJobs::createPCL(std::string_view frame, std::string_view text, bool isFile, bool isLinePrinter) {
    RR_TRACE(kSource, "createPCL");
    const PagePart p = parsePagePart(text);
    // Any other part letter, including the blank that parsePagePart gives for a missing one, is
    // ignored.
    if (p.part != 'S' && p.part != 'N' && p.part != 'E') return;
    const std::int64_t t = now();
    // A start may confirm a recently printed job again, while lines and ends are tested with their
    // own part letter.
    if (p.part == 'S' ? duplicateStart(p.orderNumber, p.jobNumber, t)
                      : blocks_.isDuplicate(p.orderNumber, p.part, t))
        return;
    switch (p.part) {
    case 'S':
        // A line-printer start goes straight to pageStart; any other start is only taken when
        // isDuplicate reports no duplicate for S at this moment.
        if (isLinePrinter || !blocks_.isDuplicate(p.orderNumber, 'S', t))
            pageStart(text, isFile, isLinePrinter);
        break;
    case 'N':
        pageLines(frame, text, isLinePrinter);
        break;
    default:
        pageEnd(text);
        break;
    }
}

void PrintJobs::pageStart(std::string_view text, bool isFile, bool isLinePrinter) {
    RR_TRACE(kSource, "createPCL start");
    PageStart s = parsePageStart(text, isLinePrinter);
    working_ = TPrintPCLInfoRec{};
    working_.orderText = s.orderText;
    // The counter goes 1 to 99999 and then back to 1. It also advances when no block is free, so
    // sequence numbers can skip.
    jobCounter_ = jobCounter_ >= kMaxJobCounter ? 1 : jobCounter_ + 1;
    const int slot = blocks_.findFreeControlBlock();
    if (slot < 0) {
        send(noFreeControlBlockLog(s.orderText));
        return;
    }
    const std::int64_t t = now();
    auto& b = blocks_[slot];
    b = TPrintPCLControlBlockType{};
    b.inUse = true;
    b.orderNumber = s.orderNumber;
    b.state = ztpsStarted;
    b.jobNumber = s.jobNumber;
    b.sequence = jobCounter_;
    b.jobType = "PCL";
    b.isLinePrinter = isLinePrinter;
    b.isFile = isFile;
    b.stateTime = t;

    // The parsed header replaces working_, whose order text alone was set for the no-free-block
    // report above.
    working_ = std::move(s.header);
    working_.clientId = ctx_.clientId ? ctx_.clientId() : std::string();
    const std::string& client = working_.clientId;
    // The local file of a picture: cache folder + name + "-" + client + "-" + timestamp. The name
    // comes from the server and never leaves the cache folder.
    auto localFile = [&](const ImageBlock& block, bool form, std::string& file, bool& fetch) {
        // Example: name "logo", client "42", timestamp "ts" gives "logo-42-ts" for a background
        // image and "logo-42-ts.png" for a form image.
        const std::string name =
            convertCharset(block.name, "WIN") + "-" + client + "-" + block.timestamp + (form ? ".png" : "");
        const auto path = imageFilePath(ctx_.cacheFolder, name);
        // A refused name leaves the file empty and nothing to fetch, and the job still goes on.
        if (!path) {
            threadLog("picture name refused: " + name + " " + working_.orderText);
            file.clear();
            fetch = false;
            return;
        }
        file = path->string();
        // A picture is requested again whenever the size on disk differs from the size the server
        // announced.
        fetch = fileSize(*path) != block.size;
    };
    if (s.formImage) {
        // A form image also goes into image1Name: the parser gives either a form image or a first
        // image, never both, and the form request below sends image1Name.
        working_.image1Name = s.formImage->name;
        working_.formImageSize = s.formImage->size;
        working_.image1Type = "png";
        localFile(*s.formImage, true, working_.formImageFile, working_.fetchFormImage);
    }
    if (s.image1) {
        working_.image1Name = s.image1->name;
        working_.image1Size = s.image1->size;
        working_.image1Type = "png";
        localFile(*s.image1, false, working_.image1File, working_.fetchImage1);
    }
    if (s.image2) {
        working_.image2Name = s.image2->name;
        working_.image2Size = s.image2->size;
        working_.image2Type = "png";
        localFile(*s.image2, false, working_.image2File, working_.fetchImage2);
    }
    b.header = std::make_unique<TPrintPCLInfoRec>(working_);
    // A line-printer block stays in Started until its first lines frame, which pageLines accepts
    // in that state.
    if (isLinePrinter) return; // acknowledged by its lines, not here

    auto pause = [this](int ms) {
        if (ctx_.pause) ctx_.pause(ms);
    };
    bool requested = false;
    if (working_.fetchImage1) {
        send(getImageRequest(client, working_.image1Name, working_.image1Type));
        requested = true;
    }
    if (working_.fetchImage2) {
        // Two picture requests in a row are one second apart.
        if (working_.fetchImage1) pause(1000);
        send(getImageRequest(client, working_.image2Name, working_.image2Type));
        requested = true;
    }
    if (working_.fetchFormImage) {
        send(getImageRequest(client, working_.image1Name, "png"));
        requested = true;
    }
    // One more second after the last request, so the pictures are asked for before the job is
    // accepted.
    if (requested) pause(1000);
    send(acceptReply(isFile, working_.orderText, b.jobNumber));
    b.state = ztpsAccepted;
}

void PrintJobs::pageLines(std::string_view frame, std::string_view text, bool isLinePrinter) {
    RR_TRACE(kSource, "createPCL next");
    const PagePart p = parsePagePart(text);
    int slot = -1;
    // The first of the states Accepted, Started and Getting with a matching block wins. Slots are
    // numbered from 1, as the loops over kBlocks in this file show.
    for (int state : {ztpsAccepted, ztpsStarted, ztpsGetting}) {
        slot = blocks_.findPrintControlBlock(p.jobNumber, state, p.orderNumber);
        if (slot > 0) break;
    }
    if (slot < 0) {
        notFound(true, frame, p.orderText, p.orderNumber, p.jobNumber);
        return;
    }
    auto& b = blocks_[slot];
    // Each lines frame sets gettingTime again, so the getting wait counts from the last lines
    // frame, not from the first.
    b.state = ztpsGetting;
    b.gettingTime = now();
    for (auto& line : parseLineList(text, isLinePrinter))
        blocks_.InsertNewPrintline(slot, isLinePrinter ? convertCharset(line, "OEM") : std::move(line));
}

void PrintJobs::pageEnd(std::string_view text) {
    RR_TRACE(kSource, "createPCL end");
    const PagePart p = parsePagePart(text);
    int slot = blocks_.findPrintControlBlock(p.jobNumber, ztpsGetting, p.orderNumber);
    // An end may also follow an accepted job that got no lines frames at all.
    if (slot < 0) slot = blocks_.findPrintControlBlock(p.jobNumber, ztpsAccepted, p.orderNumber);
    if (slot < 0) {
        notFound(false, {}, p.orderText, p.orderNumber, p.jobNumber);
        return;
    }
    auto& b = blocks_[slot];
    b.completeTime = now();
    // The block is only marked ready for printing here; printing it is left to others.
    b.state = ztpsReadyForPrint;
}

bool PrintJobs::reportNotFound(std::int64_t t) {
    // Minutes are fixed windows. Example: the first line at t=1000 opens a window, ten lines up to
    // t=1059 are reported and the eleventh is counted; the first line at t=1060 or later opens a
    // new window. A clock that moves back opens one too.
    if (t < notFoundMinute_ || t - notFoundMinute_ >= 60) {
        notFoundMinute_ = t;
        notFoundReported_ = 0;
    }
    if (notFoundReported_ >= kNotFoundReportsPerMinute) {
        ++notFoundSkipped_;
        return false;
    }
    ++notFoundReported_;
    // Lines skipped in earlier minutes are logged with the next report that gets through.
    if (notFoundSkipped_ > 0) {
        threadLog(std::to_string(notFoundSkipped_) +
                  " more lines of jobs without a control block, not reported");
        notFoundSkipped_ = 0;
    }
    return true;
}

void PrintJobs::notFound(bool lines, std::string_view frame, std::string_view orderText, std::int64_t order,
                         std::int64_t jobNumber) {
    if (!reportNotFound(now())) return;
    const std::string orderStr = std::to_string(order);
    const std::string jobStr = std::to_string(jobNumber);
    threadLog(std::string(lines ? "cb not found (next) " : "cb not found (end) ") + orderStr + " " + jobStr);
    // The thread log first gets the states of all blocks with the same order number, then every
    // block that is not free.
    for (int i = 1; i <= TPrintPCLControlBlock::kBlocks; ++i)
        if (blocks_[i].orderNumber == order) threadLog("... " + std::string(stateWord(blocks_[i].state)));
    threadLog("---------------------");
    for (int i = 1; i <= TPrintPCLControlBlock::kBlocks; ++i) {
        const auto& b = blocks_[i];
        if (b.state != ztpsFree)
            threadLog("cb " + std::to_string(b.orderNumber) + " " + b.jobType + " " +
                      std::string(stateWord(b.state)));
    }
    // A lines frame costs three sends (the note, the first 80 characters of the frame, the count
    // of used blocks); an end costs one.
    send(std::string(lines ? Log::kControlBlockNotFoundNext : Log::kControlBlockNotFoundEnd) +
         std::string(orderText) + " (" + orderStr + "," + jobStr + ")");
    if (lines) {
        send(std::string(Log::kDebugNote) +
             std::string(frame.substr(0, std::min<std::size_t>(80, frame.size()))));
        send(Log::usedControlBlocks(blocks_.usedCount(), TPrintPCLControlBlock::kBlocks));
    }
}

void PrintJobs::PrintPCLOK2(int slot) {
    RR_TRACE(kSource, "PrintPCLOK2");
    auto& b = blocks_[slot];
    blocks_.DeletePrintlines(slot);
    // The report takes its order text from the block's header, copied into working_.
    if (b.header) working_ = *b.header;
    queue(printedReport(working_.orderText));
    // The job is noted as printed before its block is freed, so that a start sent again can be
    // confirmed by duplicateStart.
    blocks_.notePrinted(b.orderNumber, b.jobNumber, working_.orderText, now());
    blocks_.freeBlock(slot);
}

void PrintJobs::superviseControlBlocks() {
    const std::int64_t t = now();
    // Without a waits provider the defaults of PrintWaits apply.
    const PrintWaits w = ctx_.waits ? ctx_.waits() : PrintWaits{};
    // Counted once before the loop, so every block in one pass gets the same getting wait.
    const int busy = blocks_.busyCount();
    for (int i = 1; i <= TPrintPCLControlBlock::kBlocks; ++i) {
        auto& b = blocks_[i];
        std::string_view prefix;
        std::string logLine;
        int waitValue = 0;
        switch (b.state) {
        case ztpsError: {
            const bool page = b.jobType == "PCL";
            // Example: a page job after 3 errors waits 9 s and a label job 3 s. From 10 errors on
            // they wait 30 and 10 s. With 0 errors the block is ready again in the same pass.
            const std::int64_t delay = b.errorCount < 10 ? b.errorCount * (page ? 3 : 1) : (page ? 30 : 10);
            // Ready again once the delay has passed since the failure.
            if (t - b.errorTime >= delay) {
                b.state = ztpsReadyForPrint;
                b.errorTime = 0;
            }
            // A block in error is retried after its delay and is never given back here.
            continue;
        }
        case ztpsGetting:
            // The getting wait grows with the number of busy blocks: with 120 busy and a base of
            // 80, (120/50 + 1) x 80 = 240 s.
            if (t - b.gettingTime <= gettingWait(busy, w.getting)) continue;
            prefix = Log::kControlBlockGettingAfter;
            waitValue = w.getting;
            logLine = std::to_string(busy) + " - ControlBlock with ztpsGetting after ";
            break;
        case ztpsAccepted:
            // A block is kept at exactly the wait and given back only once the wait has been
            // passed.
            if (t - b.stateTime <= w.accepted) continue;
            prefix = Log::kControlBlockAcceptedAfter;
            waitValue = w.accepted;
            logLine = "ControlBlock with ztpsAccepted after ";
            break;
        case ztpsStarted:
            if (t - b.stateTime <= w.started) continue;
            prefix = Log::kControlBlockStartedAfter;
            waitValue = w.started;
            logLine = "ControlBlock with ztpsStarted after ";
            break;
        // Free blocks, ready blocks and any other state are left alone.
        default:
            continue;
        }
        const std::string tail = std::to_string(waitValue) + " seconds found: " + std::to_string(i) + " " +
                                 zeroPad(b.orderNumber, 10) + " " + std::to_string(b.jobNumber);
        threadLog(logLine + tail);
        queue(std::string(prefix) + tail);
        queue(giveBackReport(b.orderNumber));
        // givenBack_ is called while the block still holds its state and job, which freeBlock then
        // clears.
        if (givenBack_)
            givenBack_(i, std::string(stateWord(b.state)) + ": wait of " + std::to_string(waitValue) +
                              " s exceeded");
        blocks_.freeBlock(i);
    }
}

} // namespace rr::print
