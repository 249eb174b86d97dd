// The print worker: a thread that takes the print frames from the incoming message queue into the
// control blocks, chooses complete jobs (labels first, then pages, each by smallest order number),
// prints them (raw bytes for label and line printers, drawn pages for graphical jobs) and reports
// the outcome through its outbox into the outgoing-message table. Only the active worker reads and
// prints; a worker that finds another one registered as active ends.
#pragma once

#include <array>
#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/Clock.h"
#include "net/ConnectionLink.h"
#include "net/MessageQueue.h"
#include "net/Sender.h"
#include "print/ControlBlockView.h"
#include "print/FinishedJob.h"
#include "print/ImageCache.h"
#include "print/PageRenderer.h"
#include "print/PictureSource.h"
#include "print/PrintJobs.h"
#include "print/PrinterBackend.h"
#include "print/PrinterMap.h"
#include "print/SharedPrinter.h"

namespace rr::print {

struct PrintWorkerContext {
    net::CommandSender& sender; // immediate sends
    const Clock& clock;
    net::TProcessMessagesThread& queue;
    PrinterBackend& backend;
    PictureSource& pictures;
    SharedPrinter& sharedPrinter;
    std::filesystem::path cacheFolder;
    std::filesystem::path threadErrorLog;                  // "threadError.log" in the logging folder
    std::function<bool(const std::string&)> putOutMessage; // a slot of the outgoing-message table
    std::function<void(const std::string&)> exceptLog;
    std::function<std::string()> clientId;
    std::function<PrintWaits()> waits;
    std::function<void(int ms)> sleep;                                 // real sleeps; tests step
    std::function<void(const std::vector<ControlBlockView>&)> changed; // the job panel
    std::function<void(const std::string& reason)> restart;            // an escaped exception
    std::atomic<std::uint64_t>* activeWorker = nullptr;                // the id of the worker that may read
    std::string userName; // the machine's user, for the error reports
    // The thread list: the worker's thread is entered while it runs (none: not listed).
    net::ConnectionLink* threadList = nullptr;
};

class TPrintPCLThread {
public:
    // kRefused: the job failed for good without an attempt (a file job); reported and freed.
    enum Outcome { kReady = 5, kPrinted = 6, kError = 7, kRefused = 8 };
    static constexpr int kFramesPerRead = 101;
    // Longest wait for the shared printer within one attempt.
    static constexpr int kPrinterWaitSeconds = 10;

    // role "distribut" or "singlePrinter"; display name "(distributor)" or "(singlePrinter)".
    TPrintPCLThread(PrintWorkerContext context, std::string role, std::string displayName);
    ~TPrintPCLThread(); // stop()
    TPrintPCLThread(const TPrintPCLThread&) = delete;
    TPrintPCLThread& operator=(const TPrintPCLThread&) = delete;

    // Registers as the active worker and starts the thread; when it returns, the thread is in the
    // thread list: its id padded to 8 + " thread print " + the display name.
    void start();
    // Ends the loop after its current pass (a wait for the shared printer ends at once) and joins
    // the thread, which has left the thread list then.
    void stop();
    bool running() const { return running_.load(); }

    // Registers as the active worker without a thread; tests call runOnce() themselves.
    void registerActive();
    // One pass of the loop: reading, printing, supervising. False when the loop ends.
    bool runOnce();

    int DoPrint(int slot);
    // The shared printer: waited for while the user's local printing holds it (returns true, held;
    // false when the worker stops or the wait passed kPrinterWaitSeconds: the job stays ready),
    // and given back (returns false, no longer held).
    bool holdPrinter();
    bool releasePrinter();
    // A job done: finished in its control block and stamped with the time it was printed.
    int printed(int slot);
    // A file job: reported to the server as failed ("PRINTERR  "), since nothing is printed here.
    int refuseFileJob(int slot);
    int PrintLabel(int slot);
    int PrintLineprinter(int slot);
    int PrintGraphical(int slot);
    bool selectPrinter(const std::string& name);

    PrintJobs& jobs() { return jobs_; }
    std::vector<ControlBlockView> snapshot() const;
    // Told on the worker's thread of every job that leaves its control block (the job history).
    // Set before start().
    void setJobFinished(std::function<void(const FinishedJob&)> finished) {
        jobFinished_ = std::move(finished);
    }
    const std::string& currentPrinter() const { return currentPrinter_; }
    // The operator's map of the server's printer names to this machine's queues (before start()).
    void setPrinterMap(PrinterMap map) { printerMap_ = std::move(map); }
    std::uint64_t id() const { return id_; }
    const std::string& role() const { return role_; }
    const std::string& displayName() const { return displayName_; }
    // Lines waiting for a free slot of the outgoing-message table.
    std::size_t outboxSize() const { return outbox_.size(); }

private:
    void run();
    void readFrames();
    void printOne();
    void queueLine(std::string line);
    void flushOutbox();
    void traceReport(const std::string& trace);
    void failReports(std::string_view code, std::string_view logPrefix, const std::string& printer,
                     const std::string& message, const char* procedure);
    void commonStart(int slot);
    void setError(int slot, const std::string& message);
    void threadLog(const std::string& line);
    void sleepMs(int ms);
    void notifyChanged();
    // The job of a slot as it leaves its block (before its lines go).
    void finish(int slot, FinishedJob::Outcome outcome, const std::string& error);
    std::string threadIdText() const;
    std::int64_t now() const;

    PrintWorkerContext ctx_;
    std::string role_;
    std::string displayName_;
    std::uint64_t id_;
    PrintJobs jobs_;
    TPrintPCLInfoRec working_;
    ImageCache images_;
    TextPosition lastTextPosition_;
    std::string currentPrinter_;
    std::string currentPrinterFor_; // the server's name that currentPrinter_ was chosen for
    PrinterMap printerMap_;
    // The queue each slot's job was sent to, with the job's order number.
    std::array<std::pair<std::int64_t, std::string>, TPrintPCLControlBlock::kBlocks + 1> queueOfSlot_{};
    std::deque<std::string> outbox_;
    std::vector<ControlBlockView> lastSnapshot_;
    std::function<void(const FinishedJob&)> jobFinished_;
    std::string lastOutput_; // the file the last document went to ("" for a printer)
    int lastPages_ = 0;      // pages of the last graphical document
    std::atomic<bool> running_{false};
    std::thread thread_;
};

} // namespace rr::print
