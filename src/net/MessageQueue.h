// The incoming message queue: a fixed table of 10000 message records filled by the connection
// threads and handed out by a thread of its own in a fixed weighting of priority classes. Print
// records are left for the print worker. One mutex guards the table; nothing blocks or calls out
// while holding it (events are posted after the mutex is released).
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/Clock.h"
#include "net/Event.h"

namespace rr::net {

class ConnectionLink;

struct MessageRecord {
    int state = 0; // 0 free, 1 queued, 2 handed over, 3 done
    std::int64_t sequence = 0;
    bool print = false;
    int cls = 0; // 0, 2, 3; -1 handed over on arrival; 4 done
    int code = 0;
    std::unique_ptr<char[]> data;
    std::size_t length = 0;
    std::string commandWord;
};

// A copy of a record's fields without its bytes (for trace lines).
struct MessageRecordInfo {
    int state = 0;
    std::int64_t sequence = 0;
    bool print = false;
    int cls = 0;
    int code = 0;
    std::size_t length = 0;
    std::string commandWord;
};

class TProcessMessagesThread {
public:
    static constexpr int kRecords = 10000;
    static constexpr int kStateFree = 0, kStateQueued = 1, kStateHandedOver = 2, kStateDone = 3;
    // The pause between passes while work remains, once the main thread has done the frames of the
    // last pass: long enough for the window to handle its own events in between.
    static constexpr int kBusyPauseMs = 1;
    // Least time between two notices, and between two log lines, about lost frames.
    static constexpr std::chrono::seconds kLossReportInterval{60};

    // startThread false: no thread is started; tests and benchmarks call dispatchPass() themselves.
    // link, when given, receives the thread's entry in the thread list.
    explicit TProcessMessagesThread(EventSink& sink, bool startThread = true, ConnectionLink* link = nullptr,
                                    const Clock& clock = SystemClock::instance());
    ~TProcessMessagesThread(); // stops and joins the thread
    TProcessMessagesThread(const TProcessMessagesThread&) = delete;
    TProcessMessagesThread& operator=(const TProcessMessagesThread&) = delete;

    // Stores a copy of the frame. Returns the record number, or 0 when the frame was dropped
    // (no longer accepting, or the table is full).
    // While the table stays full, the notice "no more free message records " is posted once, for
    // the first frame lost; under sustained overload (runs of losses one after the other) at most
    // one notice a minute. The frames lost in a row are logged when a record is free again, at
    // most one line a minute: a later line counts the runs, frames and notices held back since.
    int addMessage(const char* bytes, std::size_t length, int code, std::string_view commandWord);
    // Receives the lines about lost frames (the exception log). Set before frames arrive.
    void setLogLine(std::function<void(const std::string&)> log) { log_ = std::move(log); }
    // Frames lost to a full table since the start.
    std::int64_t framesLost() const;
    // Notices about lost frames posted, and held back because one was posted less than a minute
    // before.
    std::int64_t lossNotices() const;
    std::int64_t lossNoticesHeld() const;
    void setPollInterval(int ms) { pollInterval_.store(ms, std::memory_order_relaxed); }
    int pollInterval() const { return pollInterval_.load(std::memory_order_relaxed); }

    // Returns the record's bytes (a queued record becomes handed over); empty for numbers outside
    // 1..10000 or a free record.
    std::string takeMessage(int nr);
    std::size_t messageLength(int nr) const;
    std::optional<MessageRecordInfo> copyRecord(int nr) const;
    // Completes a queued or handed-over record; a free or already done record is left alone.
    void markDone(int nr);
    // The oldest queued print record, or -1.
    int nextPrintMessage();

    // One pass in the class order 0,0,0,1,0,0,0,1,1,0,2,3, then freeing of done records.
    void dispatchPass();

    void stopAccepting() { accepting_.store(false); }
    void stop(); // clears running and joins the thread
    bool isRunning() const { return running_.load(); }
    TimePoint lastLiveSign() const;

    int classCount(int cls) const;
    int doneCount() const;
    int handedOverCount() const;
    int printRecordCount() const;
    std::int64_t sequenceCounter() const;

private:
    // Records of one kind waiting in arrival order (a doubly linked list through the record
    // numbers), so that the oldest queued record of a class is found without scanning the table.
    struct Chain {
        int head = 0, tail = 0;
    };
    struct Links {
        int prev = 0, next = 0;
    };

    void run();
    // While work remains: until the frames posted by the last pass are done, then a breather.
    void pauseWhileBusy();
    bool workRemains() const; // under mutex_: a queued record that a pass would hand over
    // Picks the oldest queued record of the class; fills nr/length when one was handed over.
    bool dispatchClass(int cls, int& postedNr, std::size_t& postedLength);
    void freeRecord(int nr);
    void freeDoneRecords();
    void unlinkQueued(int nr);
    static void chainAppend(Chain& chain, std::vector<Links>& links, int nr);
    static void chainRemove(Chain& chain, std::vector<Links>& links, int nr);
    int lowestFreeRecord() const;
    void setFree(int nr, bool isFree);
    // Under mutex_: the log line about the runs of losses since the last line, when one is due (a
    // minute after the last; force: now); empty when none is.
    std::string lossLineDue(TimePoint now, bool force);

    EventSink& sink_;
    ConnectionLink* link_;
    const Clock& clock_;
    std::atomic<bool> running_{true};
    std::atomic<bool> accepting_{true};
    std::atomic<int> pollInterval_{100};
    std::int64_t sequence_ = 0;
    int handedOver_ = 0;
    int printRecords_ = 0;
    std::vector<MessageRecord> records_; // kRecords + 1 entries, index 0 unused; sized once
    std::array<int, 4> classCounts_{};
    int doneCount_ = 0;
    // Records posted to the main thread and not yet done; the thread's pause while work remains
    // lasts until they are done (at most the poll interval), then kBusyPauseMs.
    std::vector<bool> postedToMain_;
    int awaitingMain_ = 0;

    std::array<Chain, 4> classChains_{}; // queued records per class
    std::vector<Links> classLinks_;
    Chain printChain_{}; // queued print records
    std::vector<Links> printLinks_;
    std::vector<std::uint64_t> freeBits_; // bit set: record is free
    std::vector<int> doneList_;           // records in state done, to be freed

    // Frames lost to a full table: in all, and in the current run of lost frames.
    std::int64_t lostTotal_ = 0;
    std::int64_t lostInRow_ = 0;
    bool lossReported_ = false;
    // Notices: when the last was posted, how many were posted and held back.
    bool noticePosted_ = false;
    TimePoint lastNotice_{};
    std::int64_t notices_ = 0;
    std::int64_t noticesHeld_ = 0;
    // Runs of losses that ended since the last log line: their runs, frames and held notices.
    bool lossLogged_ = false;
    TimePoint lastLossLine_{};
    std::int64_t runsUnlogged_ = 0;
    std::int64_t lostUnlogged_ = 0;
    std::int64_t heldUnlogged_ = 0;
    std::function<void(const std::string&)> log_;

    std::atomic<TimePoint::rep> liveSign_{0};
    mutable std::mutex mutex_;
    std::mutex sleepMutex_;
    std::condition_variable sleepCv_;
    std::thread thread_;
};

} // namespace rr::net
