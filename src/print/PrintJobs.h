// The print jobs the server pushes, kept in control blocks: taking a print frame
// (processPrintMessage), label jobs, the start, lines and end of page jobs (createPCL), the
// duplicate test, acknowledgements and picture requests, completion (PrintPCLOK2), the waits that
// reclaim stalled jobs and the give-back of jobs (superviseControlBlocks). Owned and called by the
// print worker's thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/Clock.h"
#include "net/Sender.h"
#include "print/TPrintPCLControlBlock.h"
#include "print/TPrintPCLInfoRec.h"

namespace rr::print {

// The waits of stalled jobs in seconds, as the server last set them.
struct PrintWaits {
    int started = 120;  // "WAITPRTQUS"
    int accepted = 300; // "WAITPRTQUA"
    int getting = 80;   // "WAITPRTQUG": the base of the getting wait
};

struct PrintJobsContext {
    net::CommandSender& sender; // sent at once: acceptance, picture requests, missing blocks
    const Clock& clock;
    std::filesystem::path cacheFolder;                 // where the pictures of jobs are kept
    std::function<void(std::string)> queueLine;        // to the outgoing-message table
    std::function<void(const std::string&)> threadLog; // a line of "threadError.log"
    std::function<std::string()> clientId;             // the client number of the login
    std::function<PrintWaits()> waits;                 // the waits in force
    std::function<void(int ms)> pause;                 // the pauses between picture requests
};

class PrintJobs {
public:
    static constexpr int kMaxJobCounter = 99999;

    explicit PrintJobs(PrintJobsContext context);

    // A print frame as the queue keeps it (header, reply code, command text). Frames other than
    // commands (reply code 99) are left alone.
    void processFrame(std::string_view frame);

    void labelJob(std::string_view commandText, bool isFile);
    void createPCL(std::string_view frame, std::string_view commandText, bool isFile, bool isLinePrinter);

    // A printed job: "PRTPCLOK  " queued, the job known as printed for 600 s, the block freed. The
    // caller sets printedTime.
    void PrintPCLOK2(int slot);
    // The waits and the retry delays; called once per pass of the worker loop.
    void superviseControlBlocks();
    // Told of a job given back because a wait was exceeded, before its block is freed: the slot
    // and why ("getting: no end after 80 s").
    void setGivenBack(std::function<void(int slot, const std::string& why)> givenBack) {
        givenBack_ = std::move(givenBack);
    }

    // The longest time in the getting state: (busy / 50 + 1) x the base wait.
    static std::int64_t gettingWait(int busy, int base) {
        return static_cast<std::int64_t>(busy / 50 + 1) * base;
    }

    TPrintPCLControlBlock& blocks() { return blocks_; }
    const TPrintPCLControlBlock& blocks() const { return blocks_; }
    int jobCounter() const { return jobCounter_; }
    std::int64_t now() const;

private:
    // Whether a start is a duplicate (mode "S"); a job printed a moment ago is confirmed again.
    // jobNumber: that of a page job; none for label jobs.
    bool duplicateStart(std::int64_t order, std::optional<std::int64_t> jobNumber, std::int64_t t);
    void pageStart(std::string_view commandText, bool isFile, bool isLinePrinter);
    void pageLines(std::string_view frame, std::string_view commandText, bool isLinePrinter);
    void pageEnd(std::string_view commandText);
    void notFound(bool lines, std::string_view frame, std::string_view orderText, std::int64_t order,
                  std::int64_t jobNumber);
    // Whether this line of a job without a control block is reported (see kNotFoundReportsPerMinute).
    bool reportNotFound(std::int64_t t);
    void send(const std::string& text);
    void queue(std::string text);
    void threadLog(const std::string& line);

    PrintJobsContext ctx_;
    std::function<void(int slot, const std::string& why)> givenBack_;
    TPrintPCLControlBlock blocks_;
    TPrintPCLInfoRec working_; // the header of the job being read
    int jobCounter_ = 0;
    // Lines of jobs without a control block are reported in full this many times a minute at most;
    // the rest are counted, and the count is logged with the next report. Each report costs the
    // worker three paced sends and a dump of the blocks into the thread log: a flood of such lines
    // from a server out of step kept it from printing the jobs it holds for many minutes.
    static constexpr int kNotFoundReportsPerMinute = 10;
    std::int64_t notFoundMinute_ = 0; // start of the minute counted
    int notFoundReported_ = 0;
    long long notFoundSkipped_ = 0;
};

} // namespace rr::print
