// The application's exception handler (AppException) without its window: records the exception in
// the trace, writes it with the call stack and the trace to the exception log, and restarts the
// client 3 s later. The caller closes the wait window first when it shows.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ExceptionLog.h"
#include "common/Trace.h"

namespace rr::app {

struct ExceptionDetails {
    std::string message;
    bool ioError = false;     // an input/output error: logged with its stack, no restart
    bool printerBusy = false; // the printing platform's printer-busy error
    int lastError = 0;        // the operating system's last error code (errno)
};

struct ExceptionContext {
    bool handleExceptions = true;
    std::string userId;  // logged-in user, empty before a login
    std::string company; // company number of the login, empty before a login
    std::string computerName;
    std::string version;
};

class ExceptionReport {
public:
    enum class Outcome { TraceOnly, PrinterBusy, IoErrorLogged, Restarted };

    static constexpr int kMaxFrames = 30;
    static constexpr int kRestartWaitMs = 3000;
    static constexpr std::string_view kRestartReason = "Exception";

    using RestartFn = std::function<void(std::string_view reason)>;
    using WaitFn = std::function<void(int ms)>;
    // The call stack as lines "address symbol", at most maxFrames of them.
    using StackFn = std::function<std::vector<std::string>(int maxFrames)>;

    ExceptionReport(const ExceptionLog& log, TraceRing& ring, RestartFn restart, WaitFn wait = {},
                    StackFn stack = {});

    Outcome AppException(const ExceptionDetails& e, const ExceptionContext& c);

    // The current call stack from backtrace()/backtrace_symbols(), without this function's frame.
    static std::vector<std::string> callStack(int maxFrames);
    // Lines joined, each followed by a carriage return and a line feed: one log entry.
    static std::string asEntry(const std::vector<std::string>& lines);

private:
    const ExceptionLog& log_;
    TraceRing& ring_;
    RestartFn restart_;
    WaitFn wait_;
    StackFn stack_;
};

} // namespace rr::app
