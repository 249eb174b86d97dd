// The workbook for the spreadsheet program (ExportToExcel), written with libxlsxwriter in
// constant-memory mode: rows go to the file as they are read, so the size of the report does not
// matter. The titles row carries the profile's look; numeric fields become numbers with the
// column's decimals; every other field is text.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "sheet/ExportLook.h"

namespace rr::sheet {

struct ExcelExport {
    static constexpr double kDefaultWidth = 8.43; // characters, the spreadsheet's default column
    static constexpr std::size_t kMaxExtraField = 132;

    std::size_t rowsWritten = 0; // data rows (not the titles row)
    bool titleLineSkipped = false;
    std::string problem; // empty when all went well

    // A valid sheet name: at most 31 characters, none of []:*?/\ (each becomes "_"); empty gives
    // "worksheet1".
    static std::string sheetNameOf(std::string_view name);

    // Reads the definition file and the CSV file (ISO-8859-1, ";") and writes the workbook with
    // one sheet. Without a definition the workbook has no rows. False when it cannot be written.
    bool write(std::string_view sheetName, const std::filesystem::path& csvFile,
               const std::filesystem::path& definitionFile, const std::filesystem::path& workbookFile,
               const ExportLook& look, const std::filesystem::path& tempFolder = {});
};

} // namespace rr::sheet
