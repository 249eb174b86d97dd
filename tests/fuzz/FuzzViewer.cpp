// Feeds arbitrary bytes to the viewer's readers of server input: page answers, single pages, time
// stamps, file-transfer chunks, transferred file names, and a report text file read into the line
// store in pieces whose sizes come from the input. Any crash, sanitizer report or broken invariant
// below is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "viewer/FolderFiles.h"
#include "viewer/LineStore.h"
#include "viewer/ReportAnswers.h"
#include "viewer/ReportIndexer.h"

#include "FuzzChecks.h"

using rr::fuzz::check;
using rr::fuzz::within;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rr::viewer;
    const std::string_view in(reinterpret_cast<const char*>(data), size);

    const PageChunk chunk = parsePageChunk(in);
    for (const auto& l : chunk.lines)
        check(within(l.text, in));
    check(!chunk.headerRead || chunk.pageStart);
    const ServerPage page = parseServerPage(in);
    for (const auto& l : page.lines)
        check(within(l.text, in));
    (void)parseTimestampAnswer(in);
    const FileChunk file = parseFileChunk(in);
    check(within(file.block, in));
    (void)orderNrOfFileName(in);
    if (!FolderFiles::checkName(file.fileName)) {
        check(file.fileName.find('/') == std::string::npos);
        check(file.fileName != "." && file.fileName != "..");
    }

    // The input as a report text file, fed in pieces of 1 to 256 bytes.
    LineStore store;
    ReportIndexer ix(store);
    std::size_t at = 0, step = size > 0 ? static_cast<std::uint8_t>(in[0]) % 256 + 1 : 1;
    while (at < size) {
        const std::size_t n = std::min(step, size - at);
        ix.feed(in.substr(at, n));
        at += n;
        step = step % 251 + 1;
    }
    ix.finish();
    store.attachMemory(std::string(in));
    for (std::size_t r = 0; r < store.rowCount(); ++r)
        check(store.text(r).size() <= size);
    for (int p = 1; p <= store.lastPage(); ++p) {
        const RowRange range = store.pageRows(p);
        check(range.first <= range.end && range.end <= store.rowCount());
    }
    return 0;
}
