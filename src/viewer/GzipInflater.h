// Decompresses a gzip file of the temp folder into another file of it, 327680 bytes at a time.
// The output appears under its name only when the whole stream was read without error: a corrupt
// or truncated stream leaves no output file behind.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "viewer/FolderFiles.h"

namespace rr::viewer {

class GzipInflater {
public:
    static constexpr std::size_t kOutputChunk = 327680;

    struct Result {
        bool ok = false;
        std::string reason;
        std::uint64_t bytesIn = 0;
        std::uint64_t bytesOut = 0;
    };

    // Reads gzName, writes the decompressed bytes to outName. Concatenated gzip members are read one
    // after the other, as gzip does. onChunk (optional) sees every decompressed chunk in order.
    static Result inflateFile(const FolderFiles& files, std::string_view gzName, std::string_view outName,
                              const std::function<void(std::string_view)>& onChunk = {});
    // The same for bytes in memory, to memory (tests, the simulator's counterpart checks).
    static Result inflateBytes(std::string_view gz, std::string& out);
};

} // namespace rr::viewer
