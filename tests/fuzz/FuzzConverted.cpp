// Feeds arbitrary bytes to the readers of converted reports: the online answer "GETREPCONV", the
// definition text and header record of a received file, the numbers of its fields, the CSV lines
// of the grid and the character-set conversions of the spreadsheet files.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sheet/ColumnDefinitions.h"
#include "sheet/ConvertedAnswer.h"
#include "sheet/ConvertedFile.h"
#include "sheet/Encoding.h"
#include "sheet/NumberText.h"
#include "sheet/SheetTable.h"

#include "FuzzChecks.h"

using rr::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rr::sheet;
    const std::string_view in(reinterpret_cast<const char*>(data), size);

    const ConvertedAnswer a = ConvertedAnswer::parse(in);
    check(a.columns.size() <= ColumnDefinitions::kMaxColumns);
    for (const auto& l : a.lines)
        check(l.size() <= 999);

    const ColumnDefinitions d = ColumnDefinitions::parse(in);
    check(d.size() <= ColumnDefinitions::kMaxColumns);
    (void)d.titleLine();
    (void)ColumnDefinitions::parse(ColumnDefinitions::definitionTextOfHeader(in));
    (void)ConvertedFile::delimiterOfHeader(in);
    check(ConvertedFile::dataOfLine(in, '|').size() <= ConvertedFile::kMaxData);

    for (int decimals = 0; decimals < 10; decimals += 3)
        (void)readImpliedNumber(in, decimals);
    (void)recognizeNumber(in);
    (void)SheetTable::splitCsvLine(in);

    check(utf8ToLatin1(latin1ToUtf8(in)) == in);
    const std::string v = validUtf8(in);
    check(validUtf8(v) == v); // already valid: unchanged
    return 0;
}
