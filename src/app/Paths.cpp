#include "app/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "common/Files.h"
#include "common/MachineFacts.h"
#include "common/Process.h"
#include "common/Text.h"

namespace fs = std::filesystem;

namespace rr::app {

std::string Paths::folderNameOf(std::string_view userName, bool safe) {
    // A name that names nobody (empty, blanks, the "???" of a name not found) makes no folder of
    // its own: the user number names it instead.
    if (userName.find_first_not_of("?- ") == std::string_view::npos)
        return "uid" + std::to_string(::geteuid());
    std::string name = safe ? safeName(userName) : std::string(userName);
    // The raw user name becomes a folder only when it is one plain folder name; anything that could
    // climb out of the base folder (a "/", "." or "..") is made safe first.
    if (!safe && (name.find('/') != std::string::npos || name.find('\0') != std::string::npos))
        name = safeName(name);
    if (name.empty() || name == "." || name == "..") name = std::string(name.size() ? name.size() : 1, '-');
    return name;
}

Paths Paths::derive(const fs::path& home, const fs::path& programFile, std::string_view userName) {
    Paths p;
    p.programFile = programFile;
    p.programFolder = programFile.parent_path();
    p.programFileName = programFile.filename().string();
    p.programBaseName = p.programFileName;

    p.baseFolder = home / ".Quorvix" / "doZadov";
    p.cacheFolder = p.baseFolder / "cache";
    p.tempFolder = p.baseFolder / "temp";
    p.fontsFolder = p.baseFolder / "fonts";
    p.printLogFolder = p.baseFolder / "doZadovLog";
    p.userFolder = p.baseFolder / folderNameOf(userName, false);
    p.viewerFilesFolder = p.baseFolder / folderNameOf(userName, true) / "viewerFiles";
    p.loggingFolder = p.baseFolder / "Logging";
    p.restartFolder = p.loggingFolder / "Restart";
    p.updateFolder = p.loggingFolder / "Update";

    p.settingsFile = p.baseFolder / (p.programBaseName + ".ini");
    p.tempProgramCopy = p.tempFolder / p.programFileName;
    p.restartScript = p.tempFolder / (getProgName() + "-restart.sh");
    p.restartErrorLog = p.tempFolder / (getProgName() + "-restart-error.log");
    p.exceptionLog = p.loggingFolder / ("Exception-" + p.programFileName + ".log");
    p.threadErrorLog = p.loggingFolder / "threadError.log";
    p.versionFile = fs::path(programFile.string() + ".version");
    p.ztoldFile = fs::path(programFile.string() + ".ztold");
    return p;
}

bool Paths::isTestBuild() const {
    return programBaseName.size() >= 4 && programBaseName.compare(programBaseName.size() - 4, 4, "TEST") == 0;
}

bool Paths::createFolders() const {
    bool all = true;
    auto make = [&](const fs::path& folder) {
        // Parents first; new folders are the user's own (logs and scripts live here).
        fs::path walk;
        for (const auto& part : folder) {
            walk /= part;
            if (walk.empty() || walk == walk.root_path()) continue;
            ::mkdir(walk.c_str(), 0700);
        }
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) all = false;
    };
    for (const auto* f : {&baseFolder, &cacheFolder, &tempFolder, &fontsFolder, &printLogFolder, &userFolder,
                          &viewerFilesFolder, &loggingFolder, &restartFolder, &updateFolder})
        make(*f);
    return all;
}

std::string Paths::shellQuote(std::string_view text) {
    return rr::shellQuote(text);
}

std::string Paths::restartScriptText() const {
    std::string start = "nohup " + shellQuote(fs::absolute(programFile).string());
    for (const auto& a : restartArgs)
        start += " " + shellQuote(a);
    start += " </dev/null >/dev/null 2>&1 &";
    return "#!/bin/sh\n"
           "sleep 6\n" +
           start +
           "\n"
           "exit 0\n";
}

bool Paths::writeRestartScript() const {
    std::error_code ec;
    // Most starts find the script the last start wrote: a plain file of the owner's with the same
    // text is kept (a write is flushed to the disk, which the start would wait for).
    const std::string text = restartScriptText();
    const fs::file_status st = fs::symlink_status(restartScript, ec);
    if (!ec && fs::is_regular_file(st) && st.permissions() == fs::perms::owner_all &&
        readFileBytes(restartScript) == text)
        return true;
    fs::remove(restartScript, ec);
    if (!writeFileAtomic(restartScript, text, 0700)) return false;
    fs::permissions(restartScript, fs::perms::owner_all, fs::perm_options::replace, ec);
    return !ec;
}

std::string Paths::withSlash(const fs::path& folder) {
    std::string s = folder.string();
    if (s.empty() || s.back() != '/') s.push_back('/');
    return s;
}

} // namespace rr::app
