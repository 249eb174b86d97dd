// Decompresses a gzip file of the temp folder into another file of it, 327680 bytes at a time.
// The output appears under its name only when the whole stream was read without error: a corrupt
// or truncated stream leaves no output file behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "viewer/FolderFiles.h"

namespace rr::viewer {

class GzipInflater {
public:
    static constexpr std::size_t kOutputChunk = 327680;
    // Bounds of a file the server sends (a compressed file may inflate a thousandfold: a few
    // megabytes of zeros fill a disk). Report text compresses far less than kMaxRatio.
    static constexpr std::uint64_t kMaxRatio = 250;
    static constexpr std::uint64_t kFloorBytes = std::uint64_t{1} << 20;   // always allowed
    static constexpr std::uint64_t kBytesPerPage = std::uint64_t{1} << 18; // generous for any page
    static constexpr std::uint64_t kNoLimit = ~std::uint64_t{0};

    // How large the decompressed file may grow: kMaxRatio times the compressed size (at least
    // kFloorBytes), and never more than half the free space of its disk nor, when the header
    // announces a page count (above 0), kBytesPerPage for every announced page.
    static std::uint64_t outputLimit(std::uint64_t compressedBytes, std::int64_t announcedPages,
                                     std::uint64_t freeBytes);
    // The free space of the disk that holds the folder (kNoLimit when it cannot be read).
    static std::uint64_t freeSpace(const std::filesystem::path& folder);

    struct Result {
        bool ok = false;
        std::string reason;
        std::uint64_t bytesIn = 0;
        std::uint64_t bytesOut = 0;
    };

    // Reads gzName, writes the decompressed bytes to outName. Concatenated gzip members are read one
    // after the other, as gzip does. onChunk (optional) sees every decompressed chunk in order. A
    // stream that would write more than maxOutput bytes is stopped: no output file is left.
    static Result inflateFile(const FolderFiles& files, std::string_view gzName, std::string_view outName,
                              const std::function<void(std::string_view)>& onChunk = {},
                              std::uint64_t maxOutput = kNoLimit);
    // The same for bytes in memory, to memory (tests, the simulator's counterpart checks).
    static Result inflateBytes(std::string_view gz, std::string& out);
};

} // namespace rr::viewer
