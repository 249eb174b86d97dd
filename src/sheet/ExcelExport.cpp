/*
 * Turns a ';'-separated ISO-8859-1 report into a one-sheet .xlsx through libxlsxwriter functions
 * resolved at run time. The first line of the definition file gives the column definitions;
 * without them only an empty sheet is written. All formats are created before any cell, row 0
 * holds the titles and each CSV line goes to the row of its line number, so rows reach the library
 * in rising order, as constant-memory mode needs. Column widths are gathered while the cells are
 * written and set just before workbook_close, which finishes the file.
 */
#include "sheet/ExcelExport.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <vector>

#include "common/Charset.h"
#include "common/HeapTrimPause.h"
#include "common/Text.h"
#include "sheet/ColumnDefinitions.h"
#include "sheet/Encoding.h"
#include "sheet/NumberText.h"
#include "sheet/SheetLibraries.h"

namespace rr::sheet {

namespace {

// Upper bound for widen(); 255 characters is the widest column a worksheet allows.
constexpr double kMaxWidth = 255;

// Packs the channels as 0xRRGGBB, the form libxlsxwriter takes: the default silver rgb(192, 192,
// 192) becomes 0xC0C0C0.
lxw_color_t toLxw(Color c) {
    return (red(c) << 16) | (green(c) << 8) | blue(c);
}

// A field of the title line matches its title with or without surrounding double quotes.
bool isTitleLine(std::string_view line, const ColumnDefinitions& defs) {
    // Without definitions no line can match. Fields after the defined ones are allowed: with
    // titles A and B, the line "A";B;x matches.
    if (defs.empty()) return false;
    const auto fields = splitText(";", line);
    if (fields.size() < defs.size()) return false;
    for (std::size_t k = 0; k < defs.size(); ++k) {
        std::string_view f = fields[k];
        if (f.size() >= 2 && f.front() == '"' && f.back() == '"') f = f.substr(1, f.size() - 2);
        if (f != defs.columns()[k].title) return false;
    }
    return true;
}

} // namespace

std::string ExcelExport::sheetNameOf(std::string_view name) {
    // Made valid UTF-8 first, so the cut at 31 below works on valid text.
    std::string s = validUtf8(name);
    for (char& c : s)
        if (c == '[' || c == ']' || c == ':' || c == '*' || c == '?' || c == '/' || c == '\\') c = '_';
    s = firstCharacters(s, 31);
    // A name may not begin or end with an apostrophe.
    if (!s.empty() && s.front() == '\'') s.front() = '_';
    if (!s.empty() && s.back() == '\'') s.back() = '_';
    // A name left empty after all this gets the same fallback the worksheet call uses.
    return s.empty() ? "worksheet1" : s;
}

bool ExcelExport::write(std::string_view sheetName, const std::filesystem::path& csvFile,
                        const std::filesystem::path& definitionFile,
                        const std::filesystem::path& workbookFile, const ExportLook& look,
                        const std::filesystem::path& tempFolder) {
    const HeapTrimPause heapPause; // the workbook is zipped with deflate
    // The results of an earlier call are reset, so these fields describe the last write only.
    rowsWritten = 0;
    titleLineSkipped = false;
    problem.clear();

    std::string definitionText;
    {
        // Only the first line of the definition file is used; a missing file leaves it empty,
        // which means no definitions.
        std::ifstream def(definitionFile, std::ios::binary);
        if (def) std::getline(def, definitionText);
        if (!definitionText.empty() && definitionText.back() == '\r') definitionText.pop_back();
    }
    // Fewer than 4 characters: no column is defined and no row is written.
    const bool defined = definitionText.size() >= 4;
    ColumnDefinitions defs;
    // A parse problem is kept in problem while the write goes on, so problem can be non-empty when
    // write returns true.
    if (defined) defs = ColumnDefinitions::parse(definitionText, &problem);

    const auto& library = xlsxwriterLibrary();
    // When the library cannot be loaded, no file is created at all.
    if (!library.api) {
        problem = "cannot write " + workbookFile.string() + ": " + library.error;
        return false;
    }
    const XlsxwriterApi& xw = *library.api;
    std::string tmp = tempFolder.string();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // tmp must outlive the workbook, since options.tmpdir points into it until workbook_close; an
    // empty folder leaves the choice to the library.
    options.tmpdir = tmp.empty() ? nullptr : tmp.data();
    lxw_workbook* wb = xw.workbook_new_opt(workbookFile.c_str(), &options);
    if (!wb) {
        problem = "cannot create " + workbookFile.string();
        return false;
    }
    const std::string name = sheetNameOf(sheetName);
    lxw_worksheet* ws = xw.workbook_add_worksheet(wb, name.c_str());
    // A name the library refuses is replaced by the fallback name.
    if (!ws) ws = xw.workbook_add_worksheet(wb, "worksheet1");

    lxw_format* title = xw.workbook_add_format(wb);
    xw.format_set_bg_color(title, toLxw(look.titleColor()));
    if (look.titlesBold()) xw.format_set_bold(title);
    lxw_format* titleRight = xw.workbook_add_format(wb);
    xw.format_set_bg_color(titleRight, toLxw(look.titleColor()));
    if (look.titlesBold()) xw.format_set_bold(titleRight);
    xw.format_set_align(titleRight, LXW_ALIGN_RIGHT);
    lxw_format* textRight = xw.workbook_add_format(wb);
    xw.format_set_align(textRight, LXW_ALIGN_RIGHT);
    std::array<lxw_format*, 10> fixed{};
    for (std::size_t d = 0; d < fixed.size(); ++d) {
        fixed[d] = xw.workbook_add_format(wb);
        // One number format per count of decimals, 0 to 9: d = 0 gives "0", d = 3 gives "0.000"; a
        // column's decimals pick the entry.
        const std::string pattern = d == 0 ? "0" : "0." + std::string(d, '0');
        xw.format_set_num_format(fixed[d], pattern.c_str());
        xw.format_set_align(fixed[d], LXW_ALIGN_RIGHT);
    }

    // Widths exist only for defined columns and start at the default; a column whose width never
    // changes is left as the spreadsheet sets it.
    std::vector<double> widths(defs.size(), kDefaultWidth);
    auto widen = [&](std::size_t k, std::size_t characters) {
        // Grows a width to the longest text seen, one unit per character, capped at kMaxWidth.
        widths[k] = std::min(kMaxWidth, std::max(widths[k], static_cast<double>(characters)));
    };

    if (defined && look.titlesShown()) {
        for (std::size_t k = 0; k < defs.size(); ++k) {
            const ColumnDefinition& c = defs.columns()[k];
            // Titles go through the same "WIN" conversion as the cached CSV, then are made valid
            // UTF-8.
            const std::string t = validUtf8(convertCharset(c.title, "WIN"));
            lxw_format* f = c.type == 'N' ? titleRight : title;
            if (t.empty())
                xw.worksheet_write_blank(ws, 0, static_cast<lxw_col_t>(k), f);
            else
                xw.worksheet_write_string(ws, 0, static_cast<lxw_col_t>(k), t.c_str(), f);
            // Only types A and C widen on their title; titles of numeric columns are right-aligned
            // like the numbers below them.
            if (c.type == 'A' || c.type == 'C') widen(k, utf8Length(t));
        }
    }

    std::ifstream in(csvFile, std::ios::binary);
    // An unreadable CSV is recorded but does not stop the write: the workbook still gets its
    // titles row.
    if (defined && !in) problem = "cannot read " + csvFile.string();
    std::string line;
    std::size_t lineNo = 0;
    bool tooWide = false;
    while (defined && in && std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (lineNo == 1 && isTitleLine(line, defs)) {
            titleLineSkipped = true;
            continue;
        }
        // A blank line is skipped but still counts in lineNo, so its row stays empty.
        if (trimView(line).empty()) continue;
        // Row numbers are line numbers, row 0 being the titles; the limit is checked before the
        // cast into lxw_row_t.
        if (lineNo >= LXW_ROW_MAX) {
            problem = "more rows than a worksheet holds; the rest is not written";
            break;
        }
        const auto row = static_cast<lxw_row_t>(lineNo);
        const auto fields = splitText(";", line);
        for (std::size_t k = 0; k < fields.size(); ++k) {
            if (k >= LXW_COL_MAX) {
                tooWide = true;
                break;
            }
            const auto col = static_cast<lxw_col_t>(k);
            const std::string& f = fields[k];
            const ColumnDefinition* c = defs.column(k);
            // A field past the defined columns is trimmed, kept to kMaxExtraField characters and
            // never widens a column.
            if (!c) {
                const std::string t = firstCharacters(validUtf8(latin1ToUtf8(trim(f))), kMaxExtraField);
                if (!t.empty()) xw.worksheet_write_string(ws, row, col, t.c_str(), nullptr);
            } else if (c->type == 'D') {
                const std::string t = validUtf8(latin1ToUtf8(f));
                if (!t.empty()) xw.worksheet_write_string(ws, row, col, t.c_str(), nullptr);
            } else if (c->type == 'N') {
                // Decimals outside 0 to 9 pick the nearest format, while readImpliedNumber gets
                // the unclamped value.
                const auto d = static_cast<std::size_t>(std::clamp(c->decimals, 0, 9));
                if (const auto n = readImpliedNumber(f, c->decimals)) {
                    xw.worksheet_write_number(ws, row, col, *n, fixed[d]);
                } else {
                    const std::string t = validUtf8(latin1ToUtf8(trim(f)));
                    if (!t.empty()) xw.worksheet_write_string(ws, row, col, t.c_str(), textRight);
                }
            } else {
                const std::string t = validUtf8(latin1ToUtf8(f));
                if (t.empty()) continue;
                xw.worksheet_write_string(ws, row, col, t.c_str(), nullptr);
                widen(k, utf8Length(t));
            }
        }
        // Counts each line that got this far, even one whose fields were all empty.
        ++rowsWritten;
    }
    // Set only when no earlier problem was recorded, so an earlier message is not replaced.
    if (tooWide && problem.empty()) problem = "fields beyond the last column of a worksheet are not written";

    for (std::size_t k = 0; k < widths.size(); ++k)
        if (widths[k] != kDefaultWidth)
            xw.worksheet_set_column(ws, static_cast<lxw_col_t>(k), static_cast<lxw_col_t>(k), widths[k],
                                    nullptr);

    // Closing writes the file; its error replaces any earlier problem and is the only failure once
    // the workbook exists.
    const lxw_error rc = xw.workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        problem = std::string("cannot write ") + workbookFile.string() + ": " + xw.lxw_strerror(rc);
        return false;
    }
    return true;
}

} // namespace rr::sheet
