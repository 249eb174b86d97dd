/*
 * Builds command texts by appending fixed-width fields to one string, and reads them back by
 * 1-based position from a view of the text. padText and zeroPad supply the widths; trim and toInt
 * do the conversions. Every reader method goes through raw, so every field is clipped the same
 * way.
 */
#include "net/CommandText.h"

#include "common/Text.h"

namespace rr::net {

CommandBuilder::CommandBuilder(std::string_view word) {
    text_ = padText(word, 10);
}

CommandBuilder& CommandBuilder::sub(std::string_view subWord) {
    text_ += padText(subWord, 10);
    return *this;
}

CommandBuilder& CommandBuilder::text(std::string_view value, int width) {
    text_ += padText(value, width);
    return *this;
}

CommandBuilder& CommandBuilder::bytes(std::string_view value, int width) {
    text_.append(value);
    // Pads by byte count: "ab" at width 5 gets three blanks. A 7-byte value at width 5 stays 7
    // bytes, and a width of 0 or less adds nothing.
    if (width > 0 && value.size() < static_cast<std::size_t>(width))
        text_.append(static_cast<std::size_t>(width) - value.size(), ' ');
    return *this;
}

CommandBuilder& CommandBuilder::number(std::int64_t value, int width) {
    text_ += zeroPad(value, width);
    return *this;
}

CommandBuilder& CommandBuilder::raw(std::string_view bytes) {
    text_.append(bytes);
    return *this;
}

std::string_view FieldReader::raw(std::size_t pos, std::size_t len) const {
    // Position 1 is byte 0. Position 0 or a position past the end gives an empty view, and substr
    // cuts len at the end: raw(9, 5) of a 10-byte text gives 2 bytes.
    if (pos < 1 || pos > text_.size()) return {};
    return text_.substr(pos - 1, len);
}

std::string_view FieldReader::rawFrom(std::size_t pos) const {
    return raw(pos, std::string_view::npos);
}

std::string FieldReader::field(std::size_t pos, std::size_t len) const {
    return trim(raw(pos, len));
}

std::string FieldReader::fieldFrom(std::size_t pos) const {
    return trim(rawFrom(pos));
}

std::int64_t FieldReader::number(std::size_t pos, std::size_t len) const {
    return toInt(raw(pos, len));
}

std::int64_t FieldReader::numberOr(std::size_t pos, std::size_t len, std::int64_t fallback) const {
    return toIntOr(raw(pos, len), fallback);
}

} // namespace rr::net
