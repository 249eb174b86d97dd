// Feeds arbitrary bytes to the tag parser of marked-up report lines and to the indexing of a
// marked-up report made of them (one row per line, "\f" a page-break row). The stripped line is
// never longer than the line, every parsed tag's content lies inside the stripped line, and every
// link points at a row of the report; anything else, a crash or a sanitizer report is a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "find/FoundLines.h"
#include "find/MarkedUpLines.h"
#include "find/TagParser.h"

#include "FuzzChecks.h"

using rr::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rr::find;
    const std::string_view in(reinterpret_cast<const char*>(data), size);

    const std::string stripped = TagParser::stripTags(in);
    const ParsedLine parsed = TagParser::parseTags(in);
    check(parsed.stripped == stripped);
    check(stripped.size() <= in.size());
    for (const TagRecord& t : parsed.tags) {
        check(t.position >= 1);
        if (t.parsed()) check(t.length >= 0 && static_cast<std::size_t>(t.length) <= in.size());
    }

    rr::viewer::LineStore store;
    store.setPageStart(1, 0);
    int page = 1;
    std::size_t start = 0;
    while (start <= in.size()) {
        std::size_t end = in.find('\n', start);
        if (end == std::string_view::npos) end = in.size();
        const std::string_view line = in.substr(start, end - start);
        if (line == "\f") {
            store.appendPageBreak();
            store.setPageStart(++page, store.rowCount());
        } else {
            store.appendText(line);
        }
        start = end + 1;
    }
    MarkedUpLines markup;
    markup.fillHTMLinfo(store, true);
    for (std::size_t row = 0; row < store.rowCount(); ++row) {
        check(markup.text(store, row).size() <= store.text(row).size());
        if (const auto* tags = markup.rowTags(row))
            for (const TagRecord& t : *tags)
                check(t.target < static_cast<int>(store.rowCount()));
    }
    // Find over the same rows, the tags taken off.
    FoundLines found;
    found.search(store, &markup, in.substr(0, std::min<std::size_t>(in.size(), 3)), {});
    for (std::size_t r = 0; r < found.findCount(); ++r)
        for (std::uint32_t p : found.positions(r))
            check(p >= 1 && p + found.findLen() - 1 <= markup.text(store, found.line(r).row).size());
    return 0;
}
