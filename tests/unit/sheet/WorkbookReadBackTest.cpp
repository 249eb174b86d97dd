// Every workbook the spreadsheet page writes, read back by readers that share no code with it:
// openpyxl for .xlsx, xlrd for .xls, and LibreOffice for the .ods: the one headless LibreOffice run
// of the test is the converter's own, which is given the saved .ods to convert to .xls as well.
// Skipped with a message when a reader is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "common/Files.h"
#include "sheet/ExternalPrograms.h"
#include "sheet/Spreadsheet.h"
#include "support/FeatureHarness.h"

using namespace rr;
using namespace rr::sheet;

namespace {

// One line per filled cell: coordinate|type|value|bold|fill|number format|alignment; then the
// columns of a set width as width|letter|whole characters.
constexpr const char* kDump = R"(import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
with open(sys.argv[2], 'w', encoding='utf-8') as out:
    out.write('sheet|' + ws.title + '\n')
    for row in ws.iter_rows():
        for c in row:
            if c.value is None:
                continue
            fill = c.fill.fgColor.rgb if c.fill is not None and c.fill.fill_type == 'solid' else ''
            v = repr(c.value) if c.data_type == 's' else ('%g' % c.value if c.data_type == 'n' else str(c.value))
            out.write('%s|%s|%s|%d|%s|%s|%s\n' % (c.coordinate, c.data_type, v, 1 if c.font.b else 0, fill,
                                                  c.number_format, c.alignment.horizontal or ''))
    for k, d in sorted(ws.column_dimensions.items()):
        if d.width:
            out.write('width|%s|%d\n' % (k, int(d.width)))
)";

// The same lines for .xls (xlrd): coordinate|type|value.
constexpr const char* kDumpXls = R"(import sys, xlrd
wb = xlrd.open_workbook(sys.argv[1])
ws = wb.sheet_by_index(0)
def col(c):
    s = ''
    c += 1
    while c:
        c, r = divmod(c - 1, 26)
        s = chr(65 + r) + s
    return s
with open(sys.argv[2], 'w', encoding='utf-8') as out:
    out.write('sheet|' + ws.name + '\n')
    for r in range(ws.nrows):
        for c in range(ws.ncols):
            cell = ws.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_TEXT:
                out.write('%s%d|s|%r\n' % (col(c), r + 1, cell.value))
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                out.write('%s%d|n|%g\n' % (col(c), r + 1, cell.value))
)";

// Checks the two fixed interpreter paths before searching PATH; an empty result makes `SetUp` skip
// the test.
std::filesystem::path python() {
    // Debian's interpreter, where python3-openpyxl is installed.
    for (const char* p : {"/usr/bin/python3", "/usr/local/bin/python3"})
        if (std::filesystem::exists(p)) return p;
    return ExternalPrograms::findOnPath("python3");
}

// Each test starts from a spreadsheet already filled from the same four-row report, so every test
// reads back the same cells.
class WorkbookReadBackTest : public ::testing::Test {
protected:
    void SetUp() override {
        py = python();
        // Skips rather than fails when the interpreter is missing or cannot import openpyxl within
        // 30 seconds.
        if (py.empty() || ExternalPrograms::runAndWait({py.string(), "-c", "import openpyxl"}, 30000) != 0)
            GTEST_SKIP() << "python3-openpyxl is not installed: the workbooks cannot be read back "
                            "(scripts/install-deps installs it)";
        // The scripts are written fresh into the temp folder each run; `dump` picks one by the
        // workbook's extension.
        script = h.folders.tempFolder / "dump.py";
        std::ofstream(script) << kDump;
        scriptXls = h.folders.tempFolder / "dump-xls.py";
        std::ofstream(scriptXls) << kDumpXls;
        // The program hooks are stubbed, so opening a workbook in the spreadsheet program starts
        // nothing and returns at once. Only the converter runs a real process.
        SpreadsheetOptions o;
        o.program.start = [](const std::filesystem::path&, const std::vector<std::string>&) { return true; };
        o.program.findOnPath = [](std::string_view) { return std::filesystem::path("/usr/bin/xdg-open"); };
        o.program.wait = [](int) {};
        o.program.processes = ProcessTable(h.folders.tempFolder / "no-proc");
        // The converter's run also converts the files the test adds, into a folder of the test.
        o.converterRunner = [this](std::vector<std::string> argv, int timeoutMs) {
            const auto outDir = std::find(argv.begin(), argv.end(), "--outdir");
            const std::filesystem::path dir = outDir != argv.end() ? *(outDir + 1) : std::string();
            for (const auto& f : alsoConvert)
                argv.push_back(f.string());
            const int rc = ExternalPrograms::runAndWait(argv, timeoutMs);
            for (const auto& f : alsoConvert) {
                // The error code swallows a copy failure, such as a conversion that produced
                // nothing. The test then fails later, when `dump` cannot read the file.
                std::error_code ec;
                std::filesystem::copy_file(dir / f.filename().replace_extension(".xls"),
                                           h.folders.userFolder / f.filename().replace_extension(".xls"), ec);
            }
            return rc;
        };
        // The harness owns the spreadsheet; `sheet` only points at it for the test's lifetime.
        sheet = &h.add(std::make_unique<Spreadsheet>(h.context(), nullptr, std::move(o)));

        // The definitions string is passed to `showFromFile` after 47 spaces and the `defcount:`
        // marker. The expected lines show what it yields: a numeric column titled Beløp, then
        // Navn, Dato and Kunde nummer.
        const std::string defs = std::string("004") + "N2010" + "05Bel\xF8p" + "A0010" + "04Navn" + "D0010" +
                                 "04Dato" + "C0010" + "12Kunde nummer";
        // The report number in the file name is the same one passed as the first field of the
        // report description to `showFromFile`.
        const auto text = h.folders.tempFolder / "reportConverted0000000042-unzip.txt";
        // Four data rows after a header line, each testing one case. Row one has a comma decimal,
        // a long name and a 200-character padded field. Row two is a bare integer, row three is
        // non-numeric text in the numeric column, and row four is a short value with empty fields.
        std::ofstream(text, std::ios::binary)
            << "HEADER\n"
            << "0001|1|a|b|c|d|12,50;K\xE5re Olsen med langt navn;24.04.2024;X; " << std::string(200, 'z')
            << " \n"
            << "0002|1|a|b|c|d|1250;Bo;01.05.2024;Y\n"
            << "0003|1|a|b|c|d|abc;Ida;;Z\n"
            << "0004|1|a|b|c|d|5;\xD8;;W\n";
        // An `ASSERT` in `SetUp` ends the test before its body runs when the sheet cannot be
        // filled.
        ASSERT_TRUE(sheet->showFromFile(text, std::string(47, ' ') + "defcount:" + defs,
                                        {"0000000042", "Salg", false}));
    }

    // Uses `EXPECT` rather than `ASSERT` so that the failure message names the reader. The lines
    // of whatever dump file exists are still returned, and a set drops their order and any
    // duplicates.
    std::set<std::string> dump(const std::filesystem::path& file) {
        const bool xls = file.extension() == ".xls";
        const auto out = h.folders.tempFolder / (file.filename().string() + ".dump");
        EXPECT_EQ(ExternalPrograms::runAndWait(
                      {py.string(), (xls ? scriptXls : script).string(), file.string(), out.string()}, 60000),
                  0)
            << (xls ? "xlrd" : "openpyxl") << " cannot read " << file;
        std::set<std::string> lines;
        std::istringstream in(readFileBytes(out));
        for (std::string l; std::getline(in, l);)
            lines.insert(l);
        return lines;
    }

    static void expectLines(const std::set<std::string>& got, std::initializer_list<std::string> expected,
                            const std::string& what) {
        std::string all;
        for (const auto& l : got)
            all += l + "\n";
        // An expected line matches a whole line, or its first fields (coordinate|type|value).
        for (const auto& e : expected) {
            const bool found = std::any_of(got.begin(), got.end(), [&](const std::string& l) {
                // A prefix only counts when a field separator follows it. For example, `A2|n|12.5`
                // matches `A2|n|12.5|0||0.00|` but not `A2|n|12.55|0||0.00|`.
                return l == e || (l.size() > e.size() && l.starts_with(e) && l[e.size()] == '|');
            });
            EXPECT_TRUE(found) << what << ": missing " << e << "\nread back:\n" << all;
        }
    }

    test::FeatureHarness h;
    std::filesystem::path py;
    std::filesystem::path script;
    std::filesystem::path scriptXls;
    // Set only by the legacy-save test, just before the save, so that the converter run in the
    // earlier saves adds nothing.
    std::vector<std::filesystem::path> alsoConvert;
    Spreadsheet* sheet = nullptr;
};

TEST_F(WorkbookReadBackTest, ExportedWorkbookHasLookNumbersAndWidths) {
    // The stubbed program hooks keep this from launching anything. The workbook is still written,
    // under the report title, into the temp folder.
    sheet->openInSpreadsheetProgram();
    const auto wb = h.folders.tempFolder / "Salg-1.xlsx";
    ASSERT_EQ(sheet->lastWorkbook(), wb);
    const auto got = dump(wb);
    // The export divides integer values of the numeric column by 100: 1250 reads back as 12.5 and
    // 5 as 0.05. `abc` stays text but keeps the column's right alignment.
    expectLines(got,
                {
                    "sheet|Salg",
                    // The titles: bold on silver, right-aligned over the numeric column.
                    "A1|s|'Beløp'|1|FFC0C0C0|General|right",
                    "B1|s|'Navn'|1|FFC0C0C0|General|",
                    "D1|s|'Kunde nummer'|1|FFC0C0C0|General|",
                    // Row 2 is the skipped title line of the CSV; the data starts in row 3.
                    "A3|n|12.5|0||0.00|right",
                    "B3|s|'Kåre Olsen med langt navn'|0||General|",
                    "C3|s|'24.04.2024'|0||General|",
                    "E3|s|'" + std::string(132, 'z') + "'|0||General|",
                    "A4|n|12.5|0||0.00|right",
                    "A5|s|'abc'|0||General|right",
                    "A6|n|0.05|0||0.00|right",
                    "B6|s|'Ø'|0||General|",
                    // "A" widens to its longest text, "C" to its title.
                    "width|B|25",
                    "width|D|12",
                },
                "ExportToExcel");
    // Row 2 must hold nothing in the first two columns, since the CSV's title line is not written
    // as data.
    for (const auto& l : got)
        EXPECT_FALSE(l.starts_with("A2|") || l.starts_with("B2|")) << l;
}

TEST_F(WorkbookReadBackTest, WorkbookWithoutDefinitionsHasNoRows) {
    // Replacing the definitions with a string that defines nothing leaves a workbook holding only
    // its named sheet.
    ASSERT_TRUE(sheet->showFromFile(h.folders.tempFolder / "reportConverted0000000042-unzip.txt",
                                    "no definitions", {"0000000042", "Salg", false}));
    sheet->openInSpreadsheetProgram();
    const auto got = dump(sheet->lastWorkbook());
    EXPECT_EQ(got, (std::set<std::string>{"sheet|Salg"}));
}

TEST_F(WorkbookReadBackTest, SavedXlsxOdsAndLegacyXlsReadBack) {
    const auto xlsx = h.folders.userFolder / "saved.xlsx";
    // Unlike the export, saved titles are neither bold nor filled, and 1250 stays 1250.
    ASSERT_TRUE(sheet->saveAs(xlsx, 1));
    // Numbers of the column with 2 decimals show them.
    const std::initializer_list<std::string> grid = {
        "A1|s|'Beløp'|0||General|right",
        "A2|n|12.5|0||0.00|",
        "B2|s|'Kåre Olsen med langt navn'|0||General|",
        "A3|n|1250|0||0.00|",
        "A4|s|'abc'|0||General|right",
        "B5|s|'Ø'|0||General|",
    };
    expectLines(dump(xlsx), grid, "saved .xlsx");

    const auto ods = h.folders.userFolder / "grid-ods.ods";
    // The `.ods` is saved before the LibreOffice check, so that save itself does not need
    // LibreOffice.
    ASSERT_TRUE(sheet->saveAs(ods, 5));
    if (ExternalPrograms::findOnPath("soffice").empty())
        GTEST_SKIP()
            << "LibreOffice (soffice) is not installed: legacy .xls cannot be written and the .ods cannot be "
               "read back (scripts/install-deps installs libreoffice-calc-nogui)";
    if (ExternalPrograms::runAndWait({py.string(), "-c", "import xlrd"}, 30000) != 0)
        GTEST_SKIP() << "python3-xlrd is not installed: the .xls files cannot be read back";
    // One LibreOffice run: the legacy save, which converts the saved .ods to .xls along with it.
    alsoConvert = {ods};
    const auto xls = h.folders.userFolder / "grid-xls.xls";
    // On failure, the last notice the spreadsheet gave the host is shown.
    ASSERT_TRUE(sheet->saveAs(xls, 2)) << (h.host.notices.empty() ? "" : h.host.notices.back());
    const std::initializer_list<std::string> values = {
        "A1|s|'Beløp'", "A2|n|12.5", "B2|s|'Kåre Olsen med langt navn'", "A3|n|1250", "A4|s|'abc'",
        "A5|n|5",       "B5|s|'Ø'",
    };
    expectLines(dump(xls), values, "saved legacy .xls");
    expectLines(dump(h.folders.userFolder / "grid-ods.xls"), values, "saved .ods, read by LibreOffice");
}

} // namespace
