/*
 * Runs report jobs one at a time as a small state machine driven by two timers, which must be set
 * with setTimers before the first add. A transfer job first goes to Finishing, where finishWork
 * writes and inflates the file on the work thread. Then attempt writes the prefix file and waits
 * in Settling, and stepTimer hands the job to the converted or PDF hook or to startReading, which
 * loads the text on the work thread in Reading. pollTimer collects each work result, failed
 * transfers pass through Retrying, and done resets the state and starts the next queued job. job_,
 * workError_ and report_ are shared with the work thread and read only after it has finished.
 */
#include "viewer/ArchiveJobs.h"

#include "common/Text.h"
#include "viewer/GzipInflater.h"

namespace rr::viewer {

namespace {
// Any kind other than Report is named a converted report in the log lines.
const char* kindWord(TransferKind kind) {
    return kind == TransferKind::Report ? "report" : "converted report";
}
} // namespace

ArchiveJobs::ArchiveJobs(const ReportCache& cache, Hooks hooks, bool inBackground)
    : cache_(cache), hooks_(std::move(hooks)), task_(inBackground) {}

void ArchiveJobs::setTimers(Timer& poll, Timer& step) {
    poll_ = &poll;
    step_ = &step;
}

// A job added while another one runs only waits in the queue; done() starts it later.
void ArchiveJobs::add(Job job) {
    queue_.push_back(std::move(job));
    if (state_ == State::Idle) next();
}

void ArchiveJobs::next() {
    // This loops because a cached job whose report is no longer wanted ends at once inside
    // startReading, which leaves the state Idle for the next queued job.
    while (state_ == State::Idle && !queue_.empty()) {
        job_ = std::move(queue_.front());
        queue_.pop_front();
        attempts_ = 0;
        workError_.clear();
        if (job_.type == Job::Type::Transfer) {
            state_ = State::Finishing;
            task_.run([this] { finishWork(); });
            poll_->start();
        } else {
            startReading();
        }
    }
}

// On the work thread: the compressed file, then the decompressed one.
void ArchiveJobs::finishWork() {
    const FolderFiles& files = cache_.files();
    // The blocks are moved out of the job so each one can be freed as soon as it is written,
    // keeping peak memory near one copy of the file.
    std::vector<std::string> blocks = std::move(job_.blocks);
    std::uint64_t compressed = 0;
    for (const std::string& b : blocks)
        compressed += b.size();
    FolderFiles::Writer gz;
    auto r = files.openForWrite(job_.gzName, gz);
    for (std::size_t i = 0; r && i < blocks.size(); ++i) {
        r = gz.write(blocks[i]);
        std::string().swap(blocks[i]); // released as soon as it is written
    }
    if (r) r = gz.commit();
    blocks.clear();
    // On failure the partial file is removed, and workError_ tells pollTimer to log the failure
    // and end the job without any attempts.
    if (!r) {
        workError_ = "cannot write the transferred file " + job_.gzName + ": " + r.reason;
        files.remove(job_.gzName);
        return;
    }
    const std::string text = ReportCache::textName(job_.kind, job_.orderNr);
    // The old cached text, and the CSV of a converted report, are removed before inflating, so a
    // failed inflate leaves no stale copy to be shown.
    files.remove(text);
    if (job_.kind == TransferKind::Convert) files.remove(ReportCache::csvName(job_.orderNr));
    // The decompressed file is bounded by the compressed size, the free disk space and, for a report,
    // the pages its header announces.
    std::int64_t pages = 0;
    // The page count sits in header bytes 39 to 46. If that field holds "     120", pages is 120
    // and the limit is at most 120 × 262144 + 1048576 = 32505856 bytes. A field that is not
    // numeric leaves 0, which sets no page bound.
    if (job_.kind == TransferKind::Report && job_.header.size() >= 47) {
        const std::string_view count = trimView(std::string_view(job_.header).substr(39, 8));
        if (!count.empty() && isDigits(count)) pages = toIntOr(count, 0);
    }
    const std::uint64_t limit =
        GzipInflater::outputLimit(compressed, pages, GzipInflater::freeSpace(files.folder()));
    const auto inflated = GzipInflater::inflateFile(files, job_.gzName, text, {}, limit);
    if (!inflated.ok) workError_ = "cannot decompress " + job_.gzName + ": " + inflated.reason;
    files.remove(job_.gzName);
}

void ArchiveJobs::pollTimer() {
    if (!task_.finished()) return;
    task_.join();
    poll_->stop();
    if (state_ == State::Finishing) {
        // The overlay is closed whether the work failed or not.
        if (hooks_.closeWait) hooks_.closeWait();
        if (!workError_.empty()) {
            hooks_.log(std::string(kindWord(job_.kind)) + " " + job_.orderNr + " not cached: " + workError_ +
                       "; no file is left behind");
            done();
            return;
        }
        attempt();
    } else if (state_ == State::Reading) {
        if (!report_.error.empty()) {
            failedAttempt("cannot read " + ReportCache::textName(job_.kind, job_.orderNr) + ": " +
                          report_.error);
            return;
        }
        if (job_.type == Job::Type::Cached && job_.closeWaitWhenRead && hooks_.closeWait) hooks_.closeWait();
        if (hooks_.stillWanted(job_))
            hooks_.read(job_, report_);
        else
            hooks_.log("report " + job_.orderNr +
                       " read from the cache after another report was opened: not shown");
        report_ = CachedReport();
        done();
    }
}

// One attempt: the prefix file, then 250 ms, then the report is read or handed on.
void ArchiveJobs::attempt() {
    // attempts_ counts from 1 here, so failedAttempt allows at most kAttempts (35) attempts of a
    // transfer, including attempts whose read fails.
    ++attempts_;
    if (const auto r = cache_.writePrefix(job_.kind, job_.orderNr, job_.header); !r) {
        failedAttempt("cannot write the prefix file: " + r.reason);
        return;
    }
    state_ = State::Settling;
    step_->setInterval(kSettleMs);
    step_->start();
}

void ArchiveJobs::stepTimer() {
    // Each wait is started anew by attempt or failedAttempt, so the timer is stopped before acting
    // on the state.
    step_->stop();
    if (state_ == State::Retrying) {
        attempt();
        return;
    }
    if (state_ != State::Settling) return;
    if (job_.kind == TransferKind::Convert) {
        // Like a report: a converted file that comes after the user has opened another report stays
        // in the cache and is not shown in place of it.
        if (hooks_.stillWanted(job_))
            hooks_.converted(job_);
        else
            hooks_.log("converted report " + job_.orderNr +
                       " cached after another report was opened: not shown");
        done();
        return;
    }
    // The PDF branch ends the job without asking stillWanted.
    if (hooks_.pdfWanted && hooks_.pdfWanted()) {
        hooks_.makePdf(job_);
        done();
        return;
    }
    if (!hooks_.stillWanted(job_)) {
        hooks_.log("report " + job_.orderNr + " cached after another report was opened: not shown");
        done();
        return;
    }
    startReading();
}

void ArchiveJobs::startReading() {
    if (!hooks_.stillWanted(job_)) {
        hooks_.log("report " + job_.orderNr + " not read: another report was opened");
        done();
        return;
    }
    hooks_.reading(job_);
    state_ = State::Reading;
    // The text is always read under the Report kind's name, whatever the job's kind.
    const std::string name = ReportCache::textName(TransferKind::Report, job_.orderNr);
    task_.run([this, name] { report_ = cache_.load(name); });
    poll_->start();
}

void ArchiveJobs::failedAttempt(const std::string& reason) {
    // Only transfer jobs retry, 500 ms apart. A failed read of a cached job is logged at once and
    // closes the overlay.
    if (job_.type == Job::Type::Transfer && attempts_ < kAttempts) {
        state_ = State::Retrying;
        step_->setInterval(kRetryMs);
        step_->start();
        return;
    }
    hooks_.log(std::string(kindWord(job_.kind)) + " " + job_.orderNr + " not shown: " + reason +
               (job_.type == Job::Type::Transfer ? " (" + std::to_string(attempts_) + " attempts)" : ""));
    if (job_.type == Job::Type::Cached && hooks_.closeWait) hooks_.closeWait();
    done();
}

void ArchiveJobs::done() {
    state_ = State::Idle;
    // Dropping the loaded report releases its memory before the next job starts.
    report_ = CachedReport();
    next();
}

} // namespace rr::viewer
