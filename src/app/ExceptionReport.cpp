/*
 * Handles an application exception by redacting its message, recording it in the trace ring and,
 * unless handling is off or the printer is only busy, writing a header, the call stack and the
 * trace ring's lines to the exception log before it waits and calls the restart callback. The
 * constructor replaces an empty wait or stack callback with waitMs and callStack, so callers can
 * substitute both. An input/output error stops once its stack is logged: there is no trace dump
 * and no restart.
 */
#include "app/ExceptionReport.h"

#include <execinfo.h>

#include <cstdio>
#include <cstdlib>

#include "app/LogRedaction.h"
#include "common/MachineFacts.h"
#include "common/Process.h"
#include "common/Text.h"

namespace rr::app {

ExceptionReport::ExceptionReport(const ExceptionLog& log, TraceRing& ring, RestartFn restart, WaitFn wait,
                                 StackFn stack)
    : log_(log), ring_(ring), restart_(std::move(restart)), wait_(std::move(wait)), stack_(std::move(stack)) {
    // Filling these two here lets AppException call wait_ and stack_ without checks; restart_ may
    // stay empty and is tested where it is called.
    if (!wait_) wait_ = [](int ms) { waitMs(ms); };
    if (!stack_) stack_ = [](int maxFrames) { return callStack(maxFrames); };
}

std::vector<std::string> ExceptionReport::callStack(int maxFrames) {
    // One slot more than maxFrames because frame 0, this function, is skipped: with maxFrames 30,
    // backtrace gets 31 slots and at most 30 lines come out.
    std::vector<void*> frames(static_cast<std::size_t>(maxFrames) + 1);
    const int n = ::backtrace(frames.data(), static_cast<int>(frames.size()));
    std::vector<std::string> out;
    if (n <= 1) return out;
    // backtrace_symbols may return null; each line then keeps its address with "?" in place of the
    // symbol.
    char** symbols = ::backtrace_symbols(frames.data(), n);
    for (int i = 1; i < n && static_cast<int>(out.size()) < maxFrames; ++i) { // frame 0 is this function
        char address[32];
        std::snprintf(address, sizeof address, "%p", frames[static_cast<std::size_t>(i)]);
        out.push_back(std::string(address) + " " + (symbols ? symbols[i] : "?"));
    }
    std::free(symbols); // NOLINT: backtrace_symbols allocates with malloc
    return out;
}

std::string ExceptionReport::asEntry(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines)
        s += l + "\r\n";
    return s;
}

ExceptionReport::Outcome ExceptionReport::AppException(const ExceptionDetails& e, const ExceptionContext& c) {
    // The trace and the log get the redacted message, while the printer-busy test below compares
    // the raw one.
    const std::string message = LogRedaction::hideSecrets(e.message);
    ring_.insertTrace(261, "ztcommon-procs", "F",
                      "exception: " + message + " (#" + std::to_string(e.lastError) + ")");
    if (!c.handleExceptions) return Outcome::TraceOnly;
    // A busy printer is no reason to restart.
    if (trim(e.message) == "Printer is printing" || e.printerBusy) return Outcome::PrinterBusy;

    log_.ExceptLog("***ERROR " + getProgName() + ", " + c.userId + ", " + c.computerName +
                   " *** Errortype: " + message);
    if (e.ioError) {
        log_.ExceptLogEntry(stack_(kMaxFrames));
        return Outcome::IoErrorLogged;
    }
    log_.ExceptLog("exception: " + c.userId + ", " + c.company + ", " + c.computerName + " (" + c.version +
                   ")");
    log_.ExceptLog("");
    log_.ExceptLogEntry(stack_(kMaxFrames));
    log_.ExceptLog("");
    log_.writeTraceLog(ring_);
    wait_(kRestartWaitMs);
    if (restart_) restart_(kRestartReason);
    return Outcome::Restarted;
}

} // namespace rr::app
