/*
 * Feeds server frames built by the simulator into PrintJobs and checks the control-block table,
 * the acknowledgements and log lines sent, the lines queued for the host, and the thread log. Page
 * jobs arrive as a start, line messages and an end, and their block moves from accepted (or
 * started, for line-printer jobs) through getting to ready. Labels arrive whole and are ready at
 * once. superviseControlBlocks frees blocks whose wait has run out and retries failed ones, timed
 * by a fake clock that the tests advance by hand. Orders printed a short while ago are remembered,
 * so a resent job is confirmed again instead of printed twice.
 */
#include <filesystem>

#include "PrintJobsFixture.h"
#include "net/LogCommands.h"
#include "print/PrintMessageParser.h"

namespace rr::print::test {
namespace {

using sim::SimLabelJob;

TEST_F(PrintJobsFixture, GraphicalJobIsAcceptedCollectedAndReadyAfterItsEnd) {
    auto j = pageJob(4711, 123);
    push(sim::pageStartMessage(j));
    const int slot = slotOf(4711);
    // Slots are numbered from 1, and an empty table gives the first job slot 1.
    ASSERT_EQ(slot, 1);
    EXPECT_EQ(jobs.blocks()[slot].state, ztpsAccepted);
    ASSERT_EQ(sender.sent.size(), 1u);
    // The acceptance is ACPTPRTPCL followed by the order and the job number, each padded to ten
    // digits: 4711 and 123 here.
    EXPECT_EQ(sender.sent[0], "ACPTPRTPCL00000047110000000123");
    EXPECT_EQ(sender.keySelectors[0], "-none-");
    EXPECT_EQ(jobs.blocks()[slot].sequence, 1);
    EXPECT_EQ(jobs.blocks()[slot].jobType, "PCL");
    // A start built by pageJob alone leaves 66 lines per page.
    EXPECT_EQ(jobs.blocks()[slot].header->linesPerPage, 66);

    push(sim::pageLinesMessage(j, {" first", " second"}, "SKIPPED"));
    // The first line message moves the block from accepted to getting.
    EXPECT_EQ(jobs.blocks()[slot].state, ztpsGetting);
    push(sim::pageLinesMessage(j, {"1third"}));
    push(sim::pageEndMessage(j));
    EXPECT_EQ(jobs.blocks()[slot].state, ztpsReadyForPrint);
    // The lines of all messages are kept in arrival order, each with its carriage-control
    // character.
    EXPECT_EQ(jobs.blocks()[slot].lines, (std::vector<std::string>{" first", " second", "1third"}));
    EXPECT_EQ(jobs.blocks().findReadyControlBlock("PCL"), slot);
}

TEST_F(PrintJobsFixture, FileJobIsAcknowledgedWithItsOwnWord) {
    auto j = pageJob(77, 5);
    j.word = "PRINTFILE ";
    push(sim::pageStartMessage(j));
    ASSERT_EQ(sender.sent.size(), 1u);
    // A PRINTFILE start is answered with ACPTPRTFIL instead of ACPTPRTPCL, and it marks the block
    // as a file job.
    EXPECT_EQ(sender.sent[0], "ACPTPRTFIL00000000770000000005");
    EXPECT_TRUE(jobs.blocks()[slotOf(77)].isFile);
}

TEST_F(PrintJobsFixture, StartFieldsAfterTheVariableParts) {
    auto j = pageJob(10, 2);
    j.rst = true;
    j.orientation = 'L';
    j.markup = true;
    j.font = "Courier New";
    j.fontSize = 9;
    j.topMargin = 600;
    j.leftMargin = 300;
    j.bold = 'Y';
    j.lineHeight = 55;
    j.backgroundKind = '2';
    j.image1 = sim::SimImageBlock{"BG1", "20240102030405", 1234};
    j.image2 = sim::SimImageBlock{"BG2", "20240102030406", 99};
    j.sixDigit = 123456;
    j.text32 = "thirty-two";
    j.text16 = "sixteen";
    j.text50 = "fifty";
    j.linesPerPage = 40;
    const std::string text = sim::pageStartMessage(j);
    const PageStart s = parsePageStart(text, false);
    const auto& h = s.header;
    EXPECT_EQ(h.printerName, "LASER1");
    EXPECT_EQ(h.fontName, "Courier New");
    EXPECT_EQ(h.fontSize, 9);
    EXPECT_EQ(h.topMargin, 600);
    EXPECT_EQ(h.leftMargin, 300);
    EXPECT_EQ(h.boldFont, "Y");
    EXPECT_EQ(h.lineHeight, 55);
    EXPECT_EQ(h.orientation, "L");
    EXPECT_TRUE(h.markup);
    ASSERT_TRUE(s.image1 && s.image2);
    EXPECT_EQ(s.image1->name, "BG1");
    EXPECT_EQ(s.image1->size, 1234);
    EXPECT_EQ(s.image2->timestamp, "20240102030406");
    EXPECT_EQ(s.image2->size, 99);
    EXPECT_EQ(h.sixDigitValue, 123456);
    EXPECT_EQ(h.text32, "thirty-two");
    EXPECT_EQ(h.text16, "sixteen");
    EXPECT_EQ(h.text50, "fifty");
    EXPECT_EQ(h.linesPerPage, 40);
}

TEST_F(PrintJobsFixture, MissingPicturesAreAskedForBeforeTheAcceptance) {
    auto j = pageJob(20, 3);
    j.backgroundKind = '2';
    j.image1 = sim::SimImageBlock{"BG1", "20240102030405", 4};
    j.image2 = sim::SimImageBlock{"BG2", "20240102030406", 3};
    // Image 2 is there with the right size; image 1 is missing.
    rr::test::AppTempHome::writeFile(home.path() / "BG2-001-20240102030406", "abc");
    push(sim::pageStartMessage(j));
    ASSERT_EQ(sender.sent.size(), 2u);
    EXPECT_EQ(sender.sent[0], "GETIMAGE  0000000000001BG1             png     ");
    EXPECT_EQ(sender.sent[1], "ACPTPRTPCL00000000200000000003");
    // One 1000 ms pause follows the request before the acceptance is sent.
    EXPECT_EQ(pauses, std::vector<int>{1000});
    const auto& h = *jobs.blocks()[slotOf(20)].header;
    EXPECT_EQ(h.image1File, (home.path() / "BG1-001-20240102030405").string());
    EXPECT_TRUE(h.fetchImage1);
    EXPECT_FALSE(h.fetchImage2);

    // Both missing: a pause between the two requests and one after them; a form image gets ".png".
    sender.clear();
    pauses.clear();
    j.order = 21;
    // A size of 5 no longer matches the three-byte file, so image 2 is asked for as well.
    j.image2->size = 5;
    push(sim::pageStartMessage(j));
    EXPECT_EQ(sender.startingWith("GETIMAGE  ").size(), 2u);
    EXPECT_EQ(pauses, (std::vector<int>{1000, 1000}));
    j.order = 22;
    // Kind 'F' makes image 1 a form image, and its cache file gets the .png ending.
    j.backgroundKind = 'F';
    j.image1 = sim::SimImageBlock{"FORM", "20240102030407", 10};
    push(sim::pageStartMessage(j));
    EXPECT_EQ(jobs.blocks()[slotOf(22)].header->formImageFile,
              (home.path() / "FORM-001-20240102030407.png").string());
}

TEST_F(PrintJobsFixture, PictureNamesThatLeaveTheCacheFolderAreNeitherAskedForNorUsed) {
    auto j = pageJob(30, 1);
    j.backgroundKind = 'Y';
    j.image1 = sim::SimImageBlock{"../../etc/x", "20240102030405", 4};
    push(sim::pageStartMessage(j));
    // A name with parent steps gives no cache path. Nothing is asked for and the file stays empty,
    // but the job is still accepted.
    EXPECT_TRUE(sender.startingWith("GETIMAGE  ").empty());
    EXPECT_EQ(jobs.blocks()[slotOf(30)].header->image1File, "");
    EXPECT_EQ(sender.sent.back(), "ACPTPRTPCL00000000300000000001");
}

TEST_F(PrintJobsFixture, AStartPrintedLessThan600SecondsAgoIsADuplicate) {
    auto j = pageJob(500, 1);
    pushWhole(j, {" x"});
    const int slot = slotOf(500);
    jobs.PrintPCLOK2(slot);
    // The test sets printedTime itself, and the duplicate window is measured from it.
    jobs.blocks()[slot].printedTime = jobs.now();
    EXPECT_EQ(queued, std::vector<std::string>{"PRTPCLOK  20000000500"});
    sender.clear();
    clock.advanceSeconds(599);
    // 599 seconds after printing, the start is dropped with no reply and gets no block.
    push(sim::pageStartMessage(j));
    EXPECT_TRUE(sender.sent.empty());
    EXPECT_EQ(slotOf(500), -1);
    // At exactly 600 seconds the start counts as new again.
    clock.advanceSeconds(1);
    push(sim::pageStartMessage(j));
    EXPECT_EQ(sender.sent.size(), 1u);
    EXPECT_NE(slotOf(500), -1);
    // A second start while the job is collected is dropped too, without a reply.
    queued.clear();
    push(sim::pageStartMessage(j));
    EXPECT_EQ(sender.sent.size(), 1u);
    EXPECT_TRUE(queued.empty());
}

// The server sends every job it has no confirmation for again after a reconnect. A job printed a
// moment ago is known as printed even when its control block was taken by another job since, and
// its start is answered with the confirmation again instead of being printed twice. Its lines and
// end are dropped. The same order with another job number is dropped without a reply.
TEST_F(PrintJobsFixture, AJobSentAgainAfterItWasPrintedIsConfirmedAgainNotPrinted) {
    const auto a = pageJob(500, 7);
    pushWhole(a, {" x"});
    const int slot = slotOf(500);
    jobs.PrintPCLOK2(slot);
    push(sim::labelMessage(
        sim::SimLabelJob{sim::SimLabelJob::Variant::Normal, 600, "ZEBRA", 1, "", "", "", "^XA^XZ"}));
    // PrintPCLOK2 freed the block, so the next job, a label, takes the same one.
    EXPECT_EQ(slotOf(600), slot);
    jobs.PrintPCLOK2(slot);
    // A later job takes the freed block.
    pushWhole(pageJob(501, 8), {" y"});
    EXPECT_EQ(slotOf(501), slot);
    // Label 601 takes another block. Jobs 501 and 601 stay ready, which gives the used count of 2
    // at the end.
    push(sim::labelMessage(
        sim::SimLabelJob{sim::SimLabelJob::Variant::Normal, 601, "ZEBRA", 1, "", "", "", "^XA^XZ"}));
    queued.clear();
    sender.clear();
    clock.advanceSeconds(30);

    // Resent 30 seconds later, after its block went to other jobs.
    pushWhole(a, {" x"});
    push(sim::labelMessage(
        sim::SimLabelJob{sim::SimLabelJob::Variant::Normal, 600, "ZEBRA", 1, "", "", "", "^XA^XZ"}));
    auto other = a;
    other.jobNumber = 9;
    // The same order with another job number is dropped without any reply.
    push(sim::pageStartMessage(other));

    EXPECT_EQ(queued, (std::vector<std::string>{"PRTPCLOK  20000000500", "PRTPCLOK  20000000600"}));
    EXPECT_TRUE(sender.sent.empty()); // no acceptance: nothing is collected again
    EXPECT_EQ(slotOf(500), -1);
    EXPECT_EQ(slotOf(600), -1);
    EXPECT_TRUE(threadLog.empty()); // the lines and the end of the printed job are no unknown job
    EXPECT_EQ(jobs.blocks().usedCount(), 2);
}

TEST_F(PrintJobsFixture, A51stStartIsRefused) {
    for (std::uint64_t order = 1; order <= 50; ++order)
        push(sim::pageStartMessage(pageJob(order, order)));
    // The table holds 50 blocks.
    EXPECT_EQ(jobs.blocks().usedCount(), 50);
    sender.clear();
    push(sim::pageStartMessage(pageJob(51, 51)));
    ASSERT_EQ(sender.sent.size(), 1u);
    // The refusal names the order padded to ten digits. The job counter still counts the refused
    // start and reaches 51.
    EXPECT_EQ(sender.sent[0], "WRITELOG  ERROR: no free ControlBlock: 0000000051");
    EXPECT_EQ(jobs.jobCounter(), 51);
}

TEST_F(PrintJobsFixture, LineListsEndAtMinusOneOrABlankLength) {
    auto j = pageJob(40, 1);
    push(sim::pageStartMessage(j));
    const int slot = slotOf(40);
    // A line message with no lines. The test appends its own parts, each a three-digit length
    // followed by that many characters.
    std::string base = sim::pageLinesMessage(j, {});
    // A length of -01 ends the list, so abc is not taken.
    push(base + "-01" + "abc");
    // A length of three blanks also ends the list.
    push(base + "   " + "abc");
    push(base + "003ab"); // shorter than its length: what is there
    EXPECT_EQ(jobs.blocks()[slot].lines, std::vector<std::string>{"ab"});
    // Nothing is read after -01, so zz is dropped even though its length is valid.
    EXPECT_EQ(parseLineList(base + "002ab001c-01002zz", false), (std::vector<std::string>{"ab", "c"}));
}

TEST_F(PrintJobsFixture, LinePrinterStartIsNeverAcknowledgedAndItsLinesFindIt) {
    auto j = pageJob(60, 9);
    j.word = "PRINTPCLLP";
    // Line option '3' sets both form-feed flags.
    j.lineOption = '3';
    push(sim::pageStartMessage(j));
    const int slot = slotOf(60);
    // A line-printer start waits in started, with no acceptance, until its lines arrive.
    EXPECT_EQ(jobs.blocks()[slot].state, ztpsStarted);
    EXPECT_TRUE(sender.sent.empty());
    EXPECT_TRUE(jobs.blocks()[slot].header->formFeedOnNewPage);
    EXPECT_TRUE(jobs.blocks()[slot].header->formFeedAtEnd);
    push(sim::pageLinesMessage(j, {"1TITLE", " r\xE5w"}));
    EXPECT_EQ(jobs.blocks()[slot].state, ztpsGetting);
    // Line-printer lines are kept in code page 850.
    EXPECT_EQ(jobs.blocks()[slot].lines[1], " r\x86w");
    push(sim::pageEndMessage(j));
    EXPECT_EQ(jobs.blocks()[slot].state, ztpsReadyForPrint);
}

TEST_F(PrintJobsFixture, LinesForAnUnknownJobAreReported) {
    auto j = pageJob(70, 8);
    push(sim::pageStartMessage(j));
    sender.clear();
    auto other = pageJob(71, 8);
    const std::string lines = sim::pageLinesMessage(other, {" x"});
    push(lines);
    // Each unknown job costs three sends: the error with order and (order,job), the frame's first
    // 80 characters, and the count of used blocks out of 50.
    ASSERT_EQ(sender.sent.size(), 3u);
    EXPECT_EQ(sender.sent[0], "WRITELOG  ERROR: ControlBlock not found (next): 0000000071 (71,8)");
    EXPECT_EQ(sender.sent[1], "WRITELOGX DN      " + serverFrame(lines).substr(0, 80));
    EXPECT_EQ(sender.sent[2], "WRITELOGX DN      used ControlBlocks:|1 / 50");
    EXPECT_EQ(threadLog.front(), "cb not found (next) 71 8");
    // After the not-found line, the thread log lists each used block, here the accepted job 70.
    EXPECT_EQ(threadLog.back(), "cb 70 PCL accepted");
    sender.clear();
    push(sim::pageEndMessage(other));
    ASSERT_EQ(sender.sent.size(), 1u);
    // An end for an unknown job gives only the error line, with (end) in place of (next).
    EXPECT_EQ(sender.sent[0], "WRITELOG  ERROR: ControlBlock not found (end): 0000000071 (71,8)");
}

// A flood of lines for jobs the client does not know: a few reports a minute, the rest counted, so
// that the worker gets back to the jobs it holds (each report costs it three paced sends).
TEST_F(PrintJobsFixture, AFloodOfLinesForUnknownJobsIsReportedAFewTimesAMinute) {
    auto held = pageJob(70, 8);
    push(sim::pageStartMessage(held));
    sender.clear();
    for (int i = 0; i < 500; ++i)
        push(sim::pageLinesMessage(pageJob(1000 + i, 1), {" stray"}));
    // Only 10 of the 500 are reported within the minute, with three sends each. The other 490 are
    // counted.
    EXPECT_EQ(sender.sent.size(), 3u * 10u);
    EXPECT_EQ(sender.sent[0], "WRITELOG  ERROR: ControlBlock not found (next): 0000001000 (1000,1)");
    // A minute later the next one is reported again, with the count of those left out.
    clock.advanceSeconds(60);
    sender.clear();
    threadLog.clear();
    push(sim::pageLinesMessage(pageJob(2000, 1), {" stray"}));
    EXPECT_EQ(sender.sent.size(), 3u);
    ASSERT_FALSE(threadLog.empty());
    // The number left out goes to the thread log before the new report.
    EXPECT_EQ(threadLog.front(), "490 more lines of jobs without a control block, not reported");
    // The job held goes on as ever.
    push(sim::pageEndMessage(held));
    EXPECT_EQ(jobs.blocks()[slotOf(70)].state, ztpsReadyForPrint);
}

TEST_F(PrintJobsFixture, LabelDataIsCutIn250CharacterChunksAndConverted) {
    SimLabelJob l{SimLabelJob::Variant::Normal,  900, "ZEBRA", 1, "a", "b", "c",
                  std::string(250, 'x') + "\xF8"};
    const std::string text = sim::labelMessage(l);
    // The frame holds 127 + 5 fixed characters and then the 251 data characters.
    ASSERT_EQ(text.size(), 127 + 5 + 251u);
    push(text);
    const int slot = slotOf(900);
    ASSERT_NE(slot, -1);
    const auto& b = jobs.blocks()[slot];
    EXPECT_EQ(b.state, ztpsReadyForPrint);
    EXPECT_EQ(b.jobType, "ETK");
    EXPECT_EQ(b.sequence, 0);
    // The job number is the current time from jobs.now().
    EXPECT_EQ(b.jobNumber, jobs.now());
    ASSERT_EQ(b.lines.size(), 2u);
    EXPECT_EQ(b.lines[0].size(), 250u);
    // The first 250 characters fill one chunk. The 251st byte becomes a chunk of its own and is
    // converted, 0xF8 becoming 0x9B.
    EXPECT_EQ(b.lines[1], "\x9B");
    EXPECT_EQ(b.header->printerName, "ZEBRA");
    EXPECT_TRUE(sender.sent.empty()); // labels are not acknowledged
}

TEST_F(PrintJobsFixture, LabelVariantsWithoutOrderAndAsFileJob) {
    SimLabelJob l{SimLabelJob::Variant::NoOrder, 0, "ZEBRA", 7, "t32", "t16", "t50", "^XA^FDone^FS^XZ"};
    push(sim::labelMessage(l));
    // Two equal label messages both take a block.
    push(sim::labelMessage(l)); // without an order there is no duplicate
    int labels = 0;
    for (int i = 1; i <= 50; ++i)
        if (jobs.blocks()[i].state == ztpsReadyForPrint) {
            ++labels;
            EXPECT_EQ(jobs.blocks()[i].header->printerName, "ZEBRA");
            // With no order, the order text is ten zeros.
            EXPECT_EQ(jobs.blocks()[i].header->orderText, "0000000000");
            EXPECT_EQ(jobs.blocks()[i].lines, std::vector<std::string>{"^XA^FDone^FS^XZ"});
        }
    EXPECT_EQ(labels, 2);
    SimLabelJob f{SimLabelJob::Variant::File, 55, "ZEBRA2", 7, "t32", "t16", "t50", "^XA^XZ"};
    push(sim::labelMessage(f));
    const int slot = slotOf(55);
    ASSERT_NE(slot, -1);
    EXPECT_TRUE(jobs.blocks()[slot].isFile);
    EXPECT_EQ(jobs.blocks()[slot].header->printerName, "ZEBRA2");
    EXPECT_EQ(jobs.blocks()[slot].lines, std::vector<std::string>{"^XA^XZ"});
}

TEST_F(PrintJobsFixture, OnlyCommandFramesAreTaken) {
    // Reply code 0 instead of 99 is not a command frame, so it is ignored.
    jobs.processFrame(serverFrame(sim::pageStartMessage(pageJob(1, 1)), 0));
    // Too short even for the six-digit length.
    jobs.processFrame("0000");
    jobs.processFrame(serverFrame("PRINTPCL  X"));
    EXPECT_EQ(jobs.blocks().usedCount(), 0);
}

TEST_F(PrintJobsFixture, GettingWaitGrowsWithTheNumberOfBusyJobs) {
    // The values fit the base times (1 + busy / 50) with integer division: 49 gives 80, 50 gives
    // 160, and 120 gives 80 x 3 = 240.
    EXPECT_EQ(PrintJobs::gettingWait(0, 80), 80);
    EXPECT_EQ(PrintJobs::gettingWait(49, 80), 80);
    EXPECT_EQ(PrintJobs::gettingWait(50, 80), 160);
    EXPECT_EQ(PrintJobs::gettingWait(120, 80), 240);
    // A full table: 50 busy jobs wait twice as long.
    waits.getting = 80;
    auto j = pageJob(1, 1);
    push(sim::pageStartMessage(j));
    push(sim::pageLinesMessage(j, {" a"}));
    for (std::uint64_t order = 2; order <= 50; ++order)
        push(sim::pageStartMessage(pageJob(order, order)));
    // A long accepted wait keeps blocks 2 to 50 in place, so only block 1, the one in getting, can
    // time out.
    waits.accepted = 100000;
    // 50 busy jobs double the 80 seconds to 160. At 160 the block stays, and at 161 it is freed.
    clock.advanceSeconds(160);
    jobs.superviseControlBlocks();
    EXPECT_EQ(jobs.blocks()[1].state, ztpsGetting);
    clock.advanceSeconds(1);
    jobs.superviseControlBlocks();
    EXPECT_EQ(jobs.blocks()[1].state, ztpsFree);
    ASSERT_EQ(queued.size(), 2u);
    // The log line names the base of 80 seconds, then the slot, order and job number. The thread
    // log line starts with the busy count of 50.
    EXPECT_EQ(queued[0],
              "WRITELOGX IN    --- ControlBlock with ztpsGetting after 80 seconds found: 1 0000000001 1");
    EXPECT_EQ(queued[1], "PRINT     0000000001");
    EXPECT_EQ(threadLog.back(), "50 - ControlBlock with ztpsGetting after 80 seconds found: 1 0000000001 1");
}

TEST_F(PrintJobsFixture, StartedAndAcceptedWaits) {
    waits.started = 120;
    waits.accepted = 300;
    auto lp = pageJob(5, 1);
    lp.word = "PRINTPCLLP";
    // Job 5 is a line-printer start and stays in started; job 6 is accepted.
    push(sim::pageStartMessage(lp));
    push(sim::pageStartMessage(pageJob(6, 2)));
    clock.advanceSeconds(120);
    jobs.superviseControlBlocks();
    EXPECT_TRUE(queued.empty());
    // 121 seconds passes the started wait of 120, so job 5 is freed and reported with PRINT.
    clock.advanceSeconds(1);
    jobs.superviseControlBlocks();
    EXPECT_EQ(queued,
              (std::vector<std::string>{
                  "WRITELOGX IN    --- ControlBlock with ztpsStarted after 120 seconds found: 1 0000000005 1",
                  "PRINT     0000000005"}));
    // Now 301 seconds have passed since job 6's start, past the accepted wait of 300.
    clock.advanceSeconds(180);
    jobs.superviseControlBlocks();
    EXPECT_EQ(queued.size(), 4u);
    EXPECT_EQ(queued[2],
              "WRITELOGX IN    --- ControlBlock with ztpsAccepted after 300 seconds found: 2 0000000006 2");
    EXPECT_EQ(jobs.blocks().usedCount(), 0);
}

TEST_F(PrintJobsFixture, RetryDelaysGrowWithTheErrorCount) {
    struct Case {
        const char* type;
        int errorCount;
        int delay;
    };
    // PCL errors wait 6 seconds at 2 errors and 30 at 12. The ETK errors here wait 3 seconds at 3
    // errors and 10 at 10.
    for (const Case c : {Case{"PCL", 2, 6}, Case{"PCL", 12, 30}, Case{"ETK", 3, 3}, Case{"ETK", 10, 10}}) {
        // Block 1 is reused for each case and put straight into error. errorTime starts from now
        // each time, so the clock carried over from earlier cases does not matter.
        auto& b = jobs.blocks()[1];
        b.state = ztpsError;
        b.jobType = c.type;
        b.errorCount = c.errorCount;
        b.errorTime = jobs.now();
        clock.advanceSeconds(c.delay - 1);
        jobs.superviseControlBlocks();
        EXPECT_EQ(b.state, ztpsError) << c.type << c.errorCount;
        clock.advanceSeconds(1);
        jobs.superviseControlBlocks();
        // Once the delay is reached the block is ready again and its errorTime is reset to 0.
        EXPECT_EQ(b.state, ztpsReadyForPrint) << c.type << c.errorCount;
        EXPECT_EQ(b.errorTime, 0);
    }
}

TEST_F(PrintJobsFixture, ReadyJobsAreChosenBySmallestOrder) {
    pushWhole(pageJob(300, 1), {" a"});
    pushWhole(pageJob(200, 2), {" b"});
    push(sim::labelMessage(SimLabelJob{SimLabelJob::Variant::Normal, 400, "Z", 0, "", "", "", "^XA^XZ"}));
    // Each type is searched on its own. ETK finds the only label, and PCL finds order 200 before
    // 300 even though 300 came first.
    EXPECT_EQ(jobs.blocks().findReadyControlBlock("ETK"), slotOf(400));
    EXPECT_EQ(jobs.blocks().findReadyControlBlock("PCL"), slotOf(200));
}

} // namespace
} // namespace rr::print::test
