/*
 * Runs a PrintClient inside the feature harness with a fake printer backend and picture source. It
 * feeds server frames into the harness queue and checks what reaches the host's outgoing table and
 * the sender. The worker is not threaded, so it only works when a test calls runOnce, and its
 * sleeps advance the fake clock instead of waiting.
 */
#include <gtest/gtest.h>

#include "FakePrinterBackend.h"
#include "PrintJobPayloads.h"
#include "PrintJobsFixture.h"
#include "print/PrintClient.h"
#include "support/FeatureHarness.h"

namespace rr::print::test {
namespace {

// The print client through the feature seam: the worker reads the harness's queue, its reports
// reach the host's outgoing-message table, the server's waits and the login's client number reach
// the worker.
class PrintClientTest : public ::testing::Test {
protected:
    PrintClientTest() {
        auto backend = std::make_unique<FakePrinterBackend>();
        backend->names = {"LASER1", "ZEBRA"};
        // Kept before the backend moves into the client, so tests can read the recorded documents.
        printers = backend.get();
        client = &h.add(std::make_unique<PrintClient>(
            h.context(), PrintClient::Links{h.queue, h.host}, [this] { return clientNumber; },
            std::move(backend), std::make_unique<FakePictureSource>()));
        client->setThreaded(false);
        client->setSleep([this](int ms) { h.clock.advance(std::chrono::milliseconds(ms)); });
    }
    void push(const std::string& text) {
        const std::string f = serverFrame(text);
        // The key is the ten characters after the six-digit length and the three-digit code, which
        // is the command word padded to ten characters.
        h.queue.addMessage(f.data(), f.size(), 99, f.substr(9, 10));
    }

    rr::test::FeatureHarness h;
    std::string clientNumber = "042";
    FakePrinterBackend* printers = nullptr;
    PrintClient* client = nullptr;
};

TEST_F(PrintClientTest, JobsArePrintedAndReportedThroughTheOutgoingTable) {
    h.start();
    ASSERT_NE(client->worker(), nullptr);
    // "fake" is the backend's description().
    EXPECT_EQ(h.host.statusLines.back(), "print worker started, printers: fake");
    std::vector<std::vector<ControlBlockView>> seen;
    client->setObserver([&](const std::vector<ControlBlockView>& b) { seen.push_back(b); });
    push(sim::labelMessage(
        sim::SimLabelJob{sim::SimLabelJob::Variant::Normal, 5, "ZEBRA", 1, "", "", "", "^XA^XZ"}));
    client->worker()->runOnce();
    // The label's order 5 comes back as PRTPCLOK followed by 2 and the order padded to ten digits.
    EXPECT_EQ(h.host.outMessages(), std::vector<std::string>{"PRTPCLOK  20000000005"});
    ASSERT_EQ(printers->raws.size(), 1u);
    // The panel saw the job and then an empty table.
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen.back().empty());
}

TEST_F(PrintClientTest, ClientNumberOfTheLoginAndTheServersWaitsReachTheWorker) {
    h.values.apply(
        net::SetValueMessage{net::SetValueMessage::Kind::Single, {}, {}, "WAITPRTQUA", "0000000010"});
    h.start();
    h.loggedIn();
    sim::SimPageJob j;
    j.order = 9;
    j.jobNumber = 1;
    j.printer = "LASER1";
    j.backgroundKind = 'Y';
    j.image1 = sim::SimImageBlock{"LOGO", "20240101120000", 10};
    push(sim::pageStartMessage(j));
    client->worker()->runOnce();
    EXPECT_EQ(h.sender.sent.front(), "GETIMAGE  0000000000042LOGO            png     ");
    // After the ten seconds set through WAITPRTQUA, the job that is still waiting after its start
    // is given up and reported with PRINT and its order.
    h.clock.advanceSeconds(11);
    client->worker()->runOnce();
    EXPECT_EQ(h.host.outMessages().back(), "PRINT     0000000009");
}

} // namespace
} // namespace rr::print::test
