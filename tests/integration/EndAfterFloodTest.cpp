// Ending after a flood: the server sends keep-alive requests and lines of print jobs nobody knows
// faster than the client works them off, then the client is asked to end (as by SIGTERM). The end
// goes ahead of everything queued: no keep-alive still queued is answered, the print worker
// finishes the frame in hand and takes no further one, and "DISCONNECT" goes out.
#include <chrono>
#include <iostream>
#include <thread>

#include "IntegrationFixture.h"
#include "PrintJobPayloads.h"
#include "net/Event.h"

namespace rr::test {
namespace {

using Steady = std::chrono::steady_clock;

TEST_F(IntegrationTest, EndingAfterAFloodDropsWhatIsQueued) {
    client = makeClient(sim->address());
    ASSERT_TRUE(client->connectAndKey());
    const int id = lastConnection(*sim);
    auto& queue = client->core().queue();
    const auto offeredBefore = queue.sequenceCounter();
    constexpr int kEach = 300;
    for (int i = 0; i < kEach; ++i) {
        ASSERT_TRUE(sim->sendGetAlive(id));
        sim::SimPageJob job;
        job.order = 5000 + static_cast<std::uint64_t>(i);
        job.jobNumber = 1;
        ASSERT_TRUE(sim->sendCommand(id, sim::pageLinesMessage(job, {" x"})));
    }
    // Every frame is in the client's queue; none of the keep-alive requests has been handled (the
    // test thread is the user-interface thread and has not pumped since).
    const auto deadline = Steady::now() + kWait;
    while (queue.sequenceCounter() < offeredBefore + 2 * kEach && Steady::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(queue.sequenceCounter(), offeredBefore + 2 * kEach);

    auto countReceived = [&](std::string_view prefix, std::size_t from) {
        std::size_t n = 0;
        for (const auto& f : sim->received(id))
            if (f.index >= from && f.text.rfind(prefix, 0) == 0) ++n;
        return n;
    };
    // The print worker is at work on the flood: its reports of unknown jobs come in.
    while (countReceived("WRITELOG  ERROR: ControlBlock not found", 0) < 3 && Steady::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(countReceived("WRITELOG  ERROR: ControlBlock not found", 0), 3u);
    const std::size_t mark = sim->frameCount();
    const auto start = Steady::now();
    client->core().requestEnd(); // as the signal handler does; the next event handled ends the client
    ASSERT_TRUE(client->pumpUntil([&] { return client->core().terminating(); }));
    const auto endedMs = std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - start).count();
    EXPECT_TRUE(client->core().terminating());
    EXPECT_EQ(client->quits, std::vector<int>{0});
    ASSERT_TRUE(sim->waitForReceived("DISCONNECT", kWait, id, mark));
    EXPECT_EQ(countReceived("ALIVE     ", 0), 0u);
    // The frame in hand (and one report on its way when the end came) at most.
    EXPECT_LE(countReceived("WRITELOG  ERROR: ControlBlock not found", mark), 2u);
    std::cout << "[ measured ] end after a flood of " << 2 * kEach << " frames: " << endedMs << " ms, "
              << countReceived("WRITELOG  ERROR: ControlBlock not found", 0)
              << " unknown jobs reported in all\n";
}

} // namespace
} // namespace rr::test
