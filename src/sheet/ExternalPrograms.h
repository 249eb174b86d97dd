// Finding and running the external programs of the spreadsheet page: LibreOffice's converter and
// the spreadsheet programs. Programs get an argument vector, never a shell.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rr::sheet {

struct ExternalPrograms {
    // The executable file of that name in the folders of PATH (or of pathList), empty when none.
    static std::filesystem::path findOnPath(std::string_view name, const char* pathList = nullptr);

    // Runs argv[0] with its arguments, output to /dev/null, and waits for its end. The exit code;
    // -1 when it cannot be started or did not end within timeoutMs (then it is killed with its
    // process group).
    static int runAndWait(const std::vector<std::string>& argv, int timeoutMs);

    // A file URL of an absolute path, reserved characters percent-encoded ("file:///tmp/a%20b").
    static std::string fileUrl(const std::filesystem::path& path);
};

} // namespace rr::sheet
