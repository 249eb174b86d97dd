// A folder of its own below the system's temporary folder, removed with the object.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/TempFolder.h"

namespace rr::test {

class TempFolder : public rr::TempFolder {
public:
    TempFolder() : rr::TempFolder("rr-test") {
        if (path().empty()) std::abort();
    }
    // A file of the folder with these bytes; returns its path.
    std::filesystem::path write(const std::string& name, const std::string& bytes) const {
        const auto p = path() / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
};

} // namespace rr::test
