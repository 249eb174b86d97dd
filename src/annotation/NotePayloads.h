// The note of a report on the wire: the answer to the note request, and the save and delete
// messages. A note's text travels as the user's own bytes (UTF-8), unconverted both ways, so its
// length counts bytes: "ø" counts two.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/Color.h"

namespace rr::annotation {

// What the fixed-width fields can hold: the length has four digits, and so have the edges (or a
// minus sign and three digits).
inline constexpr std::size_t kMaxNoteBytes = 9999;
inline constexpr int kMinEdge = -999;
inline constexpr int kMaxEdge = 9999;

struct NoteAnswer {
    bool hasNote = false;
    Color colour = 0;
    int left = 0;
    int top = 0;
    std::string text;
    // A field that is no number ends the reading there: its name ("left edge", "top edge", "text
    // length"); the fields before it are read. Empty when the answer was read whole.
    std::string badField;
    // The text holds fewer bytes than its length says.
    bool textShort = false;
};

// The answer from position 21 on: "Y" for a note; 22-39 not read; colour 40-45 (six upper-case
// hexadecimal digits, else 123456 hexadecimal), left 46-49, top 50-53, text length m 54-57, then
// m bytes of text. Anything but "Y" at 21 means none, and nothing else is read.
NoteAnswer readNoteAnswer(std::string_view fromPosition21);

struct NoteFields {
    std::string company; // the company in use, 3 characters
    std::string orderNr; // zero-filled to 10
    Color colour = 0;
    int left = 0;
    int top = 0;
    std::string text; // lines separated by a line feed
};

// "RIRORIDI  SETANNO   " + company /3 + order number /10 + "Y" + 5 blanks + colour /6 + left /4 +
// top /4 (a negative edge keeps its minus sign in front: "-012") + text length /4 + text. Nothing
// when a field does not fit its width: a text above kMaxNoteBytes, an edge outside kMinEdge ..
// kMaxEdge, a company or order number that is too long.
std::optional<std::string> noteSave(const NoteFields& note);
// The same 33 characters, "N" and 5 blanks: 39.
std::optional<std::string> noteDelete(std::string_view company, std::string_view orderNr);

// The longest start of text that fits maxBytes without cutting a UTF-8 character in two.
std::string_view fitBytes(std::string_view text, std::size_t maxBytes);

} // namespace rr::annotation
