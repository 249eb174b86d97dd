/*
 * Deletes the client's files at start-up and on a server-requested flush. The age cleanup lists
 * only the top level of a folder, judges each non-folder entry by its modification time against
 * the given now, and deletes what the caller's predicate picks. Single-file removal skips anything
 * that is a folder. The pattern deletions go through deleteFiles. Every error code is swallowed,
 * so a file that cannot be read or removed is simply left.
 */
#include "app/StartupFiles.h"

#include <sys/stat.h>

#include <string>

#include "common/Files.h"

namespace fs = std::filesystem;

namespace rr::app {

namespace {

// Deletes the entries of a folder (not its sub-folders) that `wanted` picks by name and age.
template <typename Pred> void deleteByAge(const fs::path& folder, TimePoint now, Pred wanted) {
    const auto nowSec = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    std::error_code ec;
    // The loop stops at the first iteration error, so a folder that cannot be listed deletes
    // nothing.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        struct stat st {};
        // lstat does not follow symbolic links, so a link to a folder is treated as an entry and
        // the link itself is removed, not its target.
        if (::lstat(it->path().c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) continue;
        // Age is in seconds: a file last changed 11 days before now has an age of 950400, which is
        // over 864000, so it is old. A modification time in the future gives a negative age, which
        // never counts as old.
        const std::int64_t age = static_cast<std::int64_t>(nowSec) - static_cast<std::int64_t>(st.st_mtime);
        if (wanted(it->path().filename().string(), age)) {
            std::error_code ec2;
            fs::remove(it->path(), ec2);
        }
    }
}

void removeFile(const fs::path& file) {
    std::error_code ec;
    // symlink_status does not follow links, so a link is removed even when it points to a folder,
    // while a real folder is left alone.
    if (fs::is_directory(fs::symlink_status(file, ec))) return;
    fs::remove(file, ec);
}

} // namespace

void StartupFiles::deleteOldTempFiles(const Paths& paths, TimePoint now) {
    deleteByAge(paths.tempFolder, now, [](const std::string& name, std::int64_t age) {
        // "a.gz" passes the three-byte suffix test. A name shorter than three bytes never matches.
        const bool gz = name.size() >= 3 && name.compare(name.size() - 3, 3, ".gz") == 0;
        return gz || age > kMaxAgeSeconds;
    });
    deleteByAge(paths.printLogFolder, now,
                [](const std::string&, std::int64_t age) { return age > kMaxAgeSeconds; });
}

void StartupFiles::flushCache(const Paths& paths) {
    deleteFiles(paths.cacheFolder, "*");
    deleteFiles(paths.tempFolder, "*");
    deleteFiles(paths.programFolder, paths.programBaseName + "*new*");
    paths.writeRestartScript();
}

void StartupFiles::removeZtold(const Paths& paths) {
    removeFile(paths.ztoldFile);
}

void StartupFiles::removeTempProgramCopy(const Paths& paths) {
    removeFile(paths.tempProgramCopy);
}

void StartupFiles::removeNewCopies(const Paths& paths) {
    deleteFiles(paths.programFolder, paths.programBaseName + "-new*");
}

} // namespace rr::app
