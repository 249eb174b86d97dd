// A server that sends every job it has no confirmation for again after a reconnect. The
// confirmation of a job printed before the loss waits in the outgoing-message table until the new
// connection is up, so the job comes again first; another job has taken its control block by then.
// The job is confirmed again and not printed a second time.
#include <filesystem>
#include <string>

#include "IntegrationFixture.h"
#include "SimPrintJobs.h"
#include "support/TempFolder.h"

namespace rr::test {
namespace {

sim::SimPrintJob label(std::uint64_t order) {
    sim::SimPrintJob job;
    job.name = "label " + std::to_string(order);
    job.kind = sim::SimPrintJob::Kind::Label;
    job.label = sim::SimLabelJob{sim::SimLabelJob::Variant::Normal, order, "ZEBRA", 1, "", "", "", "^XA^XZ"};
    return job;
}

std::size_t printedFiles(const std::filesystem::path& folder) {
    std::size_t n = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder, ec))
        if (e.path().extension() == ".prn") ++n;
    return n;
}

TEST_F(IntegrationTest, AJobSentAgainAfterAReconnectIsConfirmedAgainAndPrintedOnce) {
    TempFolder printed;
    client = std::make_unique<IntegrationClient>(
        IntegrationClient::Options{sim->address(), {}, printed.path().string(), {}, {}});
    ASSERT_TRUE(client->connectAndKey());
    const int first = lastConnection(*sim);
    ASSERT_TRUE(sim->pushPrintJob(first, label(4242)));
    ASSERT_TRUE(client->pumpUntil([&] { return printedFiles(printed.path()) == 1; }));

    ASSERT_TRUE(sim->closeConnection(first));
    ASSERT_TRUE(client->pumpUntil([&] { return client->lost(); }));
    ASSERT_TRUE(client->connectAndKey());
    const int second = lastConnection(*sim);
    ASSERT_NE(second, first);
    ASSERT_TRUE(sim->pushPrintJob(second, label(4243)));
    ASSERT_TRUE(client->pumpUntil([&] { return printedFiles(printed.path()) == 2; }));
    ASSERT_TRUE(sim->pushPrintJob(second, label(4242))); // sent again: no confirmation came

    auto confirmations = [&](std::string_view order) {
        std::size_t n = 0;
        for (const auto& f : sim->received(second))
            if (f.text == "PRTPCLOK  2" + std::string(order)) ++n;
        return n;
    };
    // The confirmation kept from before the loss and the one answering the job sent again.
    ASSERT_TRUE(client->pumpUntil([&] {
        client->timers().fire("outMsg");
        return confirmations("0000004242") == 2;
    }));
    EXPECT_EQ(confirmations("0000004243"), 1u);
    EXPECT_EQ(printedFiles(printed.path()), 2u);
    EXPECT_TRUE(client->launches.empty()); // no restart on the way
}

} // namespace
} // namespace rr::test
