// The print jobs on any sequence of print frames: the input is cut at line ends into command texts,
// each handed to the print jobs as a server command frame (the way the print worker takes them
// from the queue). A text that begins with "#" moves the clock on by the seconds after it and lets
// the waits reclaim stalled jobs; one that is "!" prints every job that is ready. After every step
// each job that lives has its header, its line count matches its lines, and the picture files it
// names lie in the cache folder; anything else, a crash or a sanitizer report is a finding.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/Clock.h"
#include "common/Text.h"
#include "net/Sender.h"
#include "print/PrintJobs.h"

#include "FuzzChecks.h"

using rr::fuzz::check;

namespace {

class FuzzClock final : public rr::Clock {
public:
    rr::TimePoint now() const override { return now_; }
    void advance(std::int64_t seconds) { now_ += std::chrono::seconds(seconds); }

private:
    rr::TimePoint now_ = rr::TimePoint{} + std::chrono::hours(24 * 365 * 50);
};

class CountingSender final : public rr::net::CommandSender {
public:
    void sendTcpData(std::string_view commandText, std::string_view) override {
        check(commandText.size() >= 10);
        ++sent;
    }
    std::size_t sent = 0;
};

// Never created: nothing is written, every picture is missing and so asked for.
const std::filesystem::path kCache = "/nonexistent-rr-fuzz/cache";

bool inCache(const std::string& file) {
    return file.empty() || std::filesystem::path(file).parent_path() == kCache;
}

std::string frameOf(std::string_view text) {
    const std::string body = "099" + std::string(text);
    return rr::zeroPad(static_cast<std::int64_t>(body.size()), 6) + body;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rr::print;
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    FuzzClock clock;
    CountingSender sender;
    std::size_t queued = 0;
    PrintJobs jobs(PrintJobsContext{sender, clock, kCache, [&](std::string) { ++queued; },
                                    [](const std::string&) {}, [] { return std::string("001"); },
                                    [] { return PrintWaits{}; }, [](int) {}});
    std::size_t start = 0;
    while (start <= in.size()) {
        std::size_t end = in.find('\n', start);
        if (end == std::string_view::npos) end = in.size();
        const std::string_view text = in.substr(start, end - start);
        start = end + 1;
        if (!text.empty() && text[0] == '#') {
            clock.advance(rr::toIntOr(text.substr(1, 6), 1));
            jobs.superviseControlBlocks();
        } else if (text == "!") {
            for (int i = 1; i <= TPrintPCLControlBlock::kBlocks; ++i)
                if (jobs.blocks()[i].state == ztpsReadyForPrint) jobs.PrintPCLOK2(i);
        } else {
            jobs.processFrame(frameOf(text));
        }
        for (int i = 1; i <= TPrintPCLControlBlock::kBlocks; ++i) {
            const TPrintPCLControlBlockType& b = jobs.blocks()[i];
            check(b.lineCount >= 0 && static_cast<std::size_t>(b.lineCount) >= b.lines.size());
            if (b.state == ztpsFree) continue;
            check(b.header != nullptr);
            check(b.lineCount == static_cast<std::int32_t>(b.lines.size()));
            check(inCache(b.header->formImageFile) && inCache(b.header->image1File) &&
                  inCache(b.header->image2File));
        }
    }
    return 0;
}
