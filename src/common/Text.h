// Fixed-width fields, number checks, searching and splitting: the small text helpers that every
// wire payload and file of the client is built with. Text is a byte string (UTF-8 or the server's
// Windows-1252); functions that count characters say so.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/ConversionError.h"

namespace rr {

// Left-pads with "0" to width bytes; "-" followed by a number keeps its sign in front
// ("-7" at width 3 gives "-07"). Longer text comes back unchanged. Throws ConversionError when the
// text after "-" passes isNumber but is no integer.
std::string zeroPad(std::string_view text, int width);
std::string zeroPad(std::int64_t value, int width);

// Pads with blanks to width characters, counting UTF-8 characters. Never cuts.
std::string padText(std::string_view text, int width, bool alignRight = false);

// Number of UTF-8 characters (lead bytes) of a text.
std::size_t utf8Length(std::string_view text);
// The first n UTF-8 characters of a text.
std::string firstCharacters(std::string_view text, std::size_t n);

// Removes leading and trailing blanks and control characters (bytes <= 0x20).
std::string_view trimView(std::string_view text);
std::string trim(std::string_view text);

// The `length` bytes of text from 1-based `position` (fewer, or none, past the end); surrounding
// blanks removed when trimIt is set. position advances by length.
std::string takeField(std::string_view text, std::size_t& position, std::size_t length, bool trimIt = true);

bool isNumber(std::string_view text, bool allowBlanks = false);
bool isDigits(std::string_view text, bool allowBlanks = false);
bool isHex(std::string_view text);

// Integer value of a text that isNumber accepts; throws ConversionError otherwise.
std::int64_t toInt(std::string_view text);
// Integer value, or fallback when the trimmed text is not a plain integer. Never throws.
std::int64_t toIntOr(std::string_view text, std::int64_t fallback);

// 1-based position of the last occurrence of part in text, 0 when there is none.
std::size_t lastPos(std::string_view part, std::string_view text);
// 1-based positions of all (also overlapping) occurrences, ascending.
std::vector<std::size_t> allPositions(std::string_view part, std::string_view text);
// Pieces between delimiters; a non-empty last piece is added, then always one more empty item.
std::vector<std::string> splitText(std::string_view delimiter, std::string_view text);

// "1234567" -> "1.234.567"; with normalise the text is first read as a 64-bit integer (throws
// ConversionError when it is none).
std::string formatThousands(std::string_view digits, bool normalise = false);
std::string toHex(std::string_view bytes);
void sortStrings(std::vector<std::string>& items, std::size_t count);

// Every line the program writes to a terminal or a log passes through here: control characters
// are written visibly, so that text from the server (a user id, a company name, an error text, a
// file name) can neither start a line of its own nor steer the terminal. Newline, carriage return
// and tab become "\\n", "\\r", "\\t"; the other bytes below 0x20 and 0x7F become "\\xHH" (escape:
// "\\x1b"); the UTF-8 forms of the C1 controls (U+0080 to U+009F) become "\\u0080" to "\\u009f".
// Everything else, backslashes included, stays as it is.
std::string escapeControls(std::string_view text);

// User name -> folder name: blank / \ $ £ @ ? become "-" (per UTF-8 character); a name of
// only "." or ".." becomes "-" or "--".
std::string safeName(std::string_view text);
// / \ ? * and control characters become "_"; "." or ".." becomes "_" or "__".
std::string safeFileName(std::string_view text);

} // namespace rr
