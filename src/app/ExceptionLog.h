// The exception log and the print thread's error log: timestamped lines in the logging folder,
// one open/append/close per line, written from any thread. Every text passes LogRedaction first,
// then escapeControls: text from the server cannot forge a line of its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/SettingsStore.h"
#include "common/Trace.h"

namespace rr::app {

class ExceptionLog {
public:
    static constexpr std::int64_t kCleanupIntervalSeconds = 604800; // one week

    ExceptionLog(std::filesystem::path exceptionLog, std::filesystem::path threadErrorLog);

    const std::filesystem::path& exceptionLogFile() const { return exceptionLog_; }
    const std::filesystem::path& threadErrorLogFile() const { return threadErrorLog_; }

    // appendLogLine on the exception log.
    void ExceptLog(std::string_view text) const;
    // One entry of several lines (a backtrace): each line followed by a carriage return and a
    // line feed.
    void ExceptLogEntry(const std::vector<std::string>& lines) const;
    // appendLogLine on threadError.log.
    void threadError(std::string_view text) const;
    // The trace ring's lines, one log line each (the format of writeTraceLog).
    void writeTraceLog(const TraceRing& ring) const;

    // Weekly cleanup, on each keep-alive tick: when lastExLogDelete lies more than a week before
    // now, it becomes now, is written to the settings (instance -1) and every "Exception-*" file of
    // the logging folder is deleted. Returns whether it ran.
    bool weeklyCleanup(SettingsStore& settings, std::int64_t& lastExLogDelete, std::int64_t nowSeconds) const;

private:
    std::filesystem::path exceptionLog_;
    std::filesystem::path threadErrorLog_;
};

} // namespace rr::app
