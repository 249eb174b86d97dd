/*
 * Writes one SheetTable out in three file formats, each walking the rows top to bottom and the
 * cells left to right. The .xlsx and .ods writers first fetch a loaded library API and give up
 * with a problem text when it is missing. A cell for which table.number yields a value becomes a
 * numeric cell styled by its column's decimals, and any other nonempty text becomes a string cell,
 * right-aligned where the table says so. odsContent builds the whole content.xml as one string,
 * which writeOds zips after the fixed mimetype and manifest. Every text passes through validUtf8
 * and then through the escaping that its format needs.
 */
#include "sheet/TableFiles.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>

#include "common/HeapTrimPause.h"
#include "sheet/Encoding.h"
#include "sheet/ExcelExport.h"
#include "sheet/SheetLibraries.h"

namespace rr::sheet {

namespace {

// Each character of `text`, or its entity where `entity` names one.
std::string escaped(std::string_view text, const char* (*entity)(char)) {
    // The reserve assumes few entities; longer output just grows.
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (const char* e = entity(c))
            out += e;
        else
            out.push_back(c);
    }
    return out;
}

// Covers the characters that would start markup in XML text or end the double-quoted attributes
// that odsContent writes.
const char* xmlEntity(char c) {
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    default:
        return nullptr;
    }
}

// Besides the markup characters, those that wiki table syntax reads.
const char* wikiEntity(char c) {
    switch (c) {
    case '|':
        return "&#124;";
    case '!':
        return "&#33;";
    case '{':
        return "&#123;";
    case '}':
        return "&#125;";
    case '[':
        return "&#91;";
    case ']':
        return "&#93;";
    case '\'':
        return "&#39;";
    // A double quote stays as it stands in wiki text, while &, < and > still fall through to their
    // XML entities.
    case '"':
        return nullptr;
    default:
        return xmlEntity(c);
    }
}

std::string xmlEscape(std::string_view text) {
    return escaped(text, xmlEntity);
}

std::string wikiEscape(std::string_view text) {
    return escaped(text, wikiEntity);
}

// Without a precision, std::to_chars writes the shortest text that reads back as the same double,
// e.g. 2.5 gives "2.5" and 0.1 gives "0.1"; 64 bytes hold any such text.
std::string numberText(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

constexpr std::string_view kOdsMime = "application/vnd.oasis.opendocument.spreadsheet";
// The manifest lists the package root with the spreadsheet media type and content.xml; the
// mimetype entry itself is not listed.
constexpr std::string_view kManifest =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
    "manifest:version=\"1.2\">\n"
    " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
    "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>\n"
    " <manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>\n"
    "</manifest:manifest>\n";

} // namespace

bool TableFiles::writeXlsx(const SheetTable& table, std::string_view sheetName,
                           const std::filesystem::path& file, std::string& problem,
                           const std::filesystem::path& tempFolder) {
    const auto& library = xlsxwriterLibrary();
    // When the library could not be loaded, library.error says why and nothing is written.
    if (!library.api) {
        problem = "cannot write " + file.string() + ": " + library.error;
        return false;
    }
    const XlsxwriterApi& xw = *library.api;
    const HeapTrimPause heapPause; // the workbook is zipped with deflate
    // tmp must stay alive until the workbook is closed, because options.tmpdir points into its
    // buffer; an empty temp folder leaves the library's own default.
    std::string tmp = tempFolder.string();
    lxw_workbook_options options{};
    // In constant-memory mode the library flushes each row once a later row is started, so cells
    // must be written row by row in increasing order, as the loop below does.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmp.empty() ? nullptr : tmp.data();
    lxw_workbook* wb = xw.workbook_new_opt(file.c_str(), &options);
    if (!wb) {
        problem = "cannot create " + file.string();
        return false;
    }
    const std::string name = ExcelExport::sheetNameOf(sheetName);
    lxw_worksheet* ws = xw.workbook_add_worksheet(wb, name.c_str());
    lxw_format* right = xw.workbook_add_format(wb);
    xw.format_set_align(right, LXW_ALIGN_RIGHT);
    // A number in a numeric column with decimals shows them ("0.00" for 2), as the export does.
    std::array<lxw_format*, 10> fixed{};
    for (std::size_t d = 1; d < fixed.size(); ++d) {
        fixed[d] = xw.workbook_add_format(wb);
        xw.format_set_num_format(fixed[d], ("0." + std::string(d, '0')).c_str());
    }
    auto numberFormat = [&](std::size_t column) -> lxw_format* {
        const ColumnDefinition* def = table.columns().column(column);
        if (def == nullptr || def->type != 'N' || def->decimals <= 0) return nullptr;
        // More than 9 decimals are shown as 9, e.g. decimals 12 uses fixed[9].
        return fixed[static_cast<std::size_t>(std::min(def->decimals, 9))];
    };
    // Rows past the worksheet's limit are dropped, and problem then holds a note while the result
    // stays true unless closing fails; columns past LXW_COL_MAX are cut without a note.
    const std::size_t rows = std::min<std::size_t>(table.rowCount(), LXW_ROW_MAX);
    if (rows < table.rowCount()) problem = "more rows than a worksheet holds; the rest is not written";
    for (std::size_t r = 0; r < rows; ++r) {
        const std::size_t cells = std::min<std::size_t>(table.cellCount(r), LXW_COL_MAX);
        for (std::size_t c = 0; c < cells; ++c) {
            const auto row = static_cast<lxw_row_t>(r);
            const auto col = static_cast<lxw_col_t>(c);
            // A recognised number is written as a number with its column's decimals format, and
            // rightAligned is not consulted for it.
            if (const auto n = table.number(r, c)) {
                xw.worksheet_write_number(ws, row, col, *n, numberFormat(c));
                continue;
            }
            const std::string t = validUtf8(table.cell(r, c));
            // Empty texts are not written, so the cell stays blank.
            if (!t.empty())
                xw.worksheet_write_string(ws, row, col, t.c_str(),
                                          table.rightAligned(r, c) ? right : nullptr);
        }
    }
    // Closing writes the file and frees the workbook, so wb is not used after this.
    const lxw_error rc = xw.workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        problem = std::string("cannot write ") + file.string() + ": " + xw.lxw_strerror(rc);
        return false;
    }
    return true;
}

std::string TableFiles::odsContent(const SheetTable& table, std::string_view sheetName) {
    std::string x;
    // A guess of 64 bytes per row plus the header; the string grows past it as needed.
    x.reserve(table.rowCount() * 64 + 1024);
    x += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
         "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" office:version=\"1.2\">\n"
         "<office:automatic-styles><style:style style:name=\"ceR\" style:family=\"table-cell\">"
         "<style:paragraph-properties fo:text-align=\"end\"/></style:style>";
    // A number in a numeric column with d decimals shows them: cell style ceN<d>.
    for (int d = 1; d <= 9; ++d) {
        const std::string n = std::to_string(d);
        // For d = 2 this adds number style N2 with two decimal places and the cell style ceN2 that
        // uses it, which numeric cells below refer to.
        x += "<number:number-style style:name=\"N" + n + "\"><number:number number:decimal-places=\"" + n +
             "\" number:min-integer-digits=\"1\"/></number:number-style><style:style style:name=\"ceN" + n +
             "\" style:family=\"table-cell\" style:data-style-name=\"N" + n + "\"/>";
    }
    x += "</office:automatic-styles>\n"
         "<office:body><office:spreadsheet><table:table table:name=\"";
    x += xmlEscape(ExcelExport::sheetNameOf(sheetName));
    x += "\">";
    // One column element repeated columnCount times declares the columns; it is left out for a
    // table without columns.
    if (table.columnCount() > 0)
        x += "<table:table-column table:number-columns-repeated=\"" + std::to_string(table.columnCount()) +
             "\"/>";
    x += "\n";
    for (std::size_t r = 0; r < table.rowCount(); ++r) {
        x += "<table:table-row>";
        for (std::size_t c = 0; c < table.cellCount(r); ++c) {
            // The text is escaped once and serves both as the shown text of a number and as a
            // string cell's text.
            const std::string t = xmlEscape(validUtf8(table.cell(r, c)));
            if (const auto n = table.number(r, c)) {
                const ColumnDefinition* def = table.columns().column(c);
                const bool decimals = def != nullptr && def->type == 'N' && def->decimals > 0;
                x += "<table:table-cell ";
                if (decimals)
                    x += "table:style-name=\"ceN" + std::to_string(std::min(def->decimals, 9)) + "\" ";
                // office:value carries the number as numberText writes it, while the paragraph
                // keeps the grid's own text for display.
                x += "office:value-type=\"float\" office:value=\"" + numberText(*n) + "\"><text:p>" + t +
                     "</text:p></table:table-cell>";
            } else if (t.empty()) {
                // An empty cell that holds no number is still written, so that the later cells of
                // the row keep their columns.
                x += "<table:table-cell/>";
            } else {
                x += table.rightAligned(r, c)
                         ? "<table:table-cell table:style-name=\"ceR\" office:value-type=\"string\">"
                         : "<table:table-cell office:value-type=\"string\">";
                x += "<text:p>" + t + "</text:p></table:table-cell>";
            }
        }
        // A row with no cells still gets one empty cell, so every table-row element holds a cell.
        if (table.cellCount(r) == 0) x += "<table:table-cell/>";
        x += "</table:table-row>\n";
    }
    x += "</table:table></office:spreadsheet></office:body></office:document-content>\n";
    return x;
}

bool TableFiles::writeOds(const SheetTable& table, std::string_view sheetName,
                          const std::filesystem::path& file, std::string& problem) {
    const auto& library = zipLibrary();
    if (!library.api) {
        problem = "cannot write " + file.string() + ": " + library.error;
        return false;
    }
    const ZipApi& zp = *library.api;
    const HeapTrimPause heapPause; // the document is zipped with deflate
    const std::string content = odsContent(table, sheetName);
    int err = 0;
    // ZIP_TRUNCATE replaces any existing file at that path; err receives libzip's code, but only
    // the path goes into problem.
    zip_t* z = zp.zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) {
        problem = "cannot create " + file.string();
        return false;
    }
    auto add = [&](const char* name, std::string_view data, bool store) {
        // With freep 0, libzip neither copies nor frees the buffer and reads it when the archive
        // is closed, so content, kOdsMime and kManifest must live until zip_close below.
        zip_source_t* src = zp.zip_source_buffer(z, data.data(), data.size(), 0);
        if (!src) return false;
        const zip_int64_t idx = zp.zip_file_add(z, name, src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        // A source that zip_file_add refused still belongs to the caller and is freed here.
        if (idx < 0) {
            zp.zip_source_free(src);
            return false;
        }
        // The mimetype comes first and uncompressed, so that the kind of file can be read at a fixed place.
        return !store || zp.zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0) == 0;
    };
    // The && stops at the first failed entry; this order puts mimetype first in the archive.
    const bool ok = add("mimetype", kOdsMime, true) && add("META-INF/manifest.xml", kManifest, false) &&
                    add("content.xml", content, false);
    if (!ok) {
        problem = std::string("cannot write ") + file.string() + ": " + zp.zip_strerror(z);
        zp.zip_discard(z);
        return false;
    }
    // zip_close writes and compresses the entries; on failure the archive stays open and
    // zip_discard frees it without writing.
    if (zp.zip_close(z) != 0) {
        problem = std::string("cannot write ") + file.string() + ": " + zp.zip_strerror(z);
        zp.zip_discard(z);
        return false;
    }
    return true;
}

bool TableFiles::writeWikiTable(const SheetTable& table, const std::filesystem::path& file,
                                std::string& problem) {
    // A file that cannot be opened is not caught here: the writes do nothing on the failed stream,
    // and the check after flush reports it.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "{| class=\"wikitable\"\n";
    for (std::size_t r = 0; r < table.rowCount(); ++r) {
        // Only row 0 is written as a header row, and only when the table has a title row.
        const bool head = r == 0 && table.titleRow();
        out << "|-\n" << (head ? "!" : "|");
        // Every row gets columnCount cells, separated by "!!" in the header and "||" otherwise; an
        // empty cell leaves just the separator, e.g. cells "a", "" and "b" give "| a || || b".
        for (std::size_t c = 0; c < table.columnCount(); ++c) {
            if (c > 0) out << (head ? " !!" : " ||");
            const std::string t = wikiEscape(validUtf8(table.cell(r, c)));
            if (!t.empty()) out << ' ' << t;
        }
        out << "\n";
    }
    out << "|}\n";
    out.flush();
    if (!out) {
        problem = "cannot write " + file.string();
        return false;
    }
    return true;
}

} // namespace rr::sheet
