/*
 * Scans the entries of a /proc-shaped folder for a process of one user whose comm or exe file name
 * matches. The owner is fixed at construction: the current user, unless a test passes another one.
 */
#include "sheet/ProcessTable.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <system_error>

namespace rr::sheet {

ProcessTable::ProcessTable(std::filesystem::path procRoot) : ProcessTable(std::move(procRoot), ::getuid()) {}

ProcessTable::ProcessTable(std::filesystem::path procRoot, uid_t owner)
    : root_(std::move(procRoot)), owner_(owner) {}

std::optional<RunningProgram> ProcessTable::find(std::initializer_list<std::string_view> names) const {
    std::error_code ec;
    // A failing iteration ends the scan quietly with no result; the first match in directory order
    // is returned.
    for (std::filesystem::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string pid = it->path().filename().string();
        // Only all-digit names of at most 9 digits count as processes, which keeps stol in range.
        if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // Only the user's own programs: a file cannot be handed to another user's program.
        struct stat st {};
        if (::stat(it->path().c_str(), &st) != 0 || st.st_uid != owner_) continue;
        std::string comm;
        {
            std::ifstream in(it->path() / "comm");
            // comm holds the kernel's process name, which Linux cuts to 15 characters; a longer
            // name can match only through exe.
            std::getline(in, comm);
        }
        std::error_code linkEc;
        const std::filesystem::path exe = std::filesystem::read_symlink(it->path() / "exe", linkEc);
        // An exe link that cannot be read leaves both exeName and the result's exe empty.
        const std::string exeName = linkEc ? std::string() : exe.filename().string();
        for (std::string_view n : names) {
            if (comm == n || exeName == n)
                return RunningProgram{static_cast<pid_t>(std::stol(pid)), comm,
                                      linkEc ? std::filesystem::path() : exe};
        }
    }
    return std::nullopt;
}

} // namespace rr::sheet
