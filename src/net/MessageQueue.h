// The incoming message queue: a fixed table of 10000 message records filled by the connection
// threads and handed out by a thread of its own in a fixed weighting of priority classes. Print
// records are left for the print worker. One mutex guards the table; nothing blocks or calls out
// while holding it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "common/Clock.h"
#include "net/Event.h"

namespace rr::net {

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

    // startThread false: no thread is started; tests call dispatchPass() themselves.
    TProcessMessagesThread(EventSink& sink, bool startThread = true);
    ~TProcessMessagesThread(); // stops and joins the thread
    TProcessMessagesThread(const TProcessMessagesThread&) = delete;
    TProcessMessagesThread& operator=(const TProcessMessagesThread&) = delete;

    void addMessage(const char* bytes, std::size_t length, int code, std::string_view commandWord);
    void setPollInterval(int ms) { pollInterval_.store(ms, std::memory_order_relaxed); }
    int pollInterval() const { return pollInterval_.load(std::memory_order_relaxed); }

    // Returns the record's bytes (state := handed over); empty for numbers outside 1..10000 or a
    // free record.
    std::string takeMessage(int nr);
    std::size_t messageLength(int nr) const;
    std::optional<MessageRecordInfo> copyRecord(int nr) const;
    void markDone(int nr);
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

private:
    void run();
    bool dispatchClass(int cls); // true when a record was picked
    void freeRecord(MessageRecord& r);

    EventSink& sink_;
    std::atomic<bool> running_{true};
    std::atomic<bool> accepting_{true};
    std::atomic<int> pollInterval_{100};
    std::int64_t sequence_ = 0;
    int handedOver_ = 0;
    int printRecords_ = 0;
    std::array<MessageRecord, kRecords + 1> records_{}; // index 0 unused
    std::array<int, 4> classCounts_{};
    int doneCount_ = 0;
    std::atomic<TimePoint::rep> liveSign_{0};
    mutable std::mutex mutex_;
    std::thread thread_;
};

} // namespace rr::net
