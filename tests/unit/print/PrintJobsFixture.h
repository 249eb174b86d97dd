// A PrintJobs with a fake sender and clock, its queued lines and thread-log lines recorded, and a
// temporary cache folder; frames come from the simulator's builders.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PrintJobPayloads.h"
#include "common/Text.h"
#include "print/PrintJobs.h"
#include "support/AppTempHome.h"
#include "support/FakeClock.h"
#include "support/FakeSender.h"

namespace rr::print::test {

// A server frame: header, reply code 099, command text.
inline std::string serverFrame(const std::string& text, int code = 99) {
    const std::string body = zeroPad(code, 3) + text;
    return zeroPad(static_cast<std::int64_t>(body.size()), 6) + body;
}

class PrintJobsFixture : public ::testing::Test {
protected:
    PrintJobsFixture()
        : jobs(PrintJobsContext{
              sender, clock, home.path(), [this](std::string l) { queued.push_back(std::move(l)); },
              [this](const std::string& l) { threadLog.push_back(l); }, [] { return std::string("001"); },
              [this] { return waits; }, [this](int ms) { pauses.push_back(ms); }}) {}

    void push(const std::string& text) { jobs.processFrame(serverFrame(text)); }

    sim::SimPageJob pageJob(std::uint64_t order, std::uint64_t job = 1) {
        sim::SimPageJob j;
        j.order = order;
        j.jobNumber = job;
        j.printer = "LASER1";
        return j;
    }
    // Start, one lines message and the end of a page job.
    void pushWhole(const sim::SimPageJob& j, const std::vector<std::string>& lines) {
        push(sim::pageStartMessage(j));
        push(sim::pageLinesMessage(j, lines));
        push(sim::pageEndMessage(j));
    }
    int slotOf(std::int64_t order) const {
        for (int i = 1; i <= TPrintPCLControlBlock::kBlocks; ++i)
            if (jobs.blocks()[i].orderNumber == order && jobs.blocks()[i].state != ztpsFree) return i;
        return -1;
    }

    rr::test::AppTempHome home;
    rr::test::FakeClock clock;
    rr::test::FakeSender sender;
    PrintWaits waits;
    std::vector<std::string> queued;
    std::vector<std::string> threadLog;
    std::vector<int> pauses;
    PrintJobs jobs;
};

} // namespace rr::print::test
