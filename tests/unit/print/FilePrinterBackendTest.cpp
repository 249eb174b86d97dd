#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "print/PrintFailure.h"
#include "print/qt/FilePrinterBackend.h"
#include "support/TempFolder.h"

namespace rr::print::test {
namespace {

namespace fs = std::filesystem;

// Every file and folder below the output folder, relative to it.
std::vector<std::string> tree(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        out.push_back(fs::relative(e.path(), folder).string());
    std::sort(out.begin(), out.end());
    return out;
}

// Printer names and order texts come from the server. Names the system would cut at a NUL (an
// existing folder, or a file without its number: both made the first-free-name loop spin) and
// names with control characters are refused; nothing is written for them.
TEST(FilePrinterBackend, ServerNamesAreCheckedBeforeTheyBecomeFileNames) {
    using namespace std::string_literals;
    struct Case {
        std::string printer, title;
        std::vector<std::string> tree; // empty: refused
    };
    const Case cases[] = {
        {"LASER1", "doZadov - 0000000012", {"LASER1", "LASER1/doZadov_-_0000000012-0001.prn"}},
        {" a/b ", "doZadov - x/y", {"a_b", "a_b/doZadov_-_x_y-0001.prn"}},
        {"..", "doZadov - ..", {"__", "__/doZadov_-_..-0001.prn"}},
        {"..\0x"s, "doZadov - 1", {}},
        {"LASER1\0x"s, "doZadov - 1", {}},
        {"LASER1", "doZadov - 12\0 34"s, {}},
        {"LASER1", "doZadov - 12\n34", {}},
        {"LAS\x1b[2JER", "doZadov - 1", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.printer) + " " + testing::PrintToString(c.title));
        rr::test::TempFolder out;
        FilePrinterBackend backend(out.path());
        if (c.tree.empty()) {
            EXPECT_THROW(backend.beginRaw(c.printer, c.title), PrintFailure);
            EXPECT_THROW(backend.beginPages(c.printer, c.title, false), PrintFailure);
            EXPECT_EQ(tree(out.path()), std::vector<std::string>{});
            continue;
        }
        auto doc = backend.beginRaw(c.printer, c.title);
        doc->write("bytes");
        doc->end();
        EXPECT_EQ(tree(out.path()), c.tree);
    }
}

TEST(FilePrinterBackend, FileNamesTakeTheNextFreeNumber) {
    rr::test::TempFolder out;
    FilePrinterBackend backend(out.path());
    fs::create_directories(out.path() / "P");
    out.write("P/t-0001.prn", "taken");
    out.write("P/t-0002.prn.part", "being written");
    EXPECT_EQ(backend.nextFile("P", "t", ".prn"), out.path() / "P" / "t-0003.prn");
}

} // namespace
} // namespace rr::print::test
