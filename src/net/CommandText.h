// The one way every payload is built and read: fixed-width fields without separators. Texts are
// padded with blanks to the right (never cut), numbers zero-filled on the left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rr::net {

class CommandBuilder {
public:
    explicit CommandBuilder(std::string_view word);          // command word, padded to 10
    CommandBuilder& sub(std::string_view subWord);           // sub-word, padded to 10
    CommandBuilder& text(std::string_view value, int width); // padded (UTF-8 characters), never cut
    // A single-byte text (Windows-1252) padded by bytes, never cut.
    CommandBuilder& bytes(std::string_view value, int width);
    CommandBuilder& number(std::int64_t value, int width); // zero-filled
    CommandBuilder& raw(std::string_view bytes);           // as it is
    const std::string& str() const& { return text_; }
    std::string str() && { return std::move(text_); }
    std::size_t size() const { return text_.size(); }

private:
    std::string text_;
};

// Reads fields of a command text at 1-based positions. Never reads past the end: a field that
// starts past the end is empty, one that runs over it is cut at the end.
class FieldReader {
public:
    explicit FieldReader(std::string_view commandText) : text_(commandText) {}
    std::string_view raw(std::size_t pos, std::size_t len) const;
    std::string_view rawFrom(std::size_t pos) const;           // pos to the end
    std::string field(std::size_t pos, std::size_t len) const; // trimmed
    std::string fieldFrom(std::size_t pos) const;              // trimmed, to the end
    // Trimmed field as an integer; throws ConversionError when it is not a number.
    std::int64_t number(std::size_t pos, std::size_t len) const;
    std::int64_t numberOr(std::size_t pos, std::size_t len, std::int64_t fallback) const;
    std::size_t size() const { return text_.size(); }
    std::string_view text() const { return text_; }

private:
    std::string_view text_;
};

} // namespace rr::net
