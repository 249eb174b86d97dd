// The server's texts on any bytes: the input is a "SETCOMPTXT" message after its command word and,
// the same bytes, a language text file applied to a window of every element class. Element names
// come out in lower case, each text goes to the element it names and nowhere else (a grid keeps its
// column count), and a number field that is no number ends a message, never the program.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "texts/CompanyTexts.h"
#include "texts/LanguageText.h"
#include "texts/TextTable.h"

#include "FuzzChecks.h"

using rr::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rr::texts;
    const std::string_view in(reinterpret_cast<const char*>(data), size);

    const CompanyTexts m = parseCompanyTexts("SETCOMPTXT" + std::string(in));
    check(m.window.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos);
    for (const CompanyText& t : m.texts) {
        check(t.index >= 0 && t.index <= 99);
        check(t.element.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos);
    }

    TextTable table;
    table.setWindows({Window{"Form1",
                             {{"lblA", ElementClass::Label, {"a"}},
                              {"sgA", ElementClass::Grid, {"1", "2", "3"}},
                              {"edtA", ElementClass::Other, {}},
                              {"tsA", ElementClass::TabSheet, {"t"}},
                              {"cbA", ElementClass::CheckBox, {"c"}}}}});
    for (const char* language : {"EN", "NO", ""}) {
        const AppliedTexts applied = applyLanguageText(in, language, table);
        if (std::string_view(language).empty()) check(applied.changes.empty() && applied.problems.empty());
        for (const TextChange& c : applied.changes) {
            check(c.window == 0 && c.element < 5 && c.element != 2);
            check(c.index >= 0 && c.index < 3);
        }
    }
    const auto& elements = table.windows()[0].elements;
    check(elements[1].texts.size() == 3 && elements[2].texts.empty() && elements[0].texts.size() == 1);
    return 0;
}
