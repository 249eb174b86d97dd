// The trace ring: every traced procedure records its entry, so that the last few hundred steps can
// be written out when something goes wrong. insertTrace does no I/O; a repeated entry (same line
// and file) costs one counter increment.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/Clock.h"

namespace rr {

struct TraceSlot {
    std::string kind; // "F"
    int line = 0;     // 0 marks an empty slot
    std::string text; // "(alive N) procedure"
    std::string file;
    int repeats = 0;
    TimePoint time{};
};

class TraceRing {
public:
    static constexpr int kSlots = 501;

    explicit TraceRing(const Clock& clock = SystemClock::instance());

    void insertTrace(int line, std::string_view file, std::string_view kind, std::string_view procedure);
    // The lines writeTraceLog writes: slots 1..c, then c..500, each when its line is above 0.
    std::vector<std::string> traceLines() const;
    // Appends traceLines() to the log file, one timestamped line each.
    void writeTraceLog(const std::filesystem::path& exceptionLog) const;

    void setLastAlive(TimePoint t) {
        lastAliveNs_.store(t.time_since_epoch().count(), std::memory_order_relaxed);
    }
    int currentSlot() const;
    TraceSlot slot(int index) const;
    void clear();

    static std::string formatLine(int slotNr, const TraceSlot& s);

private:
    const Clock& clock_;
    mutable std::mutex mutex_;
    std::array<TraceSlot, kSlots> slots_{};
    int current_ = 0;
    std::atomic<TimePoint::rep> lastAliveNs_{0};
};

// The process's ring, written from every thread.
TraceRing& traceRing();

} // namespace rr

#define RR_TRACE(file, procedure) ::rr::traceRing().insertTrace(__LINE__, (file), "F", (procedure))
