// Feeds arbitrary bytes to the readers of the browsing answers: the folder chunks (any view, any
// flag), the trees built from what they stored, and the report and information chunks of a report
// list. Any crash, sanitizer report or broken invariant below is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "browse/FolderAnswer.h"
#include "browse/FolderTree.h"
#include "browse/ReportListAnswer.h"
#include "browse/ReportTable.h"

#include "FuzzChecks.h"

using rr::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rr::browse;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // The input split at its first NUL into two chunks of one folder answer, then an "E".
    const std::size_t cut = input.find('\0');
    FolderAnswer answer;
    const auto first = answer.read(input.substr(0, cut));
    check(first.stored <= first.announced);
    if (cut != std::string_view::npos) (void)answer.read(input.substr(cut + 1));
    (void)answer.read("E000");
    check(answer.table().folderCount() <= FolderTable::kCapacity);
    FolderTree tree;
    tree.build(answer.table(), answer.folderView());
    for (int node = 1; node <= static_cast<int>(tree.nodeCount()); ++node) {
        const int record = tree.record(node);
        check(record < static_cast<int>(answer.table().folderCount()));
        check(tree.parent(node) >= 0 && tree.parent(node) < node);
        check(tree.child(tree.parent(node), tree.row(node)) == node);
    }
    (void)tree.findLeaf(input.substr(0, 4));

    ReportTable table;
    const auto reports = ReportListAnswer::readReports(input, table);
    check(table.totalRows() == reports.stored);
    table.publish();
    table.sort(ReportTable::kPublishedColumn, size % 2 == 0);
    table.setFilter(input.substr(0, 3));
    check(table.rowCount() <= table.totalRows());
    (void)ReportListAnswer::readInformation(input);
    (void)ReportTable::compareCells(input.substr(0, cut),
                                    cut == std::string_view::npos ? "" : input.substr(cut + 1));
    return 0;
}
