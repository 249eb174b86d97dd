// The incoming message queue under load: one dispatch pass over a full table of 10000 records
// (goal: at most 100 us), and the store/take/complete cycle of one frame. Each is shown next to a
// baseline measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "SideBySide.h"
#include "net/MessageQueue.h"

namespace {

using rr::net::Event;
using rr::net::EventSink;
using rr::net::TProcessMessagesThread;

// Keeps the record numbers posted by a pass, without locking (single thread).
class CollectingSink final : public EventSink {
public:
    void post(Event e) override {
        if (e.code == rr::net::EvProcessMessage) posted.push_back(static_cast<int>(e.arg1));
    }
    std::vector<int> posted;
};

std::string frame(std::string_view word, std::size_t bodyExtra) {
    std::string body = "099";
    body.append(word).append(bodyExtra, 'x');
    const std::string len = std::to_string(body.size());
    std::string out(6 - len.size(), '0');
    out.append(len).append(body);
    return out;
}

const std::string kPage = frame("RIRORIDI  ", 200);
const std::string kAlive = frame("ALIVE     ", 10);

void add(TProcessMessagesThread& q, const std::string& f) {
    q.addMessage(f.data(), f.size(), 99, std::string_view(f).substr(9, 10));
}

// A full table: 9000 pages and 1000 keep-alives. Each pass frees the 8 records completed after the
// previous pass and hands over 8 more; outside the measured time the freed records are filled
// again and the handed-over ones completed, so every pass meets 10000 records in use.
void BM_DispatchPassFullTable(benchmark::State& state) {
    CollectingSink sink;
    TProcessMessagesThread q(sink, false);
    for (int i = 0; i < TProcessMessagesThread::kRecords; ++i)
        add(q, i % 10 == 0 ? kAlive : kPage);
    for (auto _ : state) {
        sink.posted.clear();
        const auto t0 = std::chrono::steady_clock::now();
        q.dispatchPass();
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        for (std::size_t i = 0; i < sink.posted.size(); ++i)
            add(q, i % 2 == 0 ? kAlive : kPage);
        for (int nr : sink.posted)
            q.markDone(nr);
    }
}
BENCHMARK(BM_DispatchPassFullTable)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Baseline: one plain scan over 10000 ints for the lowest value of one kind.
void BM_Baseline_VectorScan10000(benchmark::State& state) {
    std::vector<int> v(TProcessMessagesThread::kRecords);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<int>((i * 7919) % 10007);
    for (auto _ : state) {
        int best = 1 << 30;
        for (int x : v)
            if ((x & 3) == 3 && x < best) best = x;
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_Baseline_VectorScan10000)->Unit(benchmark::kMicrosecond);

// One frame's way through the queue: stored, handed over by a pass, taken, completed (and freed
// by the next pass), with 1000 other records waiting in the table.
void BM_AddTakeDone(benchmark::State& state) {
    CollectingSink sink;
    TProcessMessagesThread q(sink, false);
    for (int i = 0; i < 1000; ++i)
        add(q, frame("PRINTPCL  ", 50)); // print records stay queued
    for (auto _ : state) {
        sink.posted.clear();
        add(q, kPage);
        q.dispatchPass();
        for (int nr : sink.posted) {
            benchmark::DoNotOptimize(q.takeMessage(nr));
            q.markDone(nr);
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddTakeDone);

// Baseline: the copies a frame needs anyway (into its buffer and out to the reader) through a
// plain deque.
void BM_Baseline_CopyThroughDeque(benchmark::State& state) {
    std::deque<std::unique_ptr<char[]>> d;
    for (auto _ : state) {
        auto p = std::make_unique<char[]>(kPage.size());
        std::copy(kPage.begin(), kPage.end(), p.get());
        d.push_back(std::move(p));
        std::string out(d.front().get(), kPage.size());
        benchmark::DoNotOptimize(out);
        d.pop_front();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Baseline_CopyThroughDeque);

} // namespace

RR_BENCH_MAIN({{"BM_DispatchPassFullTable", "BM_Baseline_VectorScan10000"},
               {"BM_AddTakeDone", "BM_Baseline_CopyThroughDeque"}})
