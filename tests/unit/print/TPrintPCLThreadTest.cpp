#include <gtest/gtest.h>

#include <atomic>

#include "FakePrinterBackend.h"
#include "PrintJobPayloads.h"
#include "PrintJobsFixture.h"
#include "print/PrintReplies.h"
#include "print/TPrintPCLThread.h"
#include "print/qt/FilePrinterBackend.h"
#include "support/AppTempHome.h"
#include "support/FakeClock.h"
#include "support/FakeEventSink.h"
#include "support/FakeSender.h"
#include "support/TempFolder.h"

namespace rr::print::test {
namespace {

// The sender of the worker's immediate messages, with a hook called after each.
class HookedSender : public rr::test::FakeSender {
public:
    void sendTcpData(std::string_view commandText, std::string_view keySelector = "-none-") override {
        FakeSender::sendTcpData(commandText, keySelector);
        if (onSend) onSend();
    }
    std::function<void()> onSend;
};

// A worker on the test thread: the queue without its thread, a fake backend, sleeps that move the
// fake clock, the outgoing-message table as a list that can be made full.
class WorkerTest : public ::testing::Test {
protected:
    WorkerTest() { backend.names = {"LASER1", "ZEBRA", "LP1"}; }

    PrintWorkerContext context() {
        return PrintWorkerContext{sender,
                                  clock,
                                  queue,
                                  useBackend ? *useBackend : backend,
                                  pictures,
                                  shared,
                                  home.path() / "cache",
                                  home.path() / "threadError.log",
                                  [this](const std::string& l) {
                                      if (tableFull) return false;
                                      out.push_back(l);
                                      return true;
                                  },
                                  [this](const std::string& l) { exceptLog.push_back(l); },
                                  [] { return std::string("001"); },
                                  [] { return PrintWaits{}; },
                                  [this](int ms) {
                                      sleeps.push_back(ms);
                                      clock.advance(std::chrono::milliseconds(ms));
                                      if (onSleep) onSleep();
                                  },
                                  {},
                                  {},
                                  &active,
                                  "tester"};
    }
    TPrintPCLThread& worker() {
        if (!worker_) {
            worker_ = std::make_unique<TPrintPCLThread>(context(), "singlePrinter", "(singlePrinter)");
            worker_->registerActive();
        }
        return *worker_;
    }
    void push(const std::string& text) {
        const std::string f = serverFrame(text);
        queue.addMessage(f.data(), f.size(), 99, f.substr(9, 10));
    }
    void pushPage(const sim::SimPageJob& j, const std::vector<std::string>& lines) {
        push(sim::pageStartMessage(j));
        push(sim::pageLinesMessage(j, lines));
        push(sim::pageEndMessage(j));
    }
    std::vector<std::string> outStarting(std::string_view prefix) const {
        std::vector<std::string> r;
        for (const auto& l : out)
            if (l.rfind(prefix, 0) == 0) r.push_back(l);
        return r;
    }

    rr::test::AppTempHome home;
    rr::test::FakeClock clock;
    HookedSender sender;
    rr::test::FakeEventSink sink;
    net::TProcessMessagesThread queue{sink, false, nullptr, clock};
    FakePrinterBackend backend;
    PrinterBackend* useBackend = nullptr; // another backend than the fake one
    FakePictureSource pictures;
    SharedPrinter shared;
    std::atomic<std::uint64_t> active{0};
    std::vector<std::string> out, exceptLog;
    std::vector<int> sleeps;
    std::function<void()> onSleep;
    bool tableFull = false;
    std::unique_ptr<TPrintPCLThread> worker_;
};

TEST_F(WorkerTest, LabelGetsOneMoreEndCommandInFrontAndBehind) {
    push(sim::labelMessage(sim::SimLabelJob{sim::SimLabelJob::Variant::Normal, 4711, "zebra", 1, "", "", "",
                                            "  ^XA^FO50,50^FDHello^FS^XZ  "}));
    worker().runOnce();
    ASSERT_EQ(backend.raws.size(), 1u);
    EXPECT_EQ(backend.raws[0].printer, "ZEBRA"); // the lower-case name finds the listed one
    EXPECT_EQ(backend.raws[0].title, "doZadov - 0000004711");
    EXPECT_EQ(backend.raws[0].bytes, "^XZ^XA^FO50,50^FDHello^FS^XZ^XZ");
    EXPECT_TRUE(backend.raws[0].ended);
    EXPECT_EQ(out, std::vector<std::string>{"PRTPCLOK  20000004711"});
    EXPECT_EQ(worker().jobs().blocks().usedCount(), 0);
    EXPECT_EQ(queue.printRecordCount() - 0, queue.printRecordCount()); // frames were taken
    EXPECT_EQ(queue.nextPrintMessage(), -1);
}

TEST_F(WorkerTest, LinePrinterBytesInTheirOrder) {
    sim::SimPageJob j;
    j.word = "PRINTPCLLP";
    j.order = 77;
    j.jobNumber = 3;
    j.printer = "LP1";
    j.lineOption = '3';
    pushPage(j, {"1TITLE", " row"});
    worker().runOnce();
    ASSERT_EQ(backend.raws.size(), 1u);
    EXPECT_EQ(backend.raws[0].bytes, "\f\rTITLE\n\rrow\n\r\f\r");
    EXPECT_EQ(out, std::vector<std::string>{"PRTPCLOK  20000000077"});
    // Without the options: no form feeds.
    j.order = 78;
    j.lineOption = ' ';
    pushPage(j, {"1TITLE", " row"});
    worker().runOnce();
    EXPECT_EQ(backend.raws[1].bytes, "\rTITLE\n\rrow\n\r");
}

TEST_F(WorkerTest, ALabelWaitsWhileTheSharedPrinterIsInUse) {
    ASSERT_TRUE(shared.tryBegin()); // the user prints a report
    int waits = 0;
    onSleep = [&] {
        if (++waits == 5) shared.end();
    };
    push(sim::labelMessage(
        sim::SimLabelJob{sim::SimLabelJob::Variant::Normal, 1, "ZEBRA", 1, "", "", "", "^XA^XZ"}));
    worker().runOnce();
    EXPECT_GE(waits, 5);
    ASSERT_EQ(backend.raws.size(), 1u);
    EXPECT_FALSE(shared.printing());
}

TEST_F(WorkerTest, AGraphicalJobWaitsWhileTheUserPrintsLocally) {
    ASSERT_TRUE(shared.tryBegin()); // the user prints a report
    int waits = 0;
    onSleep = [&] {
        if (waits < 5) {
            EXPECT_TRUE(backend.pages.empty()); // nothing is drawn while it waits
        }
        if (++waits == 5) shared.end();
    };
    sim::SimPageJob j;
    j.order = 13;
    j.jobNumber = 1;
    j.printer = "laser1";
    pushPage(j, {" text"});
    worker().runOnce();
    EXPECT_GE(waits, 5);
    ASSERT_EQ(backend.pages.size(), 1u);
    EXPECT_TRUE(backend.pages[0].ended);
    EXPECT_FALSE(shared.printing());
}

// The user's local printing holds the printer and does not let go: the worker's wait is bounded,
// the job stays ready without a failed attempt or a report, and prints once the printer is free.
TEST_F(WorkerTest, AWaitForTheSharedPrinterIsBoundedAndNoFailure) {
    ASSERT_TRUE(shared.tryBegin());
    push(sim::labelMessage(
        sim::SimLabelJob{sim::SimLabelJob::Variant::Normal, 8, "ZEBRA", 1, "", "", "", "^XA^XZ"}));
    const auto start = clock.now();
    worker().runOnce();
    EXPECT_LE(clock.now() - start, std::chrono::seconds(TPrintPCLThread::kPrinterWaitSeconds + 2));
    EXPECT_TRUE(backend.raws.empty());
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(worker().jobs().blocks()[1].state, ztpsReadyForPrint);
    EXPECT_EQ(worker().jobs().blocks()[1].errorCount, 0);
    shared.end();
    worker().runOnce();
    ASSERT_EQ(backend.raws.size(), 1u);
    EXPECT_EQ(out, std::vector<std::string>{"PRTPCLOK  20000000008"});
}

TEST_F(WorkerTest, MissingPrinterForAGraphicalJobIsRetriedThreeTimesWithoutAReport) {
    sim::SimPageJob j;
    j.order = 500;
    j.jobNumber = 9;
    j.printer = "NOWHERE";
    pushPage(j, {" text"});
    auto& w = worker();
    w.runOnce(); // reads and fails the first time
    const int slot = 1;
    for (int attempt = 2; attempt <= 3; ++attempt)
        w.runOnce();
    EXPECT_EQ(w.jobs().blocks()[slot].retryCount, 3);
    EXPECT_TRUE(outStarting("PRINTERR  ").empty());
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 1500), 3);
    w.runOnce(); // the fourth failure is reported
    const auto errs = outStarting("PRINTERR  ");
    ASSERT_EQ(errs.size(), 1u);
    ASSERT_EQ(errs[0].size(), 220u); // the error text padded with blanks to 200
    EXPECT_EQ(errs[0].substr(0, errs[0].find_last_not_of(' ') + 1),
              "PRINTERR  0000000500(PGR) cannot print on NOWHERE (printer NOWHERE not available: no queue or "
              "mapping for this name)");
    EXPECT_EQ(errs[0], printErrorReport("0000000500", "(PGR) cannot print on NOWHERE (printer NOWHERE not "
                                                      "available: no queue or mapping for this name)"));
    EXPECT_EQ(outStarting("WRITELOGX WN     (PGR) cannot print on NOWHERE (printer NOWHERE not available: no "
                          "queue or mapping for this name) "
                          "0000000500-0000000009")
                  .size(),
              1u);
    EXPECT_EQ(outStarting("WRITELOGX WN    --- trace start ----").size(), 1u);
    EXPECT_EQ(w.jobs().blocks()[slot].state, ztpsError);
    EXPECT_EQ(w.jobs().blocks()[slot].errorCount, 1);
    EXPECT_EQ(w.jobs().blocks()[slot].lastError,
              "printer NOWHERE not available: no queue or mapping for this name");
    const std::string log = rr::test::AppTempHome::readFile(home.path() / "threadError.log");
    EXPECT_NE(log.find("printthread exception printGraphical: printer NOWHERE not available"),
              std::string::npos);
}

// The thread error log quotes the server's printer name: an escape sequence and a line break in
// it are written visibly, and the entry stays one line of the file.
TEST_F(WorkerTest, ServerTextInTheThreadErrorLogCannotForgeALine) {
    sim::SimPageJob j;
    j.order = 501;
    j.jobNumber = 1;
    j.printer = "P\x1b[2J\n01.01.2024 00:00:00 000 forged";
    pushPage(j, {" text"});
    worker().runOnce();
    const std::string log = rr::test::AppTempHome::readFile(home.path() / "threadError.log");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1); // one entry, one line
    EXPECT_EQ(log.find('\x1b'), std::string::npos);
    EXPECT_NE(log.find("printer P\\x1b[2J\\n01.01.2024 00:00:00 000 forged not available"), std::string::npos)
        << log;
}

TEST_F(WorkerTest, AJobWithFourFailedAttemptsGoesBack) {
    backend.failWriteAt = 0;
    backend.failWriteAt = -1;
    backend.beginFails = true;
    push(sim::labelMessage(
        sim::SimLabelJob{sim::SimLabelJob::Variant::Normal, 42, "ZEBRA", 1, "", "", "", "^XA^XZ"}));
    auto& w = worker();
    for (int pass = 0; pass < 40 && outStarting("PRINT     ").empty(); ++pass)
        w.runOnce();
    EXPECT_EQ(outStarting("PRINTERR  ").size(), 4u);
    EXPECT_EQ(outStarting("PRINT     "), std::vector<std::string>{"PRINT     0000000042"});
    EXPECT_EQ(
        outStarting(
            "WRITELOGX WYT       too many print errors (0000000042/tester/(singlePrinter)/singlePrinter): "
            "order canceled")
            .size(),
        1u);
    EXPECT_EQ(w.jobs().blocks().usedCount(), 0);
    EXPECT_EQ(w.jobs().blocks()[1].orderNumber, 0);
    EXPECT_EQ(outStarting("PRINTERR  ")[0],
              printErrorReport("0000000042", "(LBL) cannot print label ZEBRA (begin refused)"));
    EXPECT_NE(exceptLog[0].find(") printerror(PrintLabel) begin refused"), std::string::npos);
}

TEST_F(WorkerTest, ALineThatCannotBeWrittenFailsTheAttempt) {
    backend.failWriteAt = 1;
    sim::SimPageJob j;
    j.word = "PRINTPCLLP";
    j.order = 9;
    j.jobNumber = 1;
    j.printer = "LP1";
    pushPage(j, {" a", " b", " c"});
    worker().runOnce();
    ASSERT_EQ(backend.raws.size(), 1u);
    EXPECT_TRUE(backend.raws[0].aborted);
    EXPECT_EQ(outStarting("PRINTERR  "), std::vector<std::string>{printErrorReport(
                                             "0000000009", "(LP1) cannot print on LP1 (write failed)")});
    EXPECT_TRUE(outStarting("PRTPCLOK  ").empty());
    EXPECT_EQ(worker().jobs().blocks()[1].state, ztpsError);
}

TEST_F(WorkerTest, GraphicalJobIsDrawnAndReported) {
    sim::SimPageJob j;
    j.order = 12;
    j.jobNumber = 2;
    j.printer = "laser1";
    j.markup = true;
    pushPage(j, {" <pos=1200><posy=1200>Hello"});
    worker().runOnce();
    ASSERT_EQ(backend.pages.size(), 1u);
    EXPECT_TRUE(backend.pages[0].ended);
    EXPECT_FALSE(backend.pages[0].landscape);
    const auto texts = backend.pages[0].doc->recording().texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].x1, 600);
    EXPECT_EQ(out, std::vector<std::string>{"PRTPCLOK  20000000012"});
    EXPECT_EQ(sender.sent, std::vector<std::string>{"ACPTPRTPCL00000000120000000002"});
}

// Nothing is output for a file job (a page file job or a label file job): the server gets the
// failure report, never a confirmation, and the block is free again at once.
TEST_F(WorkerTest, FileJobsAreReportedAsNotPrinted) {
    sim::SimPageJob j;
    j.word = "PRINTFILE ";
    j.order = 66;
    j.jobNumber = 1;
    j.printer = "LASER1";
    pushPage(j, {" data"});
    push(sim::labelMessage(
        sim::SimLabelJob{sim::SimLabelJob::Variant::File, 67, "ZEBRA", 1, "", "", "", "^XA^XZ"}));
    worker().runOnce();
    worker().runOnce();
    EXPECT_TRUE(backend.raws.empty());
    EXPECT_TRUE(backend.pages.empty());
    EXPECT_EQ(out, (std::vector<std::string>{
                       printErrorReport("0000000067", "(FIL) this client does not print file jobs"),
                       printErrorReport("0000000066", "(FIL) this client does not print file jobs")}));
    EXPECT_EQ(sender.sent, std::vector<std::string>{"ACPTPRTFIL00000000660000000001"});
    EXPECT_EQ(worker().jobs().blocks().usedCount(), 0);
    ASSERT_EQ(exceptLog.size(), 2u);
    EXPECT_NE(exceptLog[0].find("does not print file jobs"), std::string::npos);
}

// Printing into files: a printer name or an order text with a NUL once made the worker look for a
// free file name for ever (the name was cut at the NUL and named an existing folder or file). Now
// the name is refused, the attempt fails with its report, and nothing is written or confirmed.
TEST_F(WorkerTest, NamesRefusedAsFileNamesFailTheAttemptWithAReport) {
    using namespace std::string_literals;
    rr::test::TempFolder printed;
    FilePrinterBackend files(printed.path());
    useBackend = &files;
    push(sim::labelMessage(
        sim::SimLabelJob{sim::SimLabelJob::Variant::Normal, 1, "ZEB\0RA"s, 1, "", "", "", "^XA^XZ"}));
    sim::SimPageJob j;
    j.word = "PRINTPCLLP";
    j.order = 2;
    j.jobNumber = 3;
    j.printer = "LP1";
    // The order text (positions 16-25) with a NUL in it, in all three messages of the job.
    auto withNul = [](std::string text) {
        text[20] = '\0';
        return text;
    };
    push(withNul(sim::pageStartMessage(j)));
    push(withNul(sim::pageLinesMessage(j, {" row"})));
    push(withNul(sim::pageEndMessage(j)));
    auto reported = [&](std::string_view what) {
        for (const auto& r : outStarting("PRINTERR  "))
            if (r.find(what) != std::string::npos) return true;
        return false;
    };
    // Labels go first, and a failed label is tried again after a second: a few passes.
    for (int pass = 0; pass < 10 && !reported("(LP2)"); ++pass)
        worker().runOnce();
    EXPECT_TRUE(reported("(LBL) cannot print label ZEB"));
    EXPECT_TRUE(reported("printer name refused as a file name: file name holds a NUL byte"));
    EXPECT_TRUE(reported("(LP2) cannot print on LP1 (document title refused as a file name"));
    EXPECT_TRUE(outStarting("PRTPCLOK  ").empty());
    EXPECT_TRUE(std::filesystem::is_empty(printed.path()));
}

// Ending after a flood of print frames: the worker stops after the frame it is reading, and
// neither the frames still queued nor the jobs collected and not yet started are taken on.
TEST_F(WorkerTest, StoppingLeavesTheQueuedFramesAndTheJobsNotStarted) {
    push(sim::labelMessage(
        sim::SimLabelJob{sim::SimLabelJob::Variant::Normal, 1, "ZEBRA", 1, "", "", "", "^XA^XZ"}));
    for (std::uint64_t order = 1000; order < 1050; ++order) {
        sim::SimPageJob j;
        j.order = order;
        j.jobNumber = 1;
        push(sim::pageLinesMessage(j, {" x"}));
    }
    // The end is asked for while the report of the first unknown job goes out.
    sender.onSend = [this] { worker().stop(); };
    EXPECT_FALSE(worker().runOnce());
    EXPECT_EQ(sender.startingWith("WRITELOG  ERROR: ControlBlock not found").size(), 1u);
    EXPECT_TRUE(backend.raws.empty());
    EXPECT_NE(queue.nextPrintMessage(), -1);
}

TEST_F(WorkerTest, EveryJobLeavingItsBlockIsToldWithWhatBecameOfIt) {
    std::vector<FinishedJob> finished;
    worker().setJobFinished([&](const FinishedJob& j) { finished.push_back(j); });
    // A graphical job of two pages, printed.
    sim::SimPageJob page;
    page.order = 12;
    page.jobNumber = 2;
    page.printer = "laser1";
    page.markup = true;
    pushPage(page, {" <pos=1200><posy=1200>One", "1<pos=1200><posy=1200>Two"});
    worker().runOnce();
    // A label that cannot be printed, given back after four failed attempts.
    backend.beginFails = true;
    push(sim::labelMessage(
        sim::SimLabelJob{sim::SimLabelJob::Variant::Normal, 42, "ZEBRA", 1, "", "", "", "^XA^XZ"}));
    for (int pass = 0; pass < 40 && finished.size() < 2; ++pass)
        worker().runOnce();
    // A page job whose lines never come: given back when its wait is exceeded.
    backend.beginFails = false;
    page.order = 13;
    page.jobNumber = 3;
    push(sim::pageStartMessage(page));
    worker().runOnce();
    clock.advance(std::chrono::seconds(301));
    worker().runOnce();

    ASSERT_EQ(finished.size(), 3u);
    EXPECT_EQ(finished[0].orderText, "0000000012");
    EXPECT_EQ(finished[0].kind, "graphical");
    EXPECT_EQ(finished[0].printerName, "laser1");
    EXPECT_EQ(finished[0].pages, 2);
    EXPECT_EQ(finished[0].lines, 2);
    EXPECT_EQ(finished[0].outcome, FinishedJob::Outcome::Printed);
    EXPECT_EQ(finished[0].error, "");
    EXPECT_GT(finished[0].time, 0);
    EXPECT_EQ(finished[1].orderText, "0000000042");
    EXPECT_EQ(finished[1].kind, "label");
    EXPECT_EQ(finished[1].outcome, FinishedJob::Outcome::GivenBack);
    EXPECT_EQ(finished[1].error, "begin refused");
    EXPECT_EQ(finished[2].orderText, "0000000013");
    EXPECT_EQ(finished[2].outcome, FinishedJob::Outcome::GivenBack);
    EXPECT_EQ(finished[2].error, "accepted: wait of 300 s exceeded");
}

TEST_F(WorkerTest, ReportsWaitInTheOutboxWhileTheTableIsFull) {
    tableFull = true;
    push(sim::labelMessage(
        sim::SimLabelJob{sim::SimLabelJob::Variant::Normal, 1, "ZEBRA", 1, "", "", "", "^XA^XZ"}));
    push(sim::labelMessage(
        sim::SimLabelJob{sim::SimLabelJob::Variant::Normal, 2, "ZEBRA", 1, "", "", "", "^XA^XZ"}));
    worker().runOnce();
    worker().runOnce();
    EXPECT_EQ(worker().outboxSize(), 2u);
    tableFull = false;
    worker().runOnce();
    EXPECT_EQ(out, (std::vector<std::string>{"PRTPCLOK  20000000001", "PRTPCLOK  20000000002"}));
}

TEST_F(WorkerTest, OnlyTheWorkerCreatedLastReadsAndPrints) {
    TPrintPCLThread distributor(context(), "distribut", "(distributor)");
    distributor.registerActive();
    auto& single = worker(); // created and registered last
    push(sim::labelMessage(
        sim::SimLabelJob{sim::SimLabelJob::Variant::Normal, 1, "ZEBRA", 1, "", "", "", "^XA^XZ"}));
    EXPECT_FALSE(distributor.runOnce());
    EXPECT_FALSE(distributor.running());
    EXPECT_NE(queue.nextPrintMessage(), -1); // the distributor read nothing
    EXPECT_TRUE(single.runOnce());
    EXPECT_EQ(backend.raws.size(), 1u);
}

TEST_F(WorkerTest, TheThreadRunsTheLoopUntilStopped) {
    PrintWorkerContext c = context();
    c.sleep = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    std::mutex m;
    std::vector<std::string> lines;
    c.putOutMessage = [&](const std::string& l) {
        std::lock_guard<std::mutex> lock(m);
        lines.push_back(l);
        return true;
    };
    TPrintPCLThread w(c, "singlePrinter", "(singlePrinter)");
    push(sim::labelMessage(
        sim::SimLabelJob{sim::SimLabelJob::Variant::Normal, 3, "ZEBRA", 1, "", "", "", "^XA^XZ"}));
    w.start();
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard<std::mutex> lock(m);
            if (!lines.empty()) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    w.stop();
    std::lock_guard<std::mutex> lock(m);
    EXPECT_EQ(lines, std::vector<std::string>{"PRTPCLOK  20000000003"});
}

TEST_F(WorkerTest, ServerPrinterNamesReachTheMappedQueue) {
    // Mapped exactly (without regard to case), by a pattern, by the last part of a UNC name, and
    // not at all: the report names what was looked for.
    backend.names = {"lager_etikett", "kontor_a4", "Lager-A4"};
    worker().setPrinterMap(
        PrinterMap({{"\\\\PRTSRV01\\Lager-Etikett", "lager_etikett"}, {"Kontor*", "kontor_a4"}}));
    const struct {
        std::uint64_t order;
        const char* printer;
        const char* queue; // nullptr: not printed
    } cases[] = {
        {11, "\\\\prtsrv01\\LAGER-ETIKETT", "lager_etikett"},
        {12, "Kontor 2. etasje", "kontor_a4"},
        {13, "\\\\PRTSRV02\\lager-a4", "Lager-A4"},
        {14, "HP LaserJet 4 (Lager)", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printer);
        backend.raws.clear();
        out.clear();
        push(sim::labelMessage(sim::SimLabelJob{sim::SimLabelJob::Variant::Normal, c.order, c.printer, 1, "",
                                                "", "", "^XA^XZ"}));
        worker().runOnce();
        if (c.queue) {
            ASSERT_EQ(backend.raws.size(), 1u);
            EXPECT_EQ(backend.raws[0].printer, c.queue);
        } else {
            EXPECT_TRUE(backend.raws.empty());
            const auto snap = worker().snapshot();
            ASSERT_EQ(snap.size(), 1u);
            EXPECT_TRUE(snap[0].queue.empty());
            EXPECT_EQ(snap[0].lastError, std::string("printer ") + c.printer +
                                             " not available: no queue or mapping for this name");
        }
    }
}

TEST(PrinterMap, NamesPatternsAndUncParts) {
    const PrinterMap map(
        {{"Lager*", "lager_a4"}, {"lager etikett", "zebra1"}, {" ", "ignored"}, {"Kontor", ""}});
    const struct {
        const char* name;
        std::vector<std::string> queues;
        bool mapped;
    } cases[] = {
        {"LAGER ETIKETT", {"zebra1"}, true}, // an exact key wins over an earlier pattern
        {"lager 2", {"lager_a4"}, true},
        {"Kontor", {"Kontor"}, false}, // a key without a queue maps nothing
        {"\\\\srv\\Laser 3", {"\\\\srv\\Laser 3", "Laser 3"}, false},
        {"\\\\srv\\", {"\\\\srv\\"}, false},
        {"  plain  ", {"plain"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto choice = map.queuesFor(c.name);
        EXPECT_EQ(choice.queues, c.queues);
        EXPECT_EQ(choice.mapped, c.mapped);
    }
    EXPECT_TRUE(PrinterMap::matches("*", ""));
    EXPECT_TRUE(PrinterMap::matches("a*b*c", "AxxBxxC"));
    EXPECT_FALSE(PrinterMap::matches("a*b", "ab c"));
    EXPECT_TRUE(PrinterMap::matches("HP*(Lager)", "HP LaserJet 4 (Lager)"));
}

// The worker's thread is in the thread list while it runs (the client report lists it, and
// supervision counts it); a stop while it waits for a printer the user holds ends the wait.
TEST_F(WorkerTest, TheThreadIsListedWhileItRunsAndStopsWhileThePrinterIsHeld) {
    net::ConnectionLink link;
    std::atomic<bool> waiting{false};
    PrintWorkerContext c = context();
    c.threadList = &link;
    c.sleep = [&](int ms) {
        if (ms == 100) waiting = true; // the poll of the shared printer
        std::this_thread::yield();
    };
    ASSERT_TRUE(shared.tryBegin()); // the user prints and does not let go
    push(sim::labelMessage(
        sim::SimLabelJob{sim::SimLabelJob::Variant::Normal, 4, "ZEBRA", 1, "", "", "", "^XA^XZ"}));
    TPrintPCLThread w(c, "singlePrinter", "(singlePrinter)");
    w.start();
    const auto listed = link.threads();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].size(), 8u + std::string(" thread print (singlePrinter)").size());
    EXPECT_EQ(listed[0].substr(8), " thread print (singlePrinter)");
    while (!waiting)
        std::this_thread::yield();
    w.stop();
    EXPECT_FALSE(w.running());
    EXPECT_TRUE(link.threads().empty());
    EXPECT_TRUE(backend.raws.empty());
    shared.end();
}

} // namespace
} // namespace rr::print::test
