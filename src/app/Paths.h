// The client's names on disk: program file, base folder below the user's home and its sub-folders,
// settings file, logs and the restart script. Everything derives from a home folder and the program
// file, so the whole layout can live below any folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rr::app {

class Paths {
public:
    // The program file as given; its folder; its name; its base name (the name, there is no ".exe").
    std::filesystem::path programFile;
    std::filesystem::path programFolder;
    std::string programFileName;
    std::string programBaseName;

    std::filesystem::path baseFolder;        // home/.Quorvix/doZadov
    std::filesystem::path cacheFolder;       // base/cache
    std::filesystem::path tempFolder;        // base/temp
    std::filesystem::path fontsFolder;       // base/fonts
    std::filesystem::path printLogFolder;    // base/doZadovLog
    std::filesystem::path userFolder;        // base/<user>
    std::filesystem::path viewerFilesFolder; // base/<safeName(user)>/viewerFiles
    std::filesystem::path loggingFolder;     // base/Logging
    std::filesystem::path restartFolder;     // base/Logging/Restart
    std::filesystem::path updateFolder;      // base/Logging/Update

    std::filesystem::path settingsFile;    // base/<program base name>.ini
    std::filesystem::path tempProgramCopy; // temp/<program file name>
    std::filesystem::path restartScript;   // temp/zaDuraviDurodi-restart.sh
    std::filesystem::path restartErrorLog; // temp/zaDuraviDurodi-restart-error.log
    std::filesystem::path exceptionLog;    // Logging/Exception-<program file name>.log
    std::filesystem::path threadErrorLog;  // Logging/threadError.log
    std::filesystem::path versionFile;     // <program file>.version
    std::filesystem::path ztoldFile;       // <program file>.ztold

    // Arguments the restart script hands to the restarted program (the switches that choose how it
    // runs, such as --headless), set by the start-up.
    std::vector<std::string> restartArgs;

    static Paths derive(const std::filesystem::path& home, const std::filesystem::path& programFile,
                        std::string_view userName);

    // A program base name whose last 4 characters are "TEST".
    bool isTestBuild() const;

    // Creates every folder of the layout that is missing, parents first, owner-only for new ones.
    // A folder that cannot be created is passed over; returns false when any is missing afterwards.
    bool createFolders() const;

    // The restart script: waits 6 s, starts the program file detached in the background, ends.
    std::string restartScriptText() const;
    // Replaces the restart script (mode 0700). Errors are passed over; returns success.
    bool writeRestartScript() const;

    // A text as one word for /bin/sh: in single quotes, an inner ' written as '\''.
    static std::string shellQuote(std::string_view text);
    // A user name as a single folder name: safeName, and "." / ".." made harmless; a placeholder
    // (empty, only blanks, "?" and "-") becomes "uid" and the user number.
    static std::string folderNameOf(std::string_view userName, bool safe);
    // A folder as text ending in "/", the way the client reports its folders.
    static std::string withSlash(const std::filesystem::path& folder);
};

} // namespace rr::app
