/*
 * Checks the pieces that turn a converted report into a grid: delimiter detection, number reading,
 * Latin-1 and UTF-8 conversion, column definitions, online answer chunks, text-to-CSV conversion
 * and reading CSV into the table. Most tests loop over a table of cases and stream each input with
 * its failure. File-based tests write their inputs into a TempDir, which removes its folder and
 * everything in it on destruction.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/Files.h"
#include "common/Text.h"
#include "sheet/ColumnDefinitions.h"
#include "sheet/ConvertedAnswer.h"
#include "sheet/ConvertedFile.h"
#include "sheet/ConvertedReports.h"
#include "sheet/Encoding.h"
#include "sheet/NumberText.h"
#include "sheet/SheetTable.h"

using namespace rr;
using namespace rr::sheet;

namespace {

// mkdtemp fills in the XXXXXX in place, so it needs a writable copy of the path; without a folder
// no test can go on.
class TempDir {
public:
    TempDir() {
        std::string t = (std::filesystem::temp_directory_path() / "rr-sheet-XXXXXX").string();
        if (!::mkdtemp(t.data())) std::abort();
        path = t;
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    // Binary mode keeps \r\n and high bytes as given; writing a name again replaces the file,
    // which the delimiter cases rely on.
    std::filesystem::path write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path / name, std::ios::binary) << bytes;
        return path / name;
    }
    std::filesystem::path path;
};

// "N", 2 decimals, width 10, title "Beløp" (Windows-1252 ø).
const std::string kAmountDef = std::string("N2010") + "05Bel\xF8p";

} // namespace

TEST(AutoDetectDelimiter, FollowsTheDigitsOfLineTwo) {
    TempDir d;
    const struct {
        const char* line2;
        char expected;
    } cases[] = {
        {"12345678901234567;1 text", ';'}, // 17 digits, then the delimiter
        {"Abc;def", '|'},                  // a letter first
        {"0042", '2'},                     // only digits: the last of them
        {"", '|'},
    };
    for (const auto& c : cases) {
        const auto f = d.write("r.txt", std::string("header line\n") + c.line2 + "\nthird\n");
        EXPECT_EQ(ConvertedReports::autoDetectDelimiter(f), c.expected) << c.line2;
    }
    // A missing file and a file with no second line fall back to '|', like a line starting with a
    // letter.
    EXPECT_EQ(ConvertedReports::autoDetectDelimiter(d.path / "missing.txt"), '|');
    EXPECT_EQ(ConvertedReports::autoDetectDelimiter(d.write("one.txt", "only one line")), '|');
    // The cached CSV name is the whole text file name with .csv appended.
    EXPECT_EQ(ConvertedReports::cachedCsvOf("/c/reportConverted0000000042-unzip.txt"),
              "/c/reportConverted0000000042-unzip.txt.csv");
}

TEST(ImpliedNumber, SeparatorsAreIgnoredAndDecimalsImplied) {
    const struct {
        const char* text;
        int decimals;
        std::optional<double> expected;
    } cases[] = {
        {"12,50", 2, 12.5},  {"12.50", 2, 12.5}, {"1250", 2, 12.5}, {" 1.234,50 ", 2, 1234.5},
        {"-1250", 2, -12.5}, {"+1250", 2, 12.5}, {"5", 2, 0.05},    {"-5", 2, -0.05},
        {"1.234", 0, 1234},  {"007", 0, 7},      {"abc", 2, {}},    {"", 2, {}},
        {"1-2", 2, {}},      {"12-", 2, {}},     {",", 2, {}},      {"1,,5", 2, {}},
    };
    // Dots and commas are skipped and the decimals implied, so "12,50", "12.50" and "1250" all
    // give digits 1250, which 2 decimals make 12.5. A sign counts only in front; no digits,
    // letters or two separators in a row give no value.
    for (const auto& c : cases)
        EXPECT_EQ(readImpliedNumber(c.text, c.decimals), c.expected) << c.text << " / " << c.decimals;
}

TEST(RecognizeNumber, ThousandsDotsAndDecimalComma) {
    const struct {
        const char* text;
        std::optional<double> expected;
    } cases[] = {
        {"1250", 1250}, {"1.234,50", 1234.5}, {"-12,5", -12.5}, {"1.234.567", 1234567}, {"12.50", {}},
        {"1.23", {}},   {"1234.567", {}},     {"12,", {}},      {"Oslo", {}},           {"", {}},
        {"12 500", {}}, {"24.04.2024", {}},
    };
    // A comma is the decimal mark and dots must split groups of three digits, so "1.234.567" reads
    // but "12.50", "1.23" and "1234.567" do not.
    for (const auto& c : cases)
        EXPECT_EQ(recognizeNumber(c.text), c.expected) << c.text;
}

TEST(Encoding, Latin1AndUtf8RoundTripAndStrayBytes) {
    EXPECT_EQ(latin1ToUtf8("Bel\xF8p"), "Bel\xC3\xB8p");
    // A character outside Latin-1, here a three-byte UTF-8 sequence, becomes '?'.
    EXPECT_EQ(utf8ToLatin1("Bel\xC3\xB8p \xE2\x82\xAC"), "Bel\xF8p ?");
    // A server byte that the "WIN" conversion left alone survives both ways.
    EXPECT_EQ(utf8ToLatin1("caf\xE9"), "caf\xE9");
    // The control byte \x01 is dropped while the tab stays, and the stray high byte is read as
    // Latin-1 into two UTF-8 bytes.
    EXPECT_EQ(validUtf8("caf\xE9\x01\tx"), "caf\xC3\xA9\tx");
    // A sequence cut off at the end is kept: each of its two bytes becomes a two-byte character.
    EXPECT_EQ(validUtf8("\xC3\xB8\xE2\x82"), "\xC3\xB8\xC3\xA2\xC2\x82");
    // The count is in characters: two here are four bytes.
    EXPECT_EQ(firstCharacters("\xC3\xB8\xC3\xA5x", 2), "\xC3\xB8\xC3\xA5");
}

TEST(ColumnDefinitions, HeaderWithoutDefcountHasNoColumns) {
    const std::string header(60, 'x');
    // Without "defcount:" a header, long or short, gives the count "000", which parses to no
    // columns.
    EXPECT_EQ(ColumnDefinitions::definitionTextOfHeader(header), "000");
    EXPECT_EQ(ColumnDefinitions::definitionTextOfHeader("short"), "000");
    EXPECT_TRUE(ColumnDefinitions::parse("000").empty());

    // The definition text runs from after "defcount:" to the line end, without the \r\n. Each
    // definition is type, decimals digit, three-digit width, two-digit title length and title:
    // "A002004Navn" is type A, 0 decimals, width 20, a 4-byte title.
    const std::string withDefs = std::string(47, ' ') + "defcount:" + "002" + kAmountDef + "A002004Navn\r\n";
    const std::string text = ColumnDefinitions::definitionTextOfHeader(withDefs);
    EXPECT_EQ(text, "002" + kAmountDef + "A002004Navn");
    std::string problem;
    const auto defs = ColumnDefinitions::parse(text, &problem);
    EXPECT_TRUE(problem.empty());
    ASSERT_EQ(defs.size(), 2u);
    EXPECT_EQ(defs.columns()[0].type, 'N');
    EXPECT_EQ(defs.columns()[0].decimals, 2);
    EXPECT_EQ(defs.columns()[0].width, 10);
    EXPECT_EQ(defs.columns()[0].title, "Bel\xF8p");
    EXPECT_EQ(defs.columns()[1].title, "Navn");
    EXPECT_EQ(defs.titleLine(), "\"Bel\xF8p\";\"Navn\";");
}

TEST(ColumnDefinitions, MoreThanHundredColumnsAreReadOverNotKept) {
    std::string text = "102";
    for (int i = 0; i < 102; ++i) {
        const std::string t = "T" + std::to_string(100 + i);
        text += "A0000" + std::string("04") + t;
    }
    std::string problem;
    const auto defs = ColumnDefinitions::parse(text, &problem);
    EXPECT_TRUE(problem.empty()) << problem;
    EXPECT_EQ(defs.size(), ColumnDefinitions::kMaxColumns);
    // The extra definitions are read past without a problem: the first kMaxColumns are kept,
    // ending at T199, and two are counted as dropped.
    EXPECT_EQ(defs.dropped(), 2u);
    EXPECT_EQ(defs.columns().back().title, "T199");
}

TEST(ColumnDefinitions, BrokenTextKeepsWhatWasWhole) {
    // An empty text, a count with a letter, a definition cut short, and a length or width holding
    // letters: each leaves no columns and a problem.
    const char* broken[] = {"", "0x1", "003A00", "002A0004Na", "001A00xx4Navn"};
    for (const char* b : broken) {
        std::string problem;
        const auto defs = ColumnDefinitions::parse(b, &problem);
        EXPECT_TRUE(defs.empty()) << b;
        EXPECT_FALSE(problem.empty()) << b;
    }
}

TEST(ConvertedAnswer, FirstChunkWithDefinitionsAndLines) {
    // Online definitions: "N2X010" carries decimals, "A010" does not.
    const std::string data = std::string("S") + "00000002" + ";" + "002" + "N2X010" + "05Bel\xF8p" + "A020" +
                             "04Navn" + "002" + "00912,50;Ola" + "008-3;K\xE5re;";
    // "S", the eight-digit announced line count, the delimiter and the definition count. Online,
    // type N has a decimals digit and one more byte before the width, while type A has only the
    // width. Then come this chunk's line count and each line as a three-digit byte length and its
    // bytes, "009" then "12,50;Ola", kept in the server's bytes.
    const auto a = ConvertedAnswer::parse(data);
    EXPECT_TRUE(a.problem.empty()) << a.problem;
    EXPECT_TRUE(a.start);
    EXPECT_EQ(a.dataLines, 2);
    EXPECT_EQ(a.delimiter, ';');
    ASSERT_EQ(a.columns.size(), 2u);
    EXPECT_EQ(a.columns.columns()[0].decimals, 2);
    EXPECT_EQ(a.columns.columns()[1].type, 'A');
    EXPECT_EQ(a.columns.columns()[1].width, 20);
    ASSERT_EQ(a.lines.size(), 2u);
    EXPECT_EQ(a.lines[0], "12,50;Ola");
    EXPECT_EQ(a.lines[1], "-3;K\xE5re;");

    // A later chunk starts with "N" and goes straight to its line count.
    const auto later = ConvertedAnswer::parse("N001005a;b;c");
    EXPECT_FALSE(later.start);
    ASSERT_EQ(later.lines.size(), 1u);
    EXPECT_EQ(later.lines[0], "a;b;c");
}

TEST(ConvertedAnswer, AnyByteStringIsSafe) {
    const struct {
        std::string data;
        std::size_t lines;
    } cases[] = {
        {"", 0},
        {"S", 0},
        {"S0000000x;001", 0},
        {"S00000001;00", 0},
        {"S00000001;001N", 0},
        {"S00000001;001A01005Titl", 0},
        {"N00", 0},
        {"N002003abc", 1}, // the second line is missing
        {"N001010abc", 1}, // the line is cut short: what came is kept
        {std::string("N\0\xFF", 3), 0},
    };
    // Each broken answer names a problem, yet lines read before the fault are kept, even one with
    // 3 of its 10 announced bytes.
    for (const auto& c : cases) {
        const auto a = ConvertedAnswer::parse(c.data);
        EXPECT_FALSE(a.problem.empty()) << c.data;
        EXPECT_EQ(a.lines.size(), c.lines) << c.data;
    }
    // Every prefix of a good answer is read without a fault.
    const std::string good = std::string("S00000001;001N2X01005Bel\xF8p") + "001" + "00512,50";
    // No result is checked: every cut of the good answer, the empty one too, must just parse and
    // return.
    for (std::size_t n = 0; n <= good.size(); ++n)
        (void)ConvertedAnswer::parse(good.substr(0, n));
}

TEST(ConvertedFile, DelimitersDataAndBothCsvFiles) {
    EXPECT_EQ(ConvertedFile::delimiterOfHeader("no prefix here"), '|');
    // The delimiter is the byte after "PRFX" and three more bytes; without the marker, or when the
    // header is too short, it is '|'.
    EXPECT_EQ(ConvertedFile::delimiterOfHeader("xxxxxxxxxxxxxxxPRFX123#rest"), '#');
    EXPECT_EQ(ConvertedFile::delimiterOfHeader("PRFX12"), '|');

    const struct {
        const char* line;
        const char* data;
    } lines[] = {
        {"1|2|3|4|5|6|data;x", "data;x"},
        {"1|2|3|4|5|6|7|8", "7|8"}, // only six delimiters count
        {"a|b", "b"},
        {"nodelimiter", "nodelimiter"},
    };
    for (const auto& l : lines)
        EXPECT_EQ(ConvertedFile::dataOfLine(l.line, '|'), l.data) << l.line;
    EXPECT_EQ(ConvertedFile::dataOfLine("|" + std::string(1200, 'z'), '|').size(), ConvertedFile::kMaxData);

    TempDir d;
    const std::string header = std::string(47, ' ') + "defcount:" + "002" + kAmountDef + "A002004Navn";
    const auto text = d.write("reportConverted0000000042-unzip.txt",
                              "HEADER LINE\r\n"
                              "0001|1|x|y|z|w|12,50;K\xE5re\r\n"
                              "ab\n" // shorter than 3: skipped
                              "0002|1|x|y|z|w|-3;\xD8ystein\n");
    ConvertedFile f;
    // The first line and any line shorter than 3 bytes are skipped, and line ends are dropped. The
    // cached CSV holds UTF-8 and the task CSV the server's bytes, both under the title line; the
    // definition file holds the definition text and a newline.
    ASSERT_TRUE(f.convert(text, header, d.path / "T.def", d.path / "cached.csv", d.path / "T.csv"))
        << f.problem;
    EXPECT_EQ(f.dataLines, 2u);
    EXPECT_EQ(readFileBytes(d.path / "T.def"), "002" + kAmountDef + "A002004Navn\n");
    EXPECT_EQ(readFileBytes(d.path / "cached.csv"),
              "\"Bel\xC3\xB8p\";\"Navn\";\n12,50;K\xC3\xA5re\n-3;\xC3\x98ystein\n");
    EXPECT_EQ(readFileBytes(d.path / "T.csv"), "\"Bel\xF8p\";\"Navn\";\n12,50;K\xE5re\n-3;\xD8ystein\n");

    ConvertedFile none;
    // A header without definitions still converts, with count "000"; a missing text file fails.
    ASSERT_TRUE(none.convert(text, "no definitions", d.path / "U.def", d.path / "c2.csv", d.path / "U.csv"));
    EXPECT_EQ(none.definitionText, "000");
    EXPECT_EQ(readFileBytes(d.path / "U.def"), "000\n");
    EXPECT_FALSE(
        none.convert(d.path / "missing.txt", header, d.path / "V.def", d.path / "c3.csv", d.path / "V.csv"));
}

TEST(SheetTable, CsvFieldsQuotesAndNumbers) {
    std::vector<bool> quoted;
    // Quoted fields may hold the delimiter and doubled quotes, each pair read as one; empty fields
    // at the end are dropped, and quoted marks which fields had quotes.
    EXPECT_EQ(SheetTable::splitCsvLine("\"a;b\";\"say \"\"hi\"\"\";3;;", &quoted),
              (std::vector<std::string>{"a;b", "say \"hi\"", "3"}));
    EXPECT_EQ(quoted, (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(SheetTable::splitCsvLine("").empty());

    TempDir d;
    SheetTable t;
    ColumnDefinitions defs;
    defs.add({'N', 2, 10, "Sum"});
    defs.add({'A', 0, 10, "Navn"});
    t.setColumns(defs);
    // The first line is the title row. The third line's extra field makes three columns, not two,
    // and cells come back as UTF-8.
    ASSERT_TRUE(t.appendCsvFile(d.write("t.csv", "\"Sum\";\"Navn\";\n1.234,50;K\xE5re\n\"12\";x;extra\n")));
    EXPECT_EQ(t.rowCount(), 3u);
    EXPECT_EQ(t.columnCount(), 3u);
    EXPECT_EQ(t.cell(1, 1), "K\xC3\xA5re");
    EXPECT_EQ(t.number(1, 0), 1234.5);
    EXPECT_FALSE(t.number(2, 0).has_value()); // quoted: text
    EXPECT_TRUE(t.rightAligned(2, 0));        // but in a numeric column
    EXPECT_FALSE(t.rightAligned(1, 1));
    EXPECT_EQ(t.cell(2, 2), "extra");
    // A row without the field, or a row past the end, gives an empty cell.
    EXPECT_EQ(t.cell(1, 2), "");
    EXPECT_EQ(t.cell(7, 0), "");
    EXPECT_FALSE(t.appendCsvFile(d.path / "missing.csv"));
}
