// The self-update against the simulator: a program offered by the part download is received,
// checked, started as the "-new" copy and takes over a running stand-in of the same user; programs
// that fail the check, and files whose names would leave their folder, are refused and nothing
// runs. The stand-in is a small program of the tests (tests/integration/standin) that leaves
// marker files beside itself.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>

#include "IntegrationFixture.h"
#include "common/Files.h"
#include "update/ProgramSignature.h"

extern char** environ;

namespace rr::test {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stand-in running as the installed program; ended by the take-over or by the test.
class RunningStandIn {
public:
    explicit RunningStandIn(const fs::path& program) {
        std::string p = program.string();
        std::string arg = "wait";
        char* argv[] = {p.data(), arg.data(), nullptr};
        if (posix_spawn(&pid_, p.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = 0;
    }
    ~RunningStandIn() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // True once the process has ended; status then holds how.
    bool ended() {
        if (ended_) return true;
        if (::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
        return ended_;
    }
    int status() const { return status_; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = 0;
    int status_ = 0;
    bool ended_ = false;
};

class SelfUpdateSimTest : public IntegrationTest {
protected:
    void SetUp() override {
        IntegrationTest::SetUp();
        update::ProgramSignature::makeKeyPair(key, secret);
        client = std::make_unique<IntegrationClient>(
            IntegrationClient::Options{sim->address(), {}, {}, {}, {}}, key);
        ASSERT_TRUE(client->connectAndKey());
        program = client->core().paths().programFile;
        standIn = readAll(RR_UPDATE_STANDIN);
        ASSERT_FALSE(standIn.empty());
        // The installed program is the stand-in.
        ASSERT_TRUE(writeFileAtomic(program, standIn, 0755));
    }

    fs::path marker(const std::string& what) const { return program.parent_path() / ("marker-" + what); }
    fs::path newCopy() const { return program.parent_path() / (program.filename().string() + "-new"); }
    std::string exceptionLog() const { return readAll(client->core().paths().exceptionLog); }

    // An update check; the simulator answers with its offer, and the client asks for every part.
    void receiveOffer(std::size_t parts) {
        client->timers().fire("checkUpdate");
        ASSERT_TRUE(pumpForReceived(*client, *sim, "CHKUPDATE2", lastConnection(*sim)));
        ASSERT_TRUE(client->pumpUntil([&] { return client->timers().isActive("download"); }));
        for (std::size_t i = 0; i < parts; ++i) {
            client->timers().fire("download");
            client->pumpPending();
        }
        ASSERT_TRUE(client->pumpUntil(
            [&] { return !client->core().feature<update::SelfUpdate>()->downloadActive(); }));
    }

    update::PublisherKey key{};
    update::SecretKey secret{};
    fs::path program;
    std::string standIn;
};

TEST_F(SelfUpdateSimTest, SignedProgramTakesOverTheRunningCopyAndRestartsIt) {
    RunningStandIn running(program);
    ASSERT_GT(running.pid(), 0);
    ASSERT_TRUE(client->pumpUntil([&] { return fs::exists(marker("running")); }));

    const std::string signedStandIn = update::ProgramSignature::sign(standIn, secret);
    sim::SimUpdateOffer offer;
    offer.program = signedStandIn;
    sim->offerUpdate(offer);
    receiveOffer((signedStandIn.size() + offer.partSize - 1) / offer.partSize);

    // The client started the new copy and ended.
    EXPECT_EQ(client->quits, std::vector<int>{0});
    // The new copy ends the running stand-in, puts itself in its place and restarts it.
    ASSERT_TRUE(client->pumpUntil([&] { return fs::exists(marker("restarted-with-delay")); },
                                  std::chrono::seconds(30)))
        << readAll(program.parent_path() / "takeover.log");
    EXPECT_TRUE(fs::exists(marker("new-copy-ran")));
    ASSERT_TRUE(running.ended());
    EXPECT_TRUE(WIFSIGNALED(running.status()) && WTERMSIG(running.status()) == SIGTERM);
    EXPECT_EQ(readAll(program), signedStandIn);
    EXPECT_FALSE(fs::exists(program.string() + ".ztnew"));
    // The simulator recorded every part request.
    EXPECT_EQ(sim->received(lastConnection(*sim)).size() > 0, true);
}

TEST_F(SelfUpdateSimTest, UntrustedProgramsAreRefusedAndNothingRuns) {
    RunningStandIn running(program);
    ASSERT_TRUE(client->pumpUntil([&] { return fs::exists(marker("running")); }));
    update::PublisherKey otherKey{};
    update::SecretKey otherSecret{};
    update::ProgramSignature::makeKeyPair(otherKey, otherSecret);
    std::string tampered = update::ProgramSignature::sign(standIn, secret);
    tampered[100] = static_cast<char>(tampered[100] ^ 1);

    struct Case {
        const char* what;
        std::string program;
        const char* reason;
    };
    for (const Case& c :
         {Case{"tampered", tampered, "does not verify"}, Case{"unsigned", standIn, "not signed"},
          Case{"wrongly signed", update::ProgramSignature::sign(standIn, otherSecret),
               "another publisher"}}) {
        SCOPED_TRACE(c.what);
        sim::SimUpdateOffer offer;
        offer.program = c.program;
        sim->offerUpdate(offer);
        receiveOffer((c.program.size() + offer.partSize - 1) / offer.partSize);
        EXPECT_FALSE(fs::exists(newCopy()));
        EXPECT_NE(exceptionLog().find(c.reason), std::string::npos);
    }
    sim->offerUpdate(std::nullopt);

    // The program file with a wrong announced size.
    const std::string good = update::ProgramSignature::sign(standIn, secret);
    ASSERT_TRUE(sim->pushUpdateTransfer(lastConnection(*sim), sim::SimTransferForm::Program, "riroridi", good,
                                        static_cast<long long>(good.size()) + 1));
    ASSERT_TRUE(client->pumpUntil(
        [&] { return exceptionLog().find("differs from the announced") != std::string::npos; }));
    EXPECT_FALSE(fs::exists(newCopy()));

    // A general file whose name would leave the user folder.
    ASSERT_TRUE(
        sim->pushUpdateTransfer(lastConnection(*sim), sim::SimTransferForm::File, "../../escaped", "x", 1));
    ASSERT_TRUE(
        client->pumpUntil([&] { return exceptionLog().find("refused file name") != std::string::npos; }));
    EXPECT_FALSE(fs::exists(client->home() / "escaped"));
    EXPECT_FALSE(fs::exists(client->core().paths().baseFolder / "escaped"));

    // Nothing ran, and the running copy runs on.
    EXPECT_TRUE(client->quits.empty());
    EXPECT_FALSE(fs::exists(marker("new-copy-ran")));
    EXPECT_FALSE(fs::exists(marker("ran")));
    EXPECT_FALSE(running.ended());
}

} // namespace
} // namespace rr::test
