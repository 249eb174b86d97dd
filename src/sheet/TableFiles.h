// Saving the grid's workbook as it stands: as .xlsx (libxlsxwriter, constant memory), as an
// OpenDocument spreadsheet (.ods: a zip with the mimetype, the manifest and content.xml) and as a
// MediaWiki table. Numbers the grid recognised are written as numbers, everything else as text.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "sheet/SheetTable.h"

namespace rr::sheet {

struct TableFiles {
    static bool writeXlsx(const SheetTable& table, std::string_view sheetName,
                          const std::filesystem::path& file, std::string& problem,
                          const std::filesystem::path& tempFolder = {});
    static bool writeOds(const SheetTable& table, std::string_view sheetName,
                         const std::filesystem::path& file, std::string& problem);
    // "{| class="wikitable"", a "|-" line before every row, the title row as "!" cells; characters
    // that MediaWiki reads as markup are written as character references.
    static bool writeWikiTable(const SheetTable& table, const std::filesystem::path& file,
                               std::string& problem);

    // content.xml of the .ods (the whole table in memory: a worksheet's text, not its cells).
    static std::string odsContent(const SheetTable& table, std::string_view sheetName);
};

} // namespace rr::sheet
