/*
 * Keeps a position into a chunk that only moves forward. Each read checks the remaining length
 * first, and number() validates the field before converting it.
 */
#include "browse/ChunkCursor.h"

#include "common/ConversionError.h"
#include "common/Text.h"

namespace rr::browse {

std::string_view ChunkCursor::take(std::size_t n) {
    // The check comes before substr, so pos_ never passes the end. The message gives a 1-based
    // position.
    if (n > remaining())
        throw ConversionError("chunk ends at " + std::to_string(text_.size()) +
                              " characters inside a field of " + std::to_string(n) + " at position " +
                              std::to_string(pos_ + 1));
    const std::string_view f = text_.substr(pos_, n);
    pos_ += n;
    return f;
}

std::int64_t ChunkCursor::number(std::size_t n) {
    // The position is captured before take() moves on, so the error names where the bad field
    // starts.
    const std::size_t at = pos_ + 1;
    const std::string_view f = take(n);
    // Only digits (and blanks around them): a sign would turn a length or count negative.
    if (!isDigits(trimView(f)))
        throw ConversionError("\"" + std::string(f) + "\" at position " + std::to_string(at) +
                              " is not a valid integer value");
    return toInt(f);
}

ChunkCursor::ListHead ChunkCursor::listHead() {
    ListHead h;
    h.flag = take(1)[0];
    h.start = h.flag == 'S';
    h.announced = static_cast<std::size_t>(number(3));
    // The five first-chunk bytes follow the count and are skipped only on an "S" chunk.
    if (h.start) skip(5);
    return h;
}

} // namespace rr::browse
