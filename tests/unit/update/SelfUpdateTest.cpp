/*
 * Drives SelfUpdate through its server frames and timers: update checks and NOUPDATE replies, the
 * part download announced by CHKUPDATE2 and fetched one GETSWPART per timer tick, the S/N/E
 * transfers of GETPROGRAM, GETFILE and GETUPDATE, and the hand-over to the update program. Each
 * test builds one SelfUpdate with make(). Its launcher records every start in launches and runs it
 * only when runPrograms is set, and its folderWritable answer comes from writable. Programs are
 * signed by TestPublisher, and the tests check which files land where, what is started, what is
 * logged and when the host is asked to end the process.
 */
#include "update/SelfUpdate.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/Files.h"
#include "support/FeatureHarness.h"
#include "support/WireFrames.h"
#include "unit/update/UpdateTestPrograms.h"

namespace rr::test {
namespace {

namespace fs = std::filesystem;
using update::SelfUpdate;

// Records every progress report and whether the bar is showing, so a test can read the last
// done/total pair and see that the view is hidden at the end.
class RecordingProgress final : public update::UpdateView {
public:
    void showProgress(long long done, long long total) override {
        shown.emplace_back(done, total);
        visible = true;
    }
    void hideProgress() override { visible = false; }
    std::vector<std::pair<long long, long long>> shown;
    bool visible = false;
};

// A CHKUPDATE2 reply that announces a download: Y and V1 with padding, then the interval, file id
// and part count in five digits each, then each part number in five digits. A reply starting with
// N instead of Y is the one that does nothing.
std::string announcement(int interval, int fileId, const std::vector<int>& parts) {
    std::string t = "YV1        " + zeroPad(interval, 5) + zeroPad(fileId, 5) +
                    zeroPad(static_cast<std::int64_t>(parts.size()), 5);
    for (int p : parts)
        t += zeroPad(p, 5);
    return serverFrame(99, cmd("CHKUPDATE2", t));
}

// A GETSWPART reply: the file id, part number and byte count in five digits each, followed by the
// bytes themselves.
std::string part(int fileId, int nr, std::string_view bytes) {
    return serverFrame(99, cmd("GETSWPART", zeroPad(fileId, 5) + zeroPad(nr, 5) +
                                                zeroPad(static_cast<std::int64_t>(bytes.size()), 5) +
                                                std::string(bytes)));
}

// "S" + size (8) + name for GETPROGRAM and GETFILE; the installation file has 10 more positions.
std::string transferStart(std::string_view word, long long size, std::string_view name) {
    const std::string pad = word == "GETUPDATE" ? std::string(10, ' ') : std::string();
    return serverFrame(99, cmd(word, "S" + pad + zeroPad(size, 8) + std::string(name)));
}
// An N frame carries the next piece, and pieces are joined in the order they arrive.
std::string transferPiece(std::string_view word, std::string_view bytes) {
    const std::string pad = word == "GETUPDATE" ? std::string(10, ' ') : std::string();
    return serverFrame(99, cmd(word, "N" + pad + std::string(bytes)));
}
// E ends the transfer; the file is written then and, for programs, checked and possibly started.
std::string transferEnd(std::string_view word) {
    return serverFrame(99, cmd(word, "E"));
}

// Reads the whole file in binary so that a signed program can be compared byte for byte.
std::string readAll(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// True when any log line contains the text, so tests match on a phrase of the reason rather than
// on the whole line.
bool logged(const FakeHost& host, std::string_view text) {
    for (const auto& l : host.logged)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

class SelfUpdateTest : public ::testing::Test {
protected:
    FeatureHarness h;
    TestPublisher publisher;
    RecordingProgress progressView;
    std::vector<std::vector<std::string>> launches;
    bool runPrograms = false; // start what is launched for real (and wait for its end)
    // The answer folderWritable gives for every folder; false makes the program folder count as
    // read-only.
    bool writable = true;
    // Set by make() and null until then.
    SelfUpdate* u = nullptr;

    // A sibling of the program folder, where update programs are written.
    fs::path base() const { return h.folders.programFolder.parent_path() / "base"; }
    // Where a received and verified main program is written before it is started.
    fs::path newCopy() const { return h.folders.programFolder / "riroridi-new"; }

    // Builds the SelfUpdate with the harness folders. key verifies signatures, and nullopt gives a
    // build without a key. wait does nothing, so no test sleeps, and process id 4242 comes back as
    // handle= in the hand-over.
    SelfUpdate& make(std::optional<update::PublisherKey> key) {
        fs::create_directories(base());
        SelfUpdate::Config c;
        c.publisherKey = key;
        c.baseFolder = base();
        c.programFile = h.folders.programFolder / "riroridi";
        c.tempProgramCopy = h.folders.tempFolder / "riroridi";
        c.launcher = [this](const fs::path& p, const std::vector<std::string>& args) {
            std::vector<std::string> call{p.string()};
            call.insert(call.end(), args.begin(), args.end());
            launches.push_back(call);
            return runPrograms ? runToEnd(p, args) : true;
        };
        c.wait = [](int) {};
        c.folderWritable = [this](const fs::path&) { return writable; };
        c.processId = 4242;
        u = &h.add(std::make_unique<SelfUpdate>(h.context(), h.host, std::move(c)));
        u->setView(&progressView);
        return *u;
    }
    // Uses the test publisher's key, so programs it signs verify.
    SelfUpdate& make() { return make(publisher.publicKey); }

    // The whole part download of `program` in parts of `size` bytes.
    void partDownload(std::string_view program, std::size_t size = 500) {
        // Part numbers run from 1 to the size divided by the part size, rounded up; for example a
        // 1200-byte program in 500-byte parts gives 1, 2 and 3.
        std::vector<int> numbers;
        for (std::size_t at = 0, nr = 1; at < program.size(); at += size, ++nr)
            numbers.push_back(static_cast<int>(nr));
        h.feed(announcement(300, 17, numbers));
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            // Each tick asks for one part, and that part is fed right after the request.
            h.timers.fire("download");
            h.feed(part(17, numbers[i], program.substr(i * size, size)));
        }
    }
    // Sends the start, the program in pieces of size bytes, and the end. announced may differ from
    // the real size so the size check can be tested.
    void programTransfer(std::string_view word, std::string_view name, std::string_view program,
                         long long announced, std::size_t size = 700) {
        h.feed(transferStart(word, announced, name));
        for (std::size_t at = 0; at < program.size(); at += size)
            h.feed(transferPiece(word, program.substr(at, size)));
        h.feed(transferEnd(word));
    }
};

// checkUpdate sends the request, stamps the check time, and asks the host to check again between 3
// 600 000 and 10 800 000 ms later. It also deletes the .ztold and .ztnew leftovers.
TEST_F(SelfUpdateTest, UpdateCheckAsksReschedulesAndRemovesLeftOvers) {
    make();
    writeFileAtomic(h.folders.programFolder / "riroridi.ztold", "x");
    writeFileAtomic(h.folders.programFolder / "riroridi.ztnew", "x");
    u->checkUpdate();
    EXPECT_EQ(h.sender.sent, std::vector<std::string>{"CHKUPDATE2V1        "});
    EXPECT_EQ(u->lastUpdateCheck(), h.clock.now());
    ASSERT_EQ(h.host.updateChecks.size(), 1u);
    EXPECT_GE(h.host.updateChecks[0], 3600000);
    EXPECT_LE(h.host.updateChecks[0], 10800000);
    EXPECT_FALSE(fs::exists(h.folders.programFolder / "riroridi.ztold"));
    EXPECT_FALSE(fs::exists(h.folders.programFolder / "riroridi.ztnew"));
}

TEST_F(SelfUpdateTest, NoUpdateTwiceWithinAnHourTakesTheVersionOnlyOnce) {
    make();
    h.feed(serverFrame(99, cmd("NOUPDATE", "2.0.0.1      XXXXXXXXXXXXX")));
    EXPECT_EQ(u->updateProgramVersion(), "2.0.0.1");
    h.clock.advanceSeconds(600);
    h.feed(serverFrame(99, cmd("NOUPDATE", "2.0.0.2      XXXXXXXXXXXXX")));
    EXPECT_EQ(u->updateProgramVersion(), "2.0.0.1");
    EXPECT_EQ(h.host.updateChecks.size(), 2u); // rescheduled both times
    EXPECT_EQ(u->lastUpdateCheck(), h.clock.now());
    h.clock.advanceSeconds(3001);
    h.feed(serverFrame(99, cmd("NOUPDATE", "2.0.0.3      XXXXXXXXXXXXX")));
    EXPECT_EQ(u->updateProgramVersion(), "2.0.0.3");
}

// A reply starting with N starts no timer and sends nothing.
TEST_F(SelfUpdateTest, AnnouncementWithNDoesNothing) {
    make();
    h.feed(serverFrame(99, cmd("CHKUPDATE2", "NV1        003000001700001000001")));
    h.timers.advance(std::chrono::seconds(10));
    EXPECT_TRUE(h.sender.sent.empty());
    EXPECT_FALSE(u->downloadActive());
    EXPECT_FALSE(h.timers.isActive("download"));
}

// The timer runs at the announced interval, and each fire asks for the next part until all four
// have been asked for. Only the last part leads to writing, checking and starting newCopy, after
// which the host is told once to end and the progress view is hidden.
TEST_F(SelfUpdateTest, PartDownloadWritesVerifiesStartsTheNewCopyAndEnds) {
    make();
    const std::string program = publisher.sign(markerScript());
    std::vector<int> numbers{1, 2, 3, 4};
    h.feed(announcement(300, 17, numbers));
    EXPECT_TRUE(h.timers.isActive("download"));
    EXPECT_EQ(h.timers.interval("download"), 300);
    for (int i = 0; i < 4; ++i)
        h.timers.fire("download");
    EXPECT_EQ(h.sender.sent, (std::vector<std::string>{"GETSWPART 0001700001", "GETSWPART 0001700002",
                                                       "GETSWPART 0001700003", "GETSWPART 0001700004"}));
    EXPECT_FALSE(h.timers.isActive("download"));
    // Rounds up so that three parts of this size never run past the program; the fourth part takes
    // whatever remains.
    const std::size_t size = (program.size() + 3) / 4;
    for (int i = 0; i < 3; ++i)
        h.feed(part(17, numbers[static_cast<std::size_t>(i)],
                    std::string_view(program).substr(static_cast<std::size_t>(i) * size, size)));
    // Progress counts parts, so it reads 3 of 4 once three have arrived.
    EXPECT_EQ(progressView.shown.back(), (std::pair<long long, long long>{3, 4}));
    EXPECT_TRUE(launches.empty());
    runPrograms = true;
    h.feed(part(17, 4, std::string_view(program).substr(3 * size)));
    EXPECT_EQ(readAll(newCopy()), program);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0], std::vector<std::string>{newCopy().string()});
    EXPECT_TRUE(fs::exists(markerOf(newCopy())));
    EXPECT_EQ(h.host.terminations, 1);
    EXPECT_FALSE(progressView.visible);
    EXPECT_FALSE(u->downloadActive());
}

// A program that fails the check never runs: the file is deleted and the log says why.
TEST_F(SelfUpdateTest, UntrustedProgramsNeverRun) {
    TestPublisher stranger;
    const std::string good = publisher.sign(markerScript());
    std::string tampered = good;
    // Changes one byte inside the signed file.
    tampered[20] = 'X';
    struct Case {
        const char* what;
        std::string program;
        long long announcedExtra; // announced size minus the real size
        const char* reason;
    };
    const std::vector<Case> cases{
        {"tampered", tampered, 0, "does not verify"},
        {"unsigned", markerScript(), 0, "not signed"},
        {"wrongly signed", stranger.sign(markerScript()), 0, "another publisher"},
        {"wrong size", good, 1, "differs from the announced"},
    };
    make();
    runPrograms = true;
    // Each case goes through GETPROGRAM under the main program's name, which would otherwise be
    // written as newCopy and started.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        h.host.logged.clear();
        programTransfer("GETPROGRAM", "riroridi", c.program,
                        static_cast<long long>(c.program.size()) + c.announcedExtra);
        EXPECT_TRUE(launches.empty());
        EXPECT_FALSE(fs::exists(newCopy()));
        EXPECT_FALSE(fs::exists(markerOf(newCopy())));
        EXPECT_TRUE(logged(h.host, c.reason)) << (h.host.logged.empty() ? "" : h.host.logged.back());
    }
    // The same through the part download and the installation file.
    h.host.logged.clear();
    // A tampered file that arrives by the part download is not kept as newCopy either, and the
    // process is not ended.
    partDownload(tampered);
    EXPECT_TRUE(launches.empty());
    EXPECT_FALSE(fs::exists(newCopy()));
    EXPECT_EQ(h.host.terminations, 0);
    EXPECT_TRUE(logged(h.host, "does not verify"));
    // An unsigned installation file is kept neither as newCopy nor under its own name.
    programTransfer("GETUPDATE", "setup/riroridi-setup", markerScript(),
                    static_cast<long long>(markerScript().size()));
    EXPECT_TRUE(launches.empty());
    EXPECT_FALSE(fs::exists(newCopy()));
    EXPECT_FALSE(fs::exists(h.folders.programFolder / "riroridi-setup"));
}

// Without a publisher key nothing can be verified, so even a correctly signed program is refused
// and the reason is logged.
TEST_F(SelfUpdateTest, ABuildWithoutKeyStartsNothing) {
    make(std::nullopt);
    runPrograms = true;
    const std::string good = publisher.sign(markerScript());
    programTransfer("GETPROGRAM", "riroridi", good, static_cast<long long>(good.size()));
    EXPECT_TRUE(launches.empty());
    EXPECT_FALSE(fs::exists(newCopy()));
    EXPECT_TRUE(logged(h.host, "no publisher key"));
}

TEST_F(SelfUpdateTest, ProgramFileOfTheRightSizeAndSignatureIsStarted) {
    make();
    const std::string good = publisher.sign(markerScript());
    programTransfer("GETPROGRAM", "riroridi", good, static_cast<long long>(good.size()));
    EXPECT_EQ(readAll(newCopy()), good);
    EXPECT_EQ(launches, std::vector<std::vector<std::string>>{{newCopy().string()}});
    // After the copy is started, the next update check is set 90 000 ms away.
    EXPECT_EQ(h.host.updateChecks, std::vector<int>{90000});
}

// roViravIzavaz is written into the base folder exactly as received and is never launched.
TEST_F(SelfUpdateTest, UpdateProgramGoesIntoTheBaseFolderAndIsNotStarted) {
    make();
    const std::string good = publisher.sign(markerScript());
    programTransfer("GETPROGRAM", "roViravIzavaz", good, static_cast<long long>(good.size()));
    EXPECT_EQ(readAll(base() / "roViravIzavaz"), good);
    EXPECT_TRUE(launches.empty());
    EXPECT_FALSE(fs::exists(newCopy()));
}

TEST_F(SelfUpdateTest, SmallProgramIsWrittenButNotStarted) {
    make();
    const std::string small = publisher.sign("#!/bin/sh\nexit 0\n");
    // This signed program fits in 1000 bytes, and a program that small is written but not
    // launched.
    ASSERT_LE(small.size(), 1000u);
    programTransfer("GETPROGRAM", "riroridi", small, static_cast<long long>(small.size()));
    EXPECT_EQ(readAll(newCopy()), small);
    EXPECT_TRUE(launches.empty());
}

// The second transfer's file holds only its own two pieces and none of the first transfer's three.
TEST_F(SelfUpdateTest, SecondTransferWithFewerPiecesWritesExactlyItsOwn) {
    make();
    h.feed(transferStart("GETFILE", 30, "notes.txt"));
    for (const char* p : {"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc"})
        h.feed(transferPiece("GETFILE", p));
    h.feed(transferEnd("GETFILE"));
    programTransfer("GETFILE", "notes.txt", "xxxxxyyyyy", 10, 5);
    EXPECT_EQ(readAll(h.folders.userFolder / "notes.txt"), "xxxxxyyyyy");
    // An unfinished transfer's pieces are dropped by the next start.
    h.feed(transferStart("GETFILE", 30, "other.txt"));
    h.feed(transferPiece("GETFILE", "old"));
    programTransfer("GETFILE", "other.txt", "new", 3);
    EXPECT_EQ(readAll(h.folders.userFolder / "other.txt"), "new");
    EXPECT_TRUE(launches.empty()); // a general file is never started
}

TEST_F(SelfUpdateTest, ServerFileNamesNeverLeaveTheirFolder) {
    make();
    const std::string good = publisher.sign(markerScript());
    const std::vector<std::pair<std::string, std::string>> cases{
        {"GETFILE", "../escaped"},
        {"GETFILE", "/tmp/escaped"},
        {"GETFILE", "a/../../escaped"},
        {"GETPROGRAM", "roViravIzavaz/../../escaped"},
        {"GETUPDATE", ".."},
        {"GETFILE", std::string("bad\x01name")},
    };
    // For all three words, names that climb out with .., absolute names, .. alone, and names with
    // a control byte are refused and logged.
    for (const auto& [word, name] : cases) {
        SCOPED_TRACE(word + " " + name);
        h.host.logged.clear();
        programTransfer(word, name, good, static_cast<long long>(good.size()));
        EXPECT_TRUE(logged(h.host, "refused file name"))
            << (h.host.logged.empty() ? "" : h.host.logged.back());
    }
    // Neither the parent of the user folder nor the folder two levels above the program folder
    // received a file.
    EXPECT_FALSE(fs::exists(h.folders.userFolder.parent_path() / "escaped"));
    EXPECT_FALSE(fs::exists(h.folders.programFolder.parent_path().parent_path() / "escaped"));
    EXPECT_TRUE(launches.empty());
}

TEST_F(SelfUpdateTest, InstallationFileBecomesTheNewCopy) {
    make();
    const std::string good = publisher.sign(markerScript());
    // Only the file-name part of the server's name is used.
    programTransfer("GETUPDATE", "C:\\setup\\riroridi-setup", good, static_cast<long long>(good.size()));
    // The installation file is written as newCopy and launched like a program.
    EXPECT_EQ(readAll(newCopy()), good);
    EXPECT_FALSE(fs::exists(h.folders.programFolder / "riroridi-setup"));
    EXPECT_EQ(launches, std::vector<std::vector<std::string>>{{newCopy().string()}});
}

TEST_F(SelfUpdateTest, LimitsAbandonTransfersAndReleaseThem) {
    make();
    // More parts than the table holds.
    std::vector<int> many(10001, 1);
    h.feed(announcement(300, 1, many));
    EXPECT_FALSE(u->downloadActive());
    EXPECT_TRUE(logged(h.host, "10001 parts announced"));
    // Parts that overflow the part buffer (one part: 16 000 + 65 536 bytes).
    h.feed(announcement(300, 1, {1, 2}));
    // The two 60 000-byte parts make 120 000 bytes, more than the 16 000 + 65 536 = 81 536 the
    // buffer holds.
    h.feed(part(1, 1, std::string(60000, 'a')));
    h.feed(part(1, 1, std::string(60000, 'a')));
    EXPECT_FALSE(u->downloadActive());
    EXPECT_TRUE(logged(h.host, "overflow the part buffer"));
    // An announced size that is not a number is refused before anything is received (eight
    // digits never reach the bound of 512 MB).
    h.feed(serverFrame(99, cmd("GETPROGRAM", "S0000x000riroridi")));
    EXPECT_FALSE(u->downloadActive());
    EXPECT_TRUE(logged(h.host, "announced size"));
    // A piece beyond the 10 000th.
    h.feed(transferStart("GETFILE", 20000, "many.txt"));
    // This feeds 10 001 one-byte pieces, one more than the 10 000 allowed.
    for (int i = 0; i < 10001; ++i)
        h.feed(transferPiece("GETFILE", "x"));
    EXPECT_FALSE(u->downloadActive());
    EXPECT_TRUE(logged(h.host, "transfer abandoned"));
    // The end of an abandoned transfer writes nothing.
    h.feed(transferEnd("GETFILE"));
    EXPECT_FALSE(fs::exists(h.folders.userFolder / "many.txt"));
}

// While a download runs, a new announcement is ignored; once 60 001 s have passed, the old
// download counts as stale and the new one takes its place.
TEST_F(SelfUpdateTest, StaleDownloadGivesWayToANewAnnouncement) {
    make();
    h.feed(announcement(300, 1, {1, 2}));
    h.feed(announcement(300, 2, {5}));
    h.timers.fire("download");
    EXPECT_EQ(h.sender.sent.back(), "GETSWPART 0000100001"); // the first download goes on
    h.clock.advanceSeconds(60001);
    h.feed(announcement(300, 2, {5}));
    h.timers.fire("download");
    EXPECT_EQ(h.sender.sent.back(), "GETSWPART 0000200005");
}

// With the program folder read-only, the announcement is refused and exactly one WRITELOG reports
// it to the server. After that, checkUpdate sends nothing at all.
TEST_F(SelfUpdateTest, ReadOnlyProgramFolderStopsAsking) {
    writable = false;
    make();
    h.feed(announcement(300, 1, {1}));
    EXPECT_FALSE(u->downloadActive());
    EXPECT_FALSE(h.timers.isActive("download"));
    ASSERT_EQ(h.sender.startingWith("WRITELOG  ").size(), 1u);
    EXPECT_NE(h.sender.sent.back().find("updated by its package"), std::string::npos);
    EXPECT_TRUE(logged(h.host, "updated by its package"));
    h.sender.clear();
    u->checkUpdate();
    EXPECT_TRUE(h.sender.sent.empty());
}

// updateClient compares the temp copy's size with the size announced by the last transfer; being 4
// bytes apart still counts as a match.
TEST_F(SelfUpdateTest, HandOverWithinFourBytesStartsTheUpdateProgram) {
    make();
    const std::string copy = publisher.sign(markerScript());
    const std::string updater = publisher.sign(markerScript() + "# updater\n");
    writeFileAtomic(h.folders.tempFolder / "riroridi", copy, 0755);
    // The update program in the base folder is signed as well, because it is verified before it is
    // started.
    writeFileAtomic(base() / "roViravIzavaz", updater, 0755);
    // The announced size of the last transfer: a general file of the copy's size + 4.
    programTransfer("GETFILE", "announce.txt", std::string(copy.size() + 4, 'x'),
                    static_cast<long long>(copy.size() + 4));
    EXPECT_TRUE(u->updateClient());
    ASSERT_EQ(launches.size(), 1u);
    // Both paths are passed as hex, together with the config's process id and version 2.
    EXPECT_EQ(launches[0],
              (std::vector<std::string>{(base() / "roViravIzavaz").string(), "action=UPDATE",
                                        "pgmhex=" + toHex((h.folders.programFolder / "riroridi").string()),
                                        "newpgmhex=" + toHex((h.folders.tempFolder / "riroridi").string()),
                                        "handle=4242", "version=2"}));
    EXPECT_EQ(h.host.terminations, 1);
}

TEST_F(SelfUpdateTest, HandOverWithFiveBytesDifferenceDoesNot) {
    make();
    const std::string copy = publisher.sign(markerScript());
    writeFileAtomic(h.folders.tempFolder / "riroridi", copy, 0755);
    writeFileAtomic(base() / "roViravIzavaz", publisher.sign(markerScript()), 0755);
    // Being 5 bytes smaller is outside the allowed difference, so nothing is started and the
    // process goes on.
    programTransfer("GETFILE", "announce.txt", std::string(copy.size() - 5, 'x'),
                    static_cast<long long>(copy.size() - 5));
    EXPECT_FALSE(u->updateClient());
    EXPECT_TRUE(launches.empty());
    EXPECT_EQ(h.host.terminations, 0);
}

TEST_F(SelfUpdateTest, HandOverRefusesAnUnsignedUpdateProgram) {
    make();
    const std::string copy = publisher.sign(markerScript());
    writeFileAtomic(h.folders.tempFolder / "riroridi", copy, 0755);
    writeFileAtomic(base() / "roViravIzavaz", markerScript(), 0755);
    programTransfer("GETFILE", "announce.txt", std::string(copy.size(), 'x'),
                    static_cast<long long>(copy.size()));
    // Even with equal sizes, an unsigned update program is refused, deleted and the reason logged.
    EXPECT_FALSE(u->updateClient());
    EXPECT_TRUE(launches.empty());
    EXPECT_FALSE(fs::exists(base() / "roViravIzavaz"));
    EXPECT_TRUE(logged(h.host, "not signed"));
}

TEST_F(SelfUpdateTest, UpdateCommandAsksForTheMissingUpdateProgram) {
    make();
    net::AliveMessage alive;
    alive.serverVersion = "03.01.00.0001";
    // With this server version, UPDATE takes the hand-over path. Each try that finds no update
    // program asks for it with GETUPDPROG and sets the next check 60 000 ms away.
    h.values.apply(alive);
    h.feed(serverFrame(99, cmd("UPDATE")));
    // Both tries find nothing: the update program is asked for and the check comes back in 60 s.
    EXPECT_EQ(h.sender.sent, (std::vector<std::string>{"GETUPDPROG", "GETUPDPROG"}));
    EXPECT_EQ(h.host.updateChecks, (std::vector<int>{60000, 60000}));
    // A server of another version gets an update check instead.
    h.sender.clear();
    // With a server of a different version, UPDATE becomes an ordinary update check.
    alive.serverVersion = "02.09.00.0001";
    h.values.apply(alive);
    h.feed(serverFrame(99, cmd("UPDATE")));
    EXPECT_EQ(h.sender.sent, std::vector<std::string>{"CHKUPDATE2V1        "});
}

} // namespace
} // namespace rr::test
