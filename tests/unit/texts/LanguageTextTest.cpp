/*
 * Tests for language-text files and company-text messages, built from fixed-width strings.
 * `line()` builds an element line field by field, and the cases check how `parseLanguageLine`
 * sorts a line: a window header, an element, a skipped line or a bad line. `applyLanguageText` is
 * run against a `TextTable` whose windows come from `setWindows`. It only changes texts for the
 * asked language and for windows the table holds, and it reports bad lines under such windows with
 * their line number. `parseCompanyTexts` reads a `SETCOMPTXT` message of counted elements and
 * stops at the first field that is not a number.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "texts/CompanyTexts.h"
#include "texts/LanguageText.h"

namespace rr::texts {
namespace {

// An element line: name length, name, index, language (5), text length, text.
std::string line(const std::string& element, int index, const std::string& language,
                 const std::string& text) {
    // Each field is zero-padded to its fixed width. For example, `line("lbl", 0, "EN", "x")` gives
    // `03` `lbl` `000` `EN   ` `0001` `x`, that is `03lbl000EN   0001x`.
    char head[8];
    std::snprintf(head, sizeof head, "%02zu", element.size());
    char tail[16];
    std::snprintf(tail, sizeof tail, "%03d", index);
    std::string lang = language;
    // The language field is always five characters, padded with spaces or cut.
    lang.resize(5, ' ');
    char len[8];
    std::snprintf(len, sizeof len, "%04zu", text.size());
    return head + element + tail + lang + len + text;
}

// Only exact-case suffixes are removed, `TEST` first and then `DEV`. `TESTDEV` therefore loses
// only `DEV`, and `test` in lower case is kept.
TEST(LanguageText, FileNameLosesAFinalTestThenAFinalDev) {
    EXPECT_EQ(languageFileName("riroridi", "2024-05-02"), "langText-riroridi-2024-05-02");
    EXPECT_EQ(languageFileName("riroridiTEST", "2024-05-02"), "langText-riroridi-2024-05-02");
    EXPECT_EQ(languageFileName("riroridiDEV", "2024-05-02"), "langText-riroridi-2024-05-02");
    EXPECT_EQ(languageFileName("riroridiDEVTEST", "2024-05-02"), "langText-riroridi-2024-05-02");
    EXPECT_EQ(languageFileName("riroridiTESTDEV", "2024-05-02"), "langText-riroridiTEST-2024-05-02");
    EXPECT_EQ(languageFileName("riroriditest", "2024-05-02"), "langText-riroriditest-2024-05-02");
}

// Element names come back lower-cased while the language keeps its case. A text byte above ASCII
// comes back as two bytes. Characters after the stated text length are ignored, and a text shorter
// than its length is taken as far as it goes.
TEST(LanguageText, LinesOfEachKind) {
    using K = LanguageLine::Kind;
    struct Case {
        std::string line;
        K kind;
        std::string element, language, text;
        int index;
    } cases[] = {
        {"<!#-Form1-#!>", K::Header, "", "", "", 0},
        {"<!#--#!>", K::Header, "", "", "", 0}, // a header whatever its length
        {"<!#-Form1-#!>\r", K::Header, "", "", "", 0},
        {line("lblFolders", 0, "EN", "Folders"), K::Element, "lblfolders", "EN", "Folders", 0},
        {line("sgReports", 2, "NO", "Sider") + "ignored", K::Element, "sgreports", "NO", "Sider", 2},
        {line("lbl", 0, "en", "x"), K::Element, "lbl", "en", "x", 0},
        {line("lbl", 0, "DE", "M\xfcller"), K::Element, "lbl", "DE", "M\xc3\xbcller", 0},
        {"0123456789", K::Skipped, "", "", "", 0},                   // 10 characters
        {"01a000EN   001", K::Skipped, "", "", "", 0},               // the text length runs past the end
        {"xxlbl000EN   0001x", K::Skipped, "", "", "", 0},           // no name length
        {"03lbl000EN   00x1x", K::Skipped, "", "", "", 0},           // no text length
        {"03lbl0x0EN   0001x", K::Bad, "", "", "", 0},               // index no number
        {"03lbl000EN   0009abc", K::Element, "lbl", "EN", "abc", 0}, // text shorter than said
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const LanguageLine l = parseLanguageLine(c.line);
        EXPECT_EQ(l.kind, c.kind);
        if (c.kind == K::Header) {
            // The window is the text between the four-character opener and `-#!>`. For
            // `<!#-Form1-#!>` the search finds 9, giving `substr(4, 5)`, which is `Form1`. For
            // `<!#--#!>` it finds 4, giving an empty window.
            EXPECT_EQ(l.window, c.line.substr(4, c.line.find("-#!>") - 4));
        }
        if (c.kind != K::Element) continue;
        EXPECT_EQ(l.element, c.element);
        EXPECT_EQ(l.language, c.language);
        EXPECT_EQ(l.text, c.text);
        EXPECT_EQ(l.index, c.index);
    }
}

TEST(LanguageText, OnlyTheInterfaceLanguageOfOpenWindowsIsApplied) {
    TextTable t;
    t.setWindows({Window{"Form1", {{"lblFolders", ElementClass::Label, {"Mapper"}}}},
                  Window{"FormLogin", {{"lblUserid", ElementClass::Label, {"Brukerident:"}}}}});
    // Window headers match regardless of case, so `FORM1` reaches `Form1`. Language does not: the
    // `en` line is never applied for `EN`. `FormProfile` is not a window of the table, so its
    // lines, including the bad one, are passed over.
    const std::string file = "<!#-FORM1-#!>\n" + line("lblFolders", 0, "NO", "Mapper") + "\n" +
                             line("lblFolders", 0, "en", "folders") + "\n" +
                             line("lblFolders", 0, "EN", "Folders") + "\n<!#-FormProfile-#!>\n" +
                             line("lblUserid", 0, "EN", "not this window") + "\n" + "03lbl0x0EN   0001x\n" +
                             "<!#-FormLogin-#!>\r\n" + line("lblUserid", 0, "EN", "User id:") + "\r\n";
    // An empty language applies nothing, and the table keeps its own texts.
    EXPECT_TRUE(applyLanguageText(file, "", t).changes.empty());
    EXPECT_EQ(t.text("Form1", "lblFolders"), "Mapper");

    const AppliedTexts en = applyLanguageText(file, "EN", t);
    ASSERT_EQ(en.changes.size(), 2u);
    EXPECT_EQ(t.text("Form1", "lblFolders"), "Folders");
    EXPECT_EQ(t.text("FormLogin", "lblUserid"), "User id:");
    // The bad line stood under a window that is not open: nothing to say about it.
    EXPECT_TRUE(en.problems.empty());

    // Only `lblFolders` has a `NO` line, so only one text changes.
    EXPECT_EQ(applyLanguageText(file, "NO", t).changes.size(), 1u);
    EXPECT_EQ(t.text("Form1", "lblFolders"), "Mapper");
    // Texts the file does not hold for the language stay as they are.
    EXPECT_EQ(t.text("FormLogin", "lblUserid"), "User id:");
}

TEST(LanguageText, ALineWithABadIndexIsPassedOverAndTheRestApplied) {
    TextTable t;
    t.setWindows(
        {Window{"Form1", {{"lblA", ElementClass::Label, {"a"}}, {"lblB", ElementClass::Label, {"b"}}}}});
    const std::string file = "<!#-Form1-#!>\n" + line("lblA", 0, "EN", "A") + "\n04lblA0x0EN   0001X\n" +
                             line("lblB", 0, "EN", "B") + "\n";
    const AppliedTexts applied = applyLanguageText(file, "EN", t);
    ASSERT_EQ(applied.problems.size(), 1u);
    // Line numbers count from 1 over the whole file, header included.
    EXPECT_NE(applied.problems[0].find("line 3"), std::string::npos);
    EXPECT_EQ(t.text("Form1", "lblA"), "A");
    EXPECT_EQ(t.text("Form1", "lblB"), "B");
}

TEST(CompanyTexts, ElementsWithTheirIndexFirst) {
    std::string window = "Form1";
    window.resize(32, ' ');
    // The window field is 32 characters and comes back lower-cased. The count of 3 is followed by
    // each element as a 2-digit index, a 2-digit name length with its name, and a 4-digit text
    // length with its text. The last element claims 99 characters and gets the 5 that are left.
    const std::string text = "SETCOMPTXT" + window + "0003" + "00" + "10lblFolders" + "0007Mapper\xe6" +
                             "02" + "09sgReports" + "0005Sider" + "00" + "06lblTop" + "0099short";
    const CompanyTexts m = parseCompanyTexts(text);
    EXPECT_EQ(m.window, "form1");
    EXPECT_TRUE(m.problem.empty());
    ASSERT_EQ(m.texts.size(), 3u);
    EXPECT_EQ(m.texts[0].element, "lblfolders");
    EXPECT_EQ(m.texts[0].text, "Mapper\xc3\xa6");
    EXPECT_EQ(m.texts[1].index, 2);
    EXPECT_EQ(m.texts[1].element, "sgreports");
    EXPECT_EQ(m.texts[2].text, "short");
}

TEST(CompanyTexts, ANumberThatIsNoNumberEndsTheMessageThere) {
    std::string window = "Form1";
    window.resize(32, ' ');
    // The count promises two elements but the message holds one. That one is kept and a problem is
    // reported.
    const CompanyTexts more = parseCompanyTexts("SETCOMPTXT" + window + "0002" + "0004lblA0001A");
    ASSERT_EQ(more.texts.size(), 1u);
    EXPECT_FALSE(more.problem.empty());
    const CompanyTexts badCount = parseCompanyTexts("SETCOMPTXT" + window + "00x2" + "0004lblA0001A");
    EXPECT_TRUE(badCount.texts.empty());
    EXPECT_NE(badCount.problem.find("number of elements"), std::string::npos);
    // A negative name length yields no texts and a problem.
    const CompanyTexts negative = parseCompanyTexts("SETCOMPTXT" + window + "0001" + "00-1lblA0001A");
    EXPECT_TRUE(negative.texts.empty());
    EXPECT_FALSE(negative.problem.empty());
    // A message that stops right after its tag yields no texts.
    EXPECT_TRUE(parseCompanyTexts("SETCOMPTXT").texts.empty());
}

} // namespace
} // namespace rr::texts
