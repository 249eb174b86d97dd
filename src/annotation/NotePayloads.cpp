/*
 * Reads the fixed-width note answer and builds the SETANNO save and delete messages. The offset
 * constants map payload positions, fieldNumber and fits check what the four-digit fields can hold,
 * and fitBytes cuts a text to a byte limit at a UTF-8 boundary.
 */
#include "annotation/NotePayloads.h"

#include "common/Text.h"
#include "net/CommandText.h"

namespace rr::annotation {

namespace {

// Payload offsets (0-based from position 21).
constexpr std::size_t kFlag = 0;    // 21
constexpr std::size_t kColour = 19; // 40-45
constexpr std::size_t kLeft = 25;   // 46-49
constexpr std::size_t kTop = 29;    // 50-53
constexpr std::size_t kLength = 33; // 54-57
constexpr std::size_t kText = 37;   // 58 ...
constexpr std::size_t kNumberWidth = 4;

// An offset past the end gives an empty view instead of throwing, and substr clips the length, so
// a short answer yields short or empty fields.
std::string_view part(std::string_view text, std::size_t at, std::size_t length) {
    if (at >= text.size()) return {};
    return text.substr(at, length);
}

// A whole number of the field (blanks around it allowed, a minus sign in front), or nothing.
std::optional<int> fieldNumber(std::string_view field) {
    const std::string_view t = trimView(field);
    std::size_t i = 0;
    const bool negative = !t.empty() && t[0] == '-';
    if (negative) i = 1;
    // A lone "-" or an empty field is no number; "-012" gives -12, and "  7 " gives 7.
    if (i >= t.size()) return std::nullopt;
    int value = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
        value = value * 10 + (t[i] - '0'); // four bytes at most: no overflow
    }
    return negative ? -value : value;
}

bool fits(int edge) {
    return edge >= kMinEdge && edge <= kMaxEdge;
}

} // namespace

NoteAnswer readNoteAnswer(std::string_view in) {
    NoteAnswer a;
    // Anything but "Y" returns hasNote false with no badField, so setAnnotation logs nothing.
    if (part(in, kFlag, 1) != "Y") return a;
    a.colour = hexToColor(part(in, kColour, 6));
    const auto left = fieldNumber(part(in, kLeft, kNumberWidth));
    if (!left) {
        a.badField = "left edge";
        return a;
    }
    a.left = *left;
    const auto top = fieldNumber(part(in, kTop, kNumberWidth));
    if (!top) {
        a.badField = "top edge";
        return a;
    }
    a.top = *top;
    const auto length = fieldNumber(part(in, kLength, kNumberWidth));
    if (!length || *length < 0) {
        a.badField = "text length";
        return a;
    }
    // hasNote is set only once all three numbers were read.
    a.hasNote = true;
    const std::string_view text = part(in, kText, static_cast<std::size_t>(*length));
    a.text = std::string(text);
    // A length of 12 with only 5 bytes left gives those 5 bytes and textShort true.
    a.textShort = text.size() < static_cast<std::size_t>(*length);
    return a;
}

std::optional<std::string> noteSave(const NoteFields& note) {
    if (note.company.size() > 3 || note.orderNr.size() > 10 || !isDigits(note.orderNr) ||
        note.text.size() > kMaxNoteBytes || !fits(note.left) || !fits(note.top))
        return std::nullopt;
    std::string company = note.company;
    // A short company is padded with blanks to 3, so "AB" becomes "AB ".
    company.resize(3, ' ');
    return net::CommandBuilder("RIRORIDI")
        .sub("SETANNO")
        .raw(company)
        .raw(zeroPad(note.orderNr, 10))
        .raw("Y     ")
        .raw(colorToHex(note.colour))
        .raw(zeroPad(note.left, 4))
        .raw(zeroPad(note.top, 4))
        .raw(zeroPad(static_cast<std::int64_t>(note.text.size()), 4))
        .raw(note.text) // the user's bytes as they are
        .str();
}

std::optional<std::string> noteDelete(std::string_view company, std::string_view orderNr) {
    if (company.size() > 3 || orderNr.size() > 10 || !isDigits(orderNr)) return std::nullopt;
    std::string c(company);
    c.resize(3, ' ');
    return net::CommandBuilder("RIRORIDI")
        .sub("SETANNO")
        .raw(c)
        .raw(zeroPad(orderNr, 10))
        .raw("N     ")
        .str();
}

std::string_view fitBytes(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t end = maxBytes;
    // Back to the start of the character that would be cut (continuation bytes are 10xxxxxx).
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    // With "ø" (two bytes) and maxBytes 1, text[1] is a continuation byte, so end falls to 0 and
    // the result is empty.
    return text.substr(0, end);
}

} // namespace rr::annotation
