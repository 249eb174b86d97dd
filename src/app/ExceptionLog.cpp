#include "app/ExceptionLog.h"

#include <string>

#include "app/LogRedaction.h"
#include "common/Files.h"

namespace rr::app {

ExceptionLog::ExceptionLog(std::filesystem::path exceptionLog, std::filesystem::path threadErrorLog)
    : exceptionLog_(std::move(exceptionLog)), threadErrorLog_(std::move(threadErrorLog)) {}

void ExceptionLog::ExceptLog(std::string_view text) const {
    appendLogLine(exceptionLog_, LogRedaction::hideSecrets(text));
}

void ExceptionLog::threadError(std::string_view text) const {
    appendLogLine(threadErrorLog_, LogRedaction::hideSecrets(text));
}

void ExceptionLog::writeTraceLog(const TraceRing& ring) const {
    for (const auto& line : ring.traceLines())
        ExceptLog(line);
}

bool ExceptionLog::weeklyCleanup(SettingsStore& settings, std::int64_t& lastExLogDelete,
                                 std::int64_t nowSeconds) const {
    if (nowSeconds - lastExLogDelete <= kCleanupIntervalSeconds) return false;
    lastExLogDelete = nowSeconds;
    settings.writeSetting("lastExLogDelete", SettingsStore::kRunningCount, std::to_string(nowSeconds));
    deleteFilesWithPrefix(exceptionLog_.parent_path(), "Exception-");
    return true;
}

} // namespace rr::app
