// The running programs of this user, read from /proc: the check whether a spreadsheet program
// runs already, and whether one that was started is running.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace rr::sheet {

struct RunningProgram {
    pid_t pid = 0;
    std::string name;          // the process name (comm)
    std::filesystem::path exe; // its program file, empty when it cannot be read
};

class ProcessTable {
public:
    // procRoot: "/proc", or a folder of the same shape in tests (<pid>/comm, <pid>/exe).
    explicit ProcessTable(std::filesystem::path procRoot = "/proc");
    ProcessTable(std::filesystem::path procRoot, uid_t owner);

    // The first process of the user whose name or program file name is one of names.
    std::optional<RunningProgram> find(std::initializer_list<std::string_view> names) const;

private:
    std::filesystem::path root_;
    uid_t owner_;
};

} // namespace rr::sheet
