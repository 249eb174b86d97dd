// The report text file as the cache holds it, read into the line store: header, delimiters, plain
// and delimited lines, carriage control and pages, the marked-up flag; and the store's page rules.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "ViewerTestFiles.h"
#include "viewer/GzipInflater.h"
#include "viewer/LineStore.h"
#include "viewer/ReportCache.h"
#include "viewer/ReportIndexer.h"
#include "viewer/RowTable.h"

using namespace rr;
using namespace rr::viewer;

namespace {

// The rows as the list view shows them: "--" for a page-break row.
std::vector<std::string> rows(const LineStore& s) {
    std::vector<std::string> out;
    for (std::size_t r = 0; r < s.rowCount(); ++r)
        out.push_back(s.isPageBreak(r) ? "--" : std::string(s.text(r)));
    return out;
}

// Reads through the cache as the viewer does: the file is written, indexed and mapped.
// Every call writes a file of its own: a file that is mapped is never written again.
CachedReport loadText(const std::string& bytes) {
    static test::TempFolder folder;
    static int count = 0;
    ReportCache cache(folder.path());
    const std::string name = "report" + std::to_string(++count) + "-unzip.txt";
    test::writeBytes(folder.path() / name, bytes);
    return cache.load(name);
}

TEST(ReportText, PlainLinesPagesAndBreakRows) {
    const CachedReport r = loadText("HEADER\n1First page\n line 2\n1Second page\r\n more\n");
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.header, "HEADER");
    EXPECT_EQ(rows(r.store), (std::vector<std::string>{"First page", "line 2", "--", "Second page", "more"}));
    EXPECT_EQ(r.pagesFound, 2);
    EXPECT_EQ(r.store.pageStart(1), 0u);
    EXPECT_EQ(r.store.pageStart(2), 3u); // the first text row after the page-break row
    EXPECT_EQ(r.store.pageRows(1).first, 0u);
    EXPECT_EQ(r.store.pageRows(1).end, 2u);
    EXPECT_EQ(r.store.pageRows(2).first, 3u);
    EXPECT_EQ(r.store.pageRows(2).end, 5u);
    EXPECT_EQ(r.store.pageOfRow(1), 1);
    EXPECT_EQ(r.store.pageOfRow(4), 2);
    EXPECT_EQ(r.store.textRowCount(), 4u);
}

TEST(ReportText, HeaderNamesTheDelimiterOfDelimitedLines) {
    // "PRFX" at 16-19 and the delimiter at 23.
    const std::string header = "000000000000042PRFX000;" + std::string(16, ' ') + "00000002L";
    const CachedReport r =
        loadText(header + "\n00000001;0001;1;Title\n00000002;0001; ;a;b\n00000003;0002;1;Page two\nplain\n");
    ASSERT_TRUE(r.error.empty());
    EXPECT_EQ(r.delimiter, ';');
    EXPECT_EQ(rows(r.store), (std::vector<std::string>{"Title", "a;b", "--", "Page two", "lain"}));
}

TEST(ReportText, DelimiterComesFromLineTwoWithoutAHeaderThatNamesIt) {
    EXPECT_EQ(ReportIndexer::autoDetectDelimiter("000123|x"), '|');
    EXPECT_EQ(ReportIndexer::autoDetectDelimiter("42#1#2"), '#');
    EXPECT_EQ(ReportIndexer::autoDetectDelimiter("12345"), '5');
    EXPECT_EQ(ReportIndexer::autoDetectDelimiter("abc"), '|');
    EXPECT_EQ(ReportIndexer::autoDetectDelimiter(""), '|');
    EXPECT_EQ(ReportIndexer::headerDelimiter("short"), 0);
    const CachedReport r = loadText("H\n0001#01#1#text#with#hashes\n0002#01# #next\n");
    EXPECT_EQ(r.delimiter, '#');
    EXPECT_EQ(rows(r.store), (std::vector<std::string>{"text#with#hashes", "next"}));
}

TEST(ReportText, DelimitedTextIsCutAt199Characters) {
    const CachedReport r = loadText("H\n1|1| |" + std::string(250, 'x') + "\n");
    ASSERT_EQ(r.store.rowCount(), 1u);
    EXPECT_EQ(r.store.text(0).size(), 199u);
}

TEST(ReportText, UpperCaseHtmlTagMarksTheReportAndIsNotShown) {
    const CachedReport r = loadText("H\n\n <HTML>\n1<b>Bold</b> text\n <html>\n");
    EXPECT_TRUE(r.markedUp);
    // The empty line before it is a row; a later html line is an ordinary line.
    EXPECT_EQ(rows(r.store), (std::vector<std::string>{"", "--", "<b>Bold</b> text", "<html>"}));
    EXPECT_FALSE(loadText("H\n1Plain report\n <html> later\n").markedUp);
}

TEST(ReportText, FeedsOfAnySizeGiveTheSameRows) {
    std::string text = "HDR\n";
    for (int i = 0; i < 40; ++i)
        text += (i % 7 == 1 ? "1" : " ") + std::string("line ") + std::to_string(i) +
                (i % 3 == 0 ? "\r\n" : "\n");
    text += " last line without line feed";
    LineStore whole;
    {
        ReportIndexer ix(whole);
        ix.feed(text);
        ix.finish();
    }
    whole.attachMemory(text);
    for (std::size_t size : {1u, 2u, 3u, 7u, 64u}) {
        LineStore pieces;
        ReportIndexer ix(pieces);
        for (std::size_t i = 0; i < text.size(); i += size)
            ix.feed(std::string_view(text).substr(i, size));
        ix.finish();
        pieces.attachMemory(text);
        EXPECT_EQ(rows(pieces), rows(whole)) << size;
        EXPECT_EQ(ix.header(), "HDR");
        EXPECT_EQ(ix.pagesFound(), 7);
    }
    const CachedReport r = loadText(text);
    EXPECT_EQ(r.store.text(r.store.rowCount() - 1), "last line without line feed");
    EXPECT_TRUE(r.store.isPageBreak(1));
    EXPECT_EQ(r.store.text(2), "line 1");
}

TEST(ReportText, PagesBeyondThePageTableStayOnItsLastPage) {
    std::string text = "H\n";
    for (int p = 0; p < LineStore::kMaxPages + 3; ++p)
        text += "1p\n";
    const CachedReport r = loadText(text);
    EXPECT_EQ(r.pagesFound, LineStore::kMaxPages);
    EXPECT_TRUE(r.pageTableFull);
    EXPECT_EQ(r.store.lastPage(), LineStore::kMaxPages);
    EXPECT_EQ(r.store.textRowCount(), static_cast<std::size_t>(LineStore::kMaxPages + 3));
}

// A flood of line feeds (a few hundred kilobytes compressed) does not grow the row table without
// bound: the lines beyond its room are passed over and the reader says so.
TEST(ReportText, LinesBeyondTheRowTableAreNotRead) {
    LineStore store;
    ReportIndexer indexer(store, 1000);
    indexer.feed("H\n");
    indexer.feed(std::string(5000, '\n'));
    indexer.feed("1page\n");
    indexer.finish();
    EXPECT_EQ(store.rowCount(), 999u); // the page line and its break row would need two more
    EXPECT_TRUE(indexer.rowTableFull());

    const CachedReport r = loadText("H\n1a\n b\n");
    EXPECT_FALSE(r.rowTableFull);
    EXPECT_GT(ReportIndexer::kMaxRows, std::size_t{1000000}); // a report of a million lines still loads
}

TEST(LineStore, OnlinePagesAndTheirRows) {
    LineStore s;
    s.setPageStart(1, 0);
    s.appendText("page one");
    s.appendText("second line");
    s.setPageStart(2, s.rowCount());
    s.appendPageBreak();
    s.appendText("page two");
    // Page 3 starts without a page-break row: the page table still ends page 2.
    s.setPageStart(3, s.rowCount());
    s.appendText("page three");
    EXPECT_EQ(s.pageRows(1).first, 0u);
    EXPECT_EQ(s.pageRows(1).end, 2u);
    EXPECT_EQ(s.pageRows(2).first, 3u); // after its page-break row
    EXPECT_EQ(s.pageRows(2).end, 4u);
    EXPECT_EQ(s.pageRows(3).first, 4u);
    EXPECT_EQ(s.pageRows(3).end, 5u);
    EXPECT_TRUE(s.pageRows(4).empty());
    EXPECT_EQ(s.pageOfRow(2), 2); // the page-break row belongs to the page it starts
    EXPECT_EQ(s.displayText(0), "page one");
    EXPECT_FALSE(s.setPageStart(LineStore::kMaxPages + 1, 0));
    EXPECT_FALSE(s.setPageStart(0, 0));
    const auto before = s.generation();
    s.clear();
    EXPECT_EQ(s.rowCount(), 0u);
    EXPECT_EQ(s.lastPage(), 0);
    EXPECT_NE(s.generation(), before);
}

TEST(LineStore, RowReaderGivesEveryRowsTextThroughBlocksOfAnySize) {
    // Lines shorter and longer than a block, empty lines, page breaks, a line cut short by the end
    // of the file.
    std::string text = "HDR\n";
    for (int i = 0; i < 30; ++i)
        text += (i % 9 == 4 ? "1" : " ") + std::string(static_cast<std::size_t>(i * 7 % 23), 'a' + i % 26) +
                "Line " + std::to_string(i) + (i % 4 == 0 ? "\r\n" : "\n");
    text += " \n last";
    const CachedReport cached = loadText(text);
    LineStore online;
    for (std::size_t r = 0; r < cached.store.rowCount(); ++r) {
        if (cached.store.isPageBreak(r))
            online.appendPageBreak();
        else
            online.appendText(cached.store.text(r));
    }
    const auto upper = [](char* bytes, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            bytes[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(bytes[i])));
    };
    for (const LineStore* store : {&cached.store, static_cast<const LineStore*>(&online)}) {
        for (std::size_t block : {1u, 5u, 16u, 64u, 4096u}) {
            SCOPED_TRACE(block);
            RowReader reader(*store, nullptr, block);
            RowReader upperReader(*store, upper, block);
            for (std::size_t r = 0; r <= store->rowCount(); ++r) {
                std::string expected(store->text(r));
                EXPECT_EQ(reader.text(r), expected) << r;
                for (char& c : expected)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                EXPECT_EQ(upperReader.text(r), expected) << r;
            }
            // Backwards, too: any order gives the right text.
            for (std::size_t r = store->rowCount(); r-- > 0;)
                EXPECT_EQ(reader.text(r), store->text(r)) << r;
        }
    }
    EXPECT_EQ(RowReader(cached.store).text(cached.store.rowCount() - 1), "last");
}

TEST(LineStore, ServerTextIsConvertedForDisplayOnly) {
    LineStore s;
    s.appendText("bl\xE5 b\xE6r");
    EXPECT_EQ(s.text(0), "bl\xE5 b\xE6r");
    EXPECT_EQ(s.displayText(0), "bl\xC3\xA5 b\xC3\xA6r");
}

TEST(Gzip, InflatesWholeConcatenatedAndRefusesBrokenStreams) {
    test::TempFolder folder;
    FolderFiles files(folder.path());
    const std::string plain = "H\n1report line\n";
    std::string out;
    EXPECT_TRUE(GzipInflater::inflateBytes(test::gzipBytes(plain), out).ok);
    EXPECT_EQ(out, plain);
    EXPECT_TRUE(GzipInflater::inflateBytes(test::gzipBytes("ab") + test::gzipBytes("cd"), out).ok);
    EXPECT_EQ(out, "abcd");

    std::string big;
    for (int i = 0; i < 200000; ++i)
        big += " line " + std::to_string(i) + "\n";
    const std::string gz = test::gzipBytes(big);
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
    };
    std::string corrupt = gz;
    corrupt[corrupt.size() / 2] = static_cast<char>(corrupt[corrupt.size() / 2] ^ 0x55);
    for (const Case& c :
         {Case{"whole", gz, true}, Case{"truncated", gz.substr(0, gz.size() / 2), false},
          Case{"lastByteMissing", gz.substr(0, gz.size() - 1), false}, Case{"corrupt", corrupt, false},
          Case{"trailingGarbage", gz + "garbage", false}, Case{"empty", "", false}}) {
        test::writeBytes(folder.path() / "in.gz", c.bytes);
        const auto r = GzipInflater::inflateFile(files, "in.gz", "out.txt");
        EXPECT_EQ(r.ok, c.ok) << c.name << ": " << r.reason;
        EXPECT_EQ(std::filesystem::exists(folder.path() / "out.txt"), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(test::readBytes(folder.path() / "out.txt"), big);
        }
        std::filesystem::remove(folder.path() / "out.txt");
        // No temporary file is left behind either way.
        for (const auto& e : std::filesystem::directory_iterator(folder.path()))
            EXPECT_EQ(e.path().filename(), "in.gz") << c.name;
    }
}

TEST(FolderFiles, NamesThatWouldLeaveTheFolderAreRefused) {
    for (const char* bad :
         {"", ".", "..", "../x.gz", "/etc/passwd", "a/b.gz", "x\ny.gz", "tab\t.gz", "del\x7f"})
        EXPECT_TRUE(FolderFiles::checkName(bad).has_value()) << bad;
    EXPECT_TRUE(FolderFiles::checkName(std::string("nul\0.gz", 7)).has_value());
    for (const char* good : {"reportArchive0000012345.gz", "..x.gz", "a b.gz", "r\xE6sultat.gz"})
        EXPECT_FALSE(FolderFiles::checkName(good).has_value()) << good;
}

TEST(FolderFiles, ALinkAtTheNameIsReplacedNotFollowed) {
    test::TempFolder folder;
    test::TempFolder outside;
    const auto target = outside.path() / "victim";
    test::writeBytes(target, "keep");
    std::filesystem::create_symlink(target, folder.path() / "report.gz");
    FolderFiles files(folder.path());
    std::string bytes;
    EXPECT_FALSE(files.readFile("report.gz", bytes)); // a link is not read through
    EXPECT_FALSE(files.exists("report.gz"));
    ASSERT_TRUE(files.writeFile("report.gz", "new"));
    EXPECT_EQ(test::readBytes(target), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(folder.path() / "report.gz"));
    EXPECT_EQ(test::readBytes(folder.path() / "report.gz"), "new");
    std::filesystem::create_symlink(target, folder.path() / "gone");
    EXPECT_TRUE(files.remove("gone"));
    EXPECT_TRUE(std::filesystem::exists(target));
}

TEST(RowTable, FollowsTheStoreAndForgetsAnEarlierReport) {
    LineStore s;
    s.appendText("a");
    s.appendText("b");
    RowTable<int> found;
    found.sync(s);
    found[1] = 7;
    s.appendText("c"); // more rows of the same report keep what was kept
    found.sync(s);
    EXPECT_EQ(found.size(), 3u);
    EXPECT_EQ(found.at(1), 7);
    s.clear(); // another report
    s.appendText("x");
    s.appendText("y");
    found.sync(s);
    EXPECT_EQ(found.at(1), 0);
    EXPECT_EQ(found.at(99), 0);
}

} // namespace
