// Reads the fixed-width fields of one chunk of a server answer from left to right. A field that runs
// past the end of the chunk or a number field that holds no decimal number raises ConversionError,
// which ends the reading of that chunk; what was read before it stays with the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rr::browse {

class ChunkCursor {
public:
    explicit ChunkCursor(std::string_view chunk) : text_(chunk) {}

    // The next n bytes as they stand.
    std::string_view take(std::size_t n);
    // The next n bytes as a non-negative decimal number (blanks around it are allowed).
    std::int64_t number(std::size_t n);
    void skip(std::size_t n) { (void)take(n); }

    // The head of a list chunk: the flag (1; "S" on the first chunk), the record count (3) and, on
    // the first chunk, 5 bytes that are not read.
    struct ListHead {
        char flag = 0;
        bool start = false;
        std::size_t announced = 0;
    };
    ListHead listHead();

    std::size_t position() const { return pos_; } // 0-based: bytes read so far
    std::size_t remaining() const { return text_.size() - pos_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

} // namespace rr::browse
