// A benchmark's own temporary folder, made on first use ("rr-bench-NAME-PID" in the temp folder);
// the benchmark removes it at its end.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace rr::bench {

inline std::filesystem::path benchFolder(const std::string& name) {
    auto d = std::filesystem::temp_directory_path() / ("rr-bench-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
}

} // namespace rr::bench
