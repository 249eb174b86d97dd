// The client's folders as the features see them (the application derives them at start-up).
#pragma once

#include <filesystem>
#include <string>

namespace rr::core {

struct Folders {
    std::filesystem::path programFolder;     // the folder of the program file
    std::string programBaseName;             // "riroridi"
    std::filesystem::path cacheFolder;       // local report cache and language texts
    std::filesystem::path tempFolder;        // transfers, report files, print images
    std::filesystem::path userFolder;        // the Windows user's folder below the base folder
    std::filesystem::path viewerFilesFolder; // files of the viewer (per user)
    std::filesystem::path loggingFolder;     // exception log and thread error log
    std::filesystem::path printLogFolder;    // logs of the print client
    std::filesystem::path fontsFolder;       // fonts of print jobs
};

} // namespace rr::core
