// A temporary home folder for the tests of the application frame, removed with everything in it.
#pragma once

#include <sys/stat.h>
#include <sys/time.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "common/TempFolder.h"

namespace rr::test {

class AppTempHome {
public:
    AppTempHome() {
        if (folder_.path().empty()) std::abort();
    }

    const std::filesystem::path& path() const { return folder_.path(); }

    // Writes a file (parents created) and returns its path.
    static std::filesystem::path writeFile(const std::filesystem::path& file, std::string_view bytes) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    // Sets a file's last-write time.
    static void setModified(const std::filesystem::path& file, std::chrono::system_clock::time_point t) {
        const auto secs = std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
        struct timeval tv[2] = {{static_cast<time_t>(secs), 0}, {static_cast<time_t>(secs), 0}};
        ::lutimes(file.c_str(), tv);
    }

    static std::string readFile(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    rr::TempFolder folder_{"rr-app"};
};

} // namespace rr::test
