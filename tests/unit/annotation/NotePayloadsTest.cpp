// The note answer, save and delete, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "annotation/NotePayloads.h"

using namespace rr;
using namespace rr::annotation;

namespace {

// Position 21 on: flag, 18 bytes not read, colour, left, top, length, text.
std::string answer(std::string_view flag, std::string_view colour, std::string_view left,
                   std::string_view top, std::string_view length, std::string_view text) {
    // The 18 filler bytes are 3 + 10 + 5: the company "001", the order number "0000012345" and
    // five spaces. These are the same company and padded order that noteSave writes, so only the
    // fields after them vary between cases.
    return std::string(flag) + "0010000012345     " + std::string(colour) + std::string(left) +
           std::string(top) + std::string(length) + std::string(text);
}

} // namespace

TEST(NoteAnswer, IsReadFieldByField) {
    // The colour is six hex digits and left, top and length are four characters each. "FFFF71"
    // becomes rgb(0xFF, 0xFF, 0x71), "0040" becomes 40, and length "0005" takes exactly the five
    // bytes of "hello".
    const NoteAnswer a = readNoteAnswer(answer("Y", "FFFF71", "0040", "0020", "0005", "hello"));
    EXPECT_TRUE(a.hasNote);
    EXPECT_EQ(a.colour, rgb(0xFF, 0xFF, 0x71));
    EXPECT_EQ(a.left, 40);
    EXPECT_EQ(a.top, 20);
    EXPECT_EQ(a.text, "hello");
    // An empty badField means every numeric field parsed. textShort stays false because the answer
    // holds all five bytes the length asks for.
    EXPECT_TRUE(a.badField.empty());
    EXPECT_FALSE(a.textShort);
}

// Each row pins which field is named in badField and what left and top hold at that point. When a
// field fails, the fields read before it keep their values: "top no number" still has left 40. The
// fields after it stay 0. Any flag other than an upper-case "Y" gives no note.
TEST(NoteAnswer, EdgeCases) {
    const struct {
        const char* name;
        std::string in;
        bool hasNote;
        std::string badField;
        int left, top;
        std::string text;
        Color colour;
    } cases[] = {
        {"not Y is none", answer("N", "FFFF71", "0040", "0020", "0005", "hello"), false, "", 0, 0, "", 0},
        {"lower-case y is none", answer("y", "FFFF71", "0040", "0020", "0005", "hello"), false, "", 0, 0, "",
         0},
        {"empty answer", "", false, "", 0, 0, "", 0},
        {"negative edges", answer("Y", "000000", "-012", "-999", "0000", ""), true, "", -12, -999, "", 0},
        {"lower-case colour gives 123456", answer("Y", "ffff71", "0001", "0002", "0001", "x"), true, "", 1, 2,
         "x", 0x123456},
        {"left no number", answer("Y", "FFFF71", "00x0", "0020", "0005", "hello"), false, "left edge", 0, 0,
         "", 0},
        {"top no number", answer("Y", "FFFF71", "0040", "----", "0005", "hello"), false, "top edge", 40, 0,
         "", 0},
        {"length no number", answer("Y", "FFFF71", "0040", "0020", "", ""), false, "text length", 40, 20, "",
         0},
        {"negative length", answer("Y", "FFFF71", "0040", "0020", "-001", "x"), false, "text length", 40, 20,
         "", 0},
        {"cut before the edges", "Y0010000012345     FFFF71", false, "left edge", 0, 0, "", 0},
        {"text runs beyond the length", answer("Y", "FFFF71", "0040", "0020", "0002", "hello"), true, "", 40,
         20, "he", rgb(0xFF, 0xFF, 0x71)},
        // The text is the user's bytes: two lines, "ø" in UTF-8.
        {"bytes kept", answer("Y", "FFFF71", "0040", "0020", "0007", "s\xC3\xB8\nabc"), true, "", 40, 20,
         "s\xC3\xB8\nabc", rgb(0xFF, 0xFF, 0x71)},
    };
    // SCOPED_TRACE puts the row's name into every failure message of that iteration.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const NoteAnswer a = readNoteAnswer(k.in);
        EXPECT_EQ(a.hasNote, k.hasNote);
        EXPECT_EQ(a.badField, k.badField);
        EXPECT_EQ(a.left, k.left);
        EXPECT_EQ(a.top, k.top);
        // Text and colour are compared only for rows that yield a note, so the rows without a note
        // don't fix what those fields hold.
        if (k.hasNote) {
            EXPECT_EQ(a.text, k.text);
            EXPECT_EQ(a.colour, k.colour);
        }
    }
    // The length asks for 9 bytes but only the 5 of "hello" follow, so textShort is set. The table
    // above never checks this flag.
    EXPECT_TRUE(readNoteAnswer(answer("Y", "FFFF71", "0040", "0020", "0009", "hello")).textShort);
}

// The layout is the 20-byte header, company (3), order zero-padded to 10, "Y", five spaces, colour
// as upper-case hex, then left, top and length as four characters each, then the text. For
// example, rgb(255, 255, 113) is written "FFFF71" and 40 is written "0040".
TEST(NoteSave, IsBuiltByteForByte) {
    NoteFields n{"001", "12345", rgb(255, 255, 113), 40, 20, "hello"};
    EXPECT_EQ(noteSave(n), "RIRORIDI  SETANNO   0010000012345Y     FFFF7100400020"
                           "0005hello");
    // Two lines with one line feed; the length counts the bytes, "ø" two of them.
    n.text = "r\xC3\xB8"
             "d\nbl\xC3\xA5";
    // The sign takes one of the four places: -12 is written "-012". The length counts bytes, not
    // characters: "r" 1, "ø" 2, "d" 1, line feed 1, "bl" 2, "å" 2, giving "0009".
    n.left = -12;
    n.top = 7;
    EXPECT_EQ(noteSave(n), "RIRORIDI  SETANNO   0010000012345Y     FFFF71-0120007"
                           "0009r\xC3\xB8"
                           "d\nbl\xC3\xA5");
    // A delete is the same header, company and order followed by "N" and five spaces, with no
    // colour, edges or text: 20 + 3 + 10 + 1 + 5 = 39 bytes.
    EXPECT_EQ(noteDelete("001", "12345"), "RIRORIDI  SETANNO   0010000012345N     ");
    EXPECT_EQ(noteDelete("001", "12345")->size(), 39u);
}

// These values sit exactly at the limits. Offset 45 is 20 + 3 + 10 + 1 + 5 + 6, where the edges
// begin, so the 12 bytes read there are left "-999", top "9999" and length "9999". That length
// shows kMaxNoteBytes is 9999.
TEST(NoteSave, NothingThatDoesNotFitIsBuilt) {
    const NoteFields fits{"001", "0000012345", 0, -999, 9999, std::string(kMaxNoteBytes, 'a')};
    ASSERT_TRUE(noteSave(fits));
    EXPECT_EQ(noteSave(fits)->substr(45, 12), "-9999999"
                                              "9999");
    // Each row steps one field just past what its fixed width holds or makes it non-numeric, and
    // noteSave must then build nothing. noteDelete rejects a non-numeric order number the same
    // way.
    const struct {
        const char* name;
        NoteFields note;
    } cases[] = {
        {"text of 10 000 bytes", {"001", "12345", 0, 0, 0, std::string(kMaxNoteBytes + 1, 'a')}},
        {"left below -999", {"001", "12345", 0, -1000, 0, ""}},
        {"top above 9999", {"001", "12345", 0, 0, 10000, ""}},
        {"order number too long", {"001", "12345678901", 0, 0, 0, ""}},
        {"order number no number", {"001", "-1-2", 0, 0, 0, ""}},
        {"company too long", {"0011", "12345", 0, 0, 0, ""}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_FALSE(noteSave(k.note));
    }
    EXPECT_FALSE(noteDelete("001", "x"));
}

// fitBytes keeps at most the given number of bytes and backs up to the start of a UTF-8 character
// instead of splitting one. "€" is three bytes, so with a limit of 3 only "a" remains, and a limit
// of 4 keeps "a€" but drops "b".
TEST(NoteSave, FitBytesNeverCutsACharacter) {
    EXPECT_EQ(fitBytes("abc", 3), "abc");
    EXPECT_EQ(fitBytes("abc", 2), "ab");
    EXPECT_EQ(fitBytes("a\xC3\xB8", 2), "a"); // "ø" does not fit in one byte
    EXPECT_EQ(fitBytes("a\xE2\x82\xAC"
                       "b",
                       3),
              "a"); // nor "€" in two
    EXPECT_EQ(fitBytes("a\xE2\x82\xAC"
                       "b",
                       4),
              "a\xE2\x82\xAC");
}
