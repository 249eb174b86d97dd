// The file work behind a report that comes as a file or from the cache, one job after the other:
//
//   transfer ended ("E"): write the received blocks to the file the server named, delete the old
//       cached text, decompress into the cache, delete the compressed file, close the wait overlay;
//       then up to 35 attempts 500 ms apart: write the prefix file, wait 250 ms, and read the report
//       from the cache (or hand it to PDF creation or the converted view);
//   opened from the cache: read the cached text.
//
// The waits keep their order and length but are timers, and decompressing and reading run on a
// thread of their own: the window stays responsive while a large report is written and read.
// Each job remembers which opening of a report it belongs to; when the user has opened another
// report since, its file is still cached but not shown.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/Timers.h"
#include "viewer/BackgroundTask.h"
#include "viewer/ReportCache.h"

namespace rr::viewer {

class ArchiveJobs {
public:
    static constexpr int kAttempts = 35;
    static constexpr int kRetryMs = 500;
    static constexpr int kSettleMs = 250;
    static constexpr int kPollMs = 10;

    struct Job {
        enum class Type { Transfer, Cached };
        Type type = Type::Transfer;
        TransferKind kind = TransferKind::Report;
        std::string gzName;              // the transferred file's name in the temp folder
        std::vector<std::string> blocks; // its received blocks, in order
        std::string orderNr;
        std::string header;            // the header record
        std::uint64_t opening = 0;     // the report opening the job belongs to
        bool closeWaitWhenRead = true; // a report opened from the cache closes the overlay when read
    };

    struct Hooks {
        std::function<void()> closeWait;
        // The opening the job belongs to is still the current one.
        std::function<bool(const Job&)> stillWanted;
        // The report is about to be read: the viewer empties itself.
        std::function<void(const Job&)> reading;
        std::function<void(const Job&, CachedReport&)> read;
        // The report is wanted as a PDF file instead.
        std::function<bool()> pdfWanted;
        std::function<void(const Job&)> makePdf;
        std::function<void(const Job&)> converted;
        std::function<void(const std::string&)> log;
    };

    ArchiveJobs(const ReportCache& cache, Hooks hooks, bool inBackground);
    // The two timers the jobs run on: a short poll while file work runs, and the waits.
    void setTimers(Timer& poll, Timer& step);

    void add(Job job);
    bool busy() const { return state_ != State::Idle; }
    std::size_t waiting() const { return queue_.size(); }

    void pollTimer();
    void stepTimer();

private:
    enum class State { Idle, Finishing, Settling, Reading, Retrying };

    void next();
    void finishWork();
    void attempt();
    void startReading();
    void failedAttempt(const std::string& reason);
    void done();

    const ReportCache& cache_;
    Hooks hooks_;
    BackgroundTask task_;
    Timer* poll_ = nullptr;
    Timer* step_ = nullptr;
    std::deque<Job> queue_;
    Job job_;
    State state_ = State::Idle;
    int attempts_ = 0;
    // Written by the work thread, read after it finished.
    std::string workError_;
    CachedReport report_;
};

} // namespace rr::viewer
