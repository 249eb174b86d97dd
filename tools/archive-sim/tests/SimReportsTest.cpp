// Report retrieval from the simulator: pages of a small report, a large one as a gzip file in
// chunks, time stamps, single pages, the converted version, and reports of another company.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "ReportPayloads.h"
#include "SimFixture.h"

namespace rr::sim::test {
namespace {

namespace fs = std::filesystem;

// 16 + MAX_WBITS makes zlib expect a gzip header; inflate runs until it stops returning Z_OK, so
// truncated input ends the loop with another code and fails the check below.
std::string gunzip(const std::string& gz) {
    z_stream z{};
    inflateInit2(&z, 16 + MAX_WBITS);
    std::string out;
    char buf[65536];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
    z.avail_in = static_cast<uInt>(gz.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
    }
    inflateEnd(&z);
    EXPECT_EQ(rc, Z_STREAM_END);
    return out;
}

// Pads with spaces to n and never shortens a longer string.
std::string pad(std::string s, std::size_t n) {
    s.resize(std::max(n, s.size()), ' ');
    return s;
}

// Zero-pads on the left and keeps a longer number whole, e.g. number(7, 8) gives "00000007".
std::string number(std::int64_t v, std::size_t width) {
    std::string s = std::to_string(v);
    return std::string(width - std::min(width, s.size()), '0') + s;
}

class SimReportsTest : public SimTest {
protected:
    // The reports of the test, written once per run and removed when the run ends.
    static fs::path folder() {
        // A function-local static: the files are written on the first call, and the destructor
        // removes the folder when the program exits.
        struct Reports {
            fs::path dir = fs::temp_directory_path() / ("archive-sim-reports-" + std::to_string(::getpid()));
            Reports() {
                fs::create_directories(dir / "converted");
                // Two pages; "Blåbær" in UTF-8 goes out in Windows-1252.
                std::ofstream(dir / "small.txt") << "1Small report  Page 1\n Bl\xC3\xA5"
                                                    "b\xC3\xA6r 12\n1Page 2\n last line\n";
                std::ofstream big(dir / "big.txt");
                for (int p = 1; p <= 5; ++p) {
                    big << "1Big report page " << p << "\n";
                    for (int l = 0; l < 40; ++l)
                        big << " line " << l << " of page " << p << " | with | bars |\n";
                }
                std::ofstream(dir / "other.txt") << "1Another company\n";
                std::ofstream(dir / "converted" / "small.csv") << "Item;Sum\nApples;12,50\nPears;7\n";
            }
            ~Reports() {
                std::error_code ec;
                fs::remove_all(dir, ec);
            }
        };
        static const Reports reports;
        return reports.dir;
    }

    SimOptions options() override {
        SimOptions o;
        // Above 3 pages a report goes as a gzip file, so big.txt (5 pages) is sent as a file and
        // small.txt (2 pages) page by page; each file chunk holds at most 500 bytes.
        o.reports.fileAbovePages = 3;
        o.reports.fileBlockBytes = 500;
        // The tests address these three reports as order numbers 1, 2 and 3, in this order.
        o.extraReports = {
            {"001", "Finance", folder() / "small.txt", "", "", folder() / "converted" / "small.csv"},
            {"001", "Finance", folder() / "big.txt", "", "", {}},
            {"002", "Regnskap", folder() / "other.txt", "", "", {}}};
        return o;
    }

    // ASSERT in a void helper returns only from the helper; the test itself carries on.
    void loggedIn(RawClient& c) { ASSERT_EQ(login(c, "DEMO", "demo").code(), "000"); }

    static std::string pagesRequest(const std::string& orderNr, int first, int count,
                                    const std::string& company = "001") {
        // 20 + 16 + 3 + 10 + 10 + 8 + 8 = 75 characters: word, user, company, a 10-digit field,
        // order number, first page and page count.
        return "RIRORIDI  GETREPORT " + pad("DEMO", 16) + company + "0000000001" + orderNr +
               number(first, 8) + number(count, 8);
    }
};

TEST_F(SimReportsTest, SmallReportComesPageByPage) {
    RawClient c(sim->port());
    loggedIn(c);
    c.send(pagesRequest("0000000001", 1, 10));
    const std::string p1 = c.frame().text();
    EXPECT_EQ(at(p1, 1, 20), "RIRORIDI  GETREPORT ");
    EXPECT_EQ(at(p1, 21, 3), "S42");
    EXPECT_EQ(at(p1, 24, 16), "0000000200000001"); // 2 pages in all, page 1
    EXPECT_EQ(at(p1, 65, 1), "N");                 // not a favourite
    EXPECT_EQ(at(p1, 66, 3), "002");
    // Each line is a 3-digit length, a carriage-control character and the text: "021" counts
    // "1Small report  Page 1".
    EXPECT_EQ(at(p1, 69, 3 + 21), "0211Small report  Page 1");
    // "010" counts " Blåbær 12" as 10 bytes because å and æ are one byte each in Windows-1252.
    EXPECT_EQ(at(p1, 93, 13), "010 Bl\xE5"
                              "b\xE6r 12");
    const std::string p2 = c.frame().text();
    EXPECT_EQ(at(p2, 24, 16), "0000000200000002");
    EXPECT_EQ(p2.substr(65), "002"
                             "0071Page 2"
                             "010 last line");
}

TEST_F(SimReportsTest, LargeReportComesAsAGzipFileInBlocks) {
    RawClient c(sim->port());
    loggedIn(c);
    c.send(pagesRequest("0000000002", 1, 10));
    const std::string start = c.frame().text();
    EXPECT_EQ(at(start, 1, 20), "RIRORIDI  REPORTFILE");
    EXPECT_EQ(at(start, 21, 1), "S");
    // Name length at 30-32 and the name from 33, then a 3-digit header length and the header up to
    // the end of the frame.
    const std::size_t nameLength = std::stoul(at(start, 30, 3));
    const std::string name = at(start, 33, nameLength);
    EXPECT_EQ(name, "rptArchive0000000002.gz");
    const std::string header = start.substr(32 + nameLength + 3);
    EXPECT_EQ(std::stoul(at(start, 33 + nameLength, 3)), header.size());
    EXPECT_EQ(at(header, 16, 4), "PRFX");
    EXPECT_EQ(at(header, 23, 1), "|");
    EXPECT_EQ(at(header, 40, 8), "00000005");

    std::string gz;
    for (;;) {
        const std::string t = c.frame().text();
        ASSERT_EQ(at(t, 1, 20), "RIRORIDI  REPORTFILE");
        // N chunks carry gzip bytes from position 22; an E chunk ends the file.
        if (at(t, 21, 1) == "E") break;
        ASSERT_EQ(at(t, 21, 1), "N");
        EXPECT_LE(t.size() - 21, 500u);
        gz += t.substr(21);
    }
    // Positions 22-29 of the first frame give the total file size in 8 digits.
    EXPECT_EQ(std::to_string(gz.size()), std::to_string(std::stoull(at(start, 22, 8))));
    const std::string text = gunzip(gz);
    EXPECT_EQ(text.substr(0, text.find('\n')), header);
    // Delimited lines: line number, page, carriage control, text (bars in the text stay text).
    EXPECT_NE(text.find("\n00000001|00001|1|Big report page 1\n"), std::string::npos);
    EXPECT_NE(text.find("\n00000043|00002| |line 0 of page 2 | with | bars |\n"), std::string::npos);
    // The simulator keeps the same gzip bytes it sent.
    EXPECT_EQ(sim->reportProtocol().reportFile("0000000002"), gz);
}

TEST_F(SimReportsTest, TimeStampsPagesAndTheConvertedVersion) {
    RawClient c(sim->port());
    loggedIn(c);
    // The report's time stamp is its file's time.
    const std::int64_t written = 1714635000;
    // The small report's file is given the time stamp that the REPORTTS answer must show,
    // formatted as local time.
    fs::last_write_time(folder() / "small.txt",
                        fs::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(written)));
    c.send("RIRORIDI  REPORTTS  0000000001FV00007   ");
    const std::string ts = c.frame().text();
    const std::string data = ts.substr(20);
    EXPECT_EQ(at(data, 11, 10), "0000000001");
    EXPECT_EQ(at(data, 31, 19), ReportPayloads::localStamp(written));
    EXPECT_EQ(at(data, 79, 1), "Y");
    EXPECT_EQ(at(data, 80, 7), "FV00007");

    c.send("RIRORIDI  GETPAGE   " + pad("DEMO", 16) + "0010000000000" + "0000000002" + "00000004");
    const std::string page = c.frame().text();
    EXPECT_EQ(at(page, 21, 8), "00000004");
    EXPECT_EQ(at(page, 29, 3), "041");
    EXPECT_EQ(at(page, 32, 21), "0181Big report page 4");
    // Page 9 of a 5-page report answers with the page number, a line count of 000 and no lines.
    c.send("RIRORIDI  GETPAGE   " + pad("DEMO", 16) + "0010000000000" + "0000000002" + "00000009");
    EXPECT_EQ(c.frame().text().substr(20), "00000009000");

    c.send("RIRORIDI  GETREPCONV" + pad("DEMO", 16) + "001" + "0000000001" + "0000000001");
    const std::string start = c.frame().text();
    EXPECT_EQ(at(start, 1, 21), "RIRORIDI  REPCONFILES");
    const std::string header = start.substr(32 + 24 + 3);
    EXPECT_EQ(at(header, 48, 12), "defcount:002");
    // "12,50": a numeric column with 2 decimals, which the client reads as 12.50, not 1250.
    EXPECT_EQ(header.substr(59), "A0006"
                                 "04Item"
                                 "N2005"
                                 "03Sum");
    std::string gz;
    // Chunks are gathered until the E chunk, as for the large report.
    for (std::string t = c.frame().text(); at(t, 21, 1) != "E"; t = c.frame().text())
        gz += t.substr(21);
    const std::string text = gunzip(gz);
    EXPECT_NE(text.find("\n00000001|00001| | | | |Apples;12,50\n"), std::string::npos);
}

TEST_F(SimReportsTest, ReportsOfAnotherCompanyAndUnknownOnesGetNoAnswer) {
    RawClient c(sim->port());
    loggedIn(c);
    c.send(pagesRequest("0000000003", 1, 10));          // company 002
    c.send(pagesRequest("0000000099", 1, 10));          // unknown
    c.send("RIRORIDI  REPORTTS  0000000099FV00001   "); // unknown
    c.send("ALIVE     00000");
    // None of the three requests gets an answer, so the keep-alive's reply comes first.
    EXPECT_EQ(at(c.frame().text(), 1, 10), "ALIVE     "); // the first answer is the keep-alive's
}

TEST_F(SimReportsTest, RequestOfAnotherLengthIsRefused) {
    RawClient c(sim->port());
    loggedIn(c);
    c.send(pagesRequest("0000000001", 1, 10) + " "); // 76 characters
    const auto r = c.frame();
    EXPECT_EQ(r.code(), "100");
    // The command word is followed directly by error 004.
    EXPECT_EQ(r.text().substr(0, 13), "RIRORIDI  004");
}

TEST_F(SimReportsTest, LongPagesAreSplitIntoChunksThatFitAFrame) {
    std::vector<ServedLine> lines;
    // 150 lines of 900 characters cannot fit one command text and must come in 3 chunks.
    const std::string text(900, 'x');
    for (int i = 0; i < 150; ++i)
        lines.push_back({' ', text});
    const auto chunks = ReportPayloads::pageChunks(1, 1, lines, true);
    ASSERT_EQ(chunks.size(), 3u);
    std::size_t total = 0;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        EXPECT_LE(chunks[i].size(), ReportPayloads::kMaxCommandText);
        EXPECT_EQ(at(chunks[i], 21, 1), i == 0 ? "S" : "C");
        // The first chunk's count follows 21 + 3 + 42 characters of page head; later chunks have
        // it right after the C at 21.
        const std::size_t countAt = i == 0 ? 21 + 3 + 42 : 22;
        total += std::stoul(at(chunks[i], countAt, 3));
    }
    EXPECT_EQ(total, 150u);
    // The true passed to pageChunks shows as the Y at position 65.
    EXPECT_EQ(at(chunks[0], 65, 1), "Y");
}

TEST(SimReportText, MarkedUpReportKeepsItsHtmlLineOutOfThePages) {
    const auto file = fs::temp_directory_path() / ("archive-sim-html-" + std::to_string(::getpid()) + ".txt");
    // The leading " <HTML>" line comes before the first page; a line starting with 1 begins a
    // page.
    std::ofstream(file) << " <HTML>\n1<b>Title</b>\n line\n1Page 2\n";
    SimReportText t;
    std::string why;
    ASSERT_TRUE(SimReportText::load(file, t, why)) << why;
    fs::remove(file);
    EXPECT_TRUE(t.markedUp());
    EXPECT_EQ(t.htmlLine(), " <HTML>");
    EXPECT_EQ(t.pages(), 2u);
    ASSERT_EQ(t.page(1).size(), 2u);
    EXPECT_EQ(t.text(t.page(1)[0]), "<b>Title</b>");
    // The archive text is the header, the HTML line as it stood, then each line as number, page,
    // carriage control and text, with the HTML line not counted.
    EXPECT_EQ(t.archiveText("HEADER"),
              "HEADER\n <HTML>\n00000001|00001|1|<b>Title</b>\n00000002|00001| |line\n"
              "00000003|00002|1|Page 2\n");
}

} // namespace
} // namespace rr::sim::test
