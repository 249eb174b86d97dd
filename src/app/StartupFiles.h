// Housekeeping of the client's files: the age cleanup at start-up, the cache flush the server can
// ask for, and the left-overs of a self-update. Failures of single deletions are passed over.
#pragma once

#include <cstdint>
#include <filesystem>

#include "app/Paths.h"
#include "common/Clock.h"

namespace rr::app {

class StartupFiles {
public:
    static constexpr std::int64_t kMaxAgeSeconds = 864000; // 10 days

    // Temp folder: ".gz" files whatever their age, other files older than 10 days; print-log
    // folder: files older than 10 days. Folders are never deleted.
    static void deleteOldTempFiles(const Paths& paths, TimePoint now);

    // Every file of the cache and temp folders, then the program folder's files matching the program
    // base name + "*new*". The restart script lives in the temp folder, so it is written again:
    // a restart after a flush must still find it.
    static void flushCache(const Paths& paths);

    // "<program file>.ztold", left by a self-update.
    static void removeZtold(const Paths& paths);
    // The temp folder's copy of the program file.
    static void removeTempProgramCopy(const Paths& paths);
    // Downloaded copies "<program base name>-new*" in the program folder.
    static void removeNewCopies(const Paths& paths);
};

} // namespace rr::app
