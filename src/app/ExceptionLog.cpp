#include "app/ExceptionLog.h"

#include <string>

#include "app/LogRedaction.h"
#include "common/Files.h"
#include "common/Text.h"

namespace rr::app {

ExceptionLog::ExceptionLog(std::filesystem::path exceptionLog, std::filesystem::path threadErrorLog)
    : exceptionLog_(std::move(exceptionLog)), threadErrorLog_(std::move(threadErrorLog)) {}

// Secrets are hidden first (the redaction knows a secret's end by its line end), then control
// characters are written visibly: a line of the log is one line of the file.
void ExceptionLog::ExceptLog(std::string_view text) const {
    appendLogLine(exceptionLog_, escapeControls(LogRedaction::hideSecrets(text)));
}

void ExceptionLog::ExceptLogEntry(const std::vector<std::string>& lines) const {
    std::string entry;
    for (const auto& l : lines)
        entry += escapeControls(LogRedaction::hideSecrets(l)) + "\r\n";
    appendLogLine(exceptionLog_, entry);
}

void ExceptionLog::threadError(std::string_view text) const {
    appendLogLine(threadErrorLog_, escapeControls(LogRedaction::hideSecrets(text)));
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
