// The libraries that write spreadsheet files, opened when the first file is written rather than at
// the program's start: libxlsxwriter for .xlsx workbooks, libzip for .ods documents.
#pragma once

#include <xlsxwriter.h>
#include <zip.h>

#include "common/SharedLibrary.h"

namespace rr::sheet {

// clang-format off
#define RR_XLSXWRITER_FUNCTIONS(X) \
    X(workbook_new_opt) \
    X(workbook_add_worksheet) \
    X(workbook_add_format) \
    X(workbook_close) \
    X(worksheet_write_string) \
    X(worksheet_write_number) \
    X(worksheet_write_blank) \
    X(worksheet_set_column) \
    X(format_set_bg_color) \
    X(format_set_bold) \
    X(format_set_align) \
    X(format_set_num_format) \
    X(lxw_strerror)
// clang-format on

// clang-format off
#define RR_ZIP_FUNCTIONS(X) \
    X(zip_open) \
    X(zip_source_buffer) \
    X(zip_file_add) \
    X(zip_source_free) \
    X(zip_set_file_compression) \
    X(zip_strerror) \
    X(zip_discard) \
    X(zip_close)
// clang-format on

RR_LIBRARY_API(XlsxwriterApi, xlsxwriterLibrary, RR_XLSXWRITER_LIBRARY, RR_XLSXWRITER_FUNCTIONS)
RR_LIBRARY_API(ZipApi, zipLibrary, RR_ZIP_LIBRARY, RR_ZIP_FUNCTIONS)

} // namespace rr::sheet
