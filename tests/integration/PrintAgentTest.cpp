// The headless print agent end to end: the simulator pushes a label, a line-printer and a graphical
// job to "riroridi --headless", which logs in once with "--login" (password on standard input) and
// prints on the queues of a CUPS scheduler of the test's own. The raw queues' bytes and the pages of
// the PDF queue's document are compared with what the jobs ask for.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "AgentProcess.h"
#include "ArchiveSim.h"
#include "CupsScheduler.h"
#include "support/AppTempHome.h"
#include "unit/localprint/PdfProbe.h"

namespace rr::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kPdfPpd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";

std::string pdfPages(const std::string& pdf, const std::filesystem::path& dir) {
    const auto file = dir / "captured.pdf";
    std::ofstream(file, std::ios::binary) << pdf;
    const std::string out = pdfcheck::run("pdfinfo " + file.string() + " 2>/dev/null");
    const auto at = out.find("Pages:");
    if (at == std::string::npos) return {};
    const auto end = out.find('\n', at);
    std::string v = out.substr(at + 6, end - at - 6);
    v.erase(0, v.find_first_not_of(' '));
    return v;
}

TEST(PrintAgent, LabelLinePrinterAndPagesReachTheirCupsQueues) {
#ifdef RR_TSAN
    GTEST_SKIP() << "the program's Qt and CUPS are not instrumented for ThreadSanitizer";
#endif
    if (!CupsScheduler::available()) GTEST_SKIP() << "cupsd is not installed";
    if (!std::filesystem::exists(kPdfPpd)) GTEST_SKIP() << "no PDF printer driver (cups-filters)";
    AppTempHome tmp;
    // The scheduler's filters and backends run as its own user: its folders must be reachable.
    std::filesystem::permissions(
        tmp.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                        std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                        std::filesystem::perms::others_exec);
    ByteCapture labels, lines, pages;
    CupsScheduler cups(
        tmp.path() / "cups",
        {{"ZEBRA", labels.port(), {}}, {"LP1", lines.port(), {}}, {"LASER1", pages.port(), kPdfPpd}});
    ASSERT_TRUE(cups.waitRunning(15s)) << cups.errorLog();

    sim::SimData data = sim::SimData::sample();
    sim::SimPrintJob label;
    label.name = "label";
    label.kind = sim::SimPrintJob::Kind::Label;
    label.label = sim::SimLabelJob{sim::SimLabelJob::Variant::Normal, 7001, "zebra", 1, "", "", "",
                                   "^XA^FO50,50^FDHello^FS^XZ"};
    sim::SimPrintJob lp;
    lp.name = "line printer";
    lp.kind = sim::SimPrintJob::Kind::LinePrinter;
    lp.page.word = "PRINTPCLLP";
    lp.page.order = 7002;
    lp.page.jobNumber = 2;
    lp.page.printer = "LP1";
    lp.page.lineOption = '3';
    lp.lines = {"1TITLE", " row"};
    sim::SimPrintJob page;
    page.name = "pages";
    page.kind = sim::SimPrintJob::Kind::Graphical;
    page.page.order = 7003;
    page.page.jobNumber = 3;
    page.page.printer = "LASER1";
    page.page.markup = true;
    page.lines = {" <pos=1200><posy=1200>First page<pos=1200><posy=2400><barcode 24>7003</barcode>",
                  "1<pos=1200><posy=1200>Second page"};
    data.printJobs = {label, lp, page};
    sim::SimOptions options;
    options.pushPrintJobs = true;
    sim::ArchiveSim server(std::move(data), options);
    server.start();

    std::filesystem::create_directories(tmp.path() / "home");
    AgentProcess agent(tmp.path() / "home", {"--server", server.address(), "--login", "DEMO"},
                       {{"CUPS_SERVER", cups.server()}});

    const std::string expectedLabel = "^XZ^XA^FO50,50^FDHello^FS^XZ^XZ";
    const std::string expectedLines = "\f\rTITLE\n\rrow\n\r\f\r";
    EXPECT_TRUE(labels.waitFor(expectedLabel, 60s))
        << AppTempHome::readFile(tmp.path() / "home" / "agent.log");
    EXPECT_TRUE(lines.waitFor(expectedLines, 30s));
    EXPECT_EQ(labels.bytes(), expectedLabel);
    EXPECT_EQ(lines.bytes(), expectedLines);
    EXPECT_TRUE(pages.waitFor("%%EOF", 60s)) << cups.errorLog();
    EXPECT_EQ(pdfPages(pages.bytes(), tmp.path()), "2");

    // Each job is reported printed to the server.
    for (const char* order : {"0000007001", "0000007002", "0000007003"}) {
        const auto ok = server.waitForFrame(
            [&](const sim::SimFrame& f) {
                return f.direction == sim::SimDirection::Received &&
                       f.text == std::string("PRTPCLOK  2") + order;
            },
            20s);
        EXPECT_TRUE(ok.has_value()) << order;
    }
    EXPECT_TRUE(server.waitForReceived("ACPTPRTPCL", 1s).has_value());
}

} // namespace
} // namespace rr::test
