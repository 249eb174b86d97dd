// Wire-level costs: enciphering and deciphering frames, and reading a received frame's header and
// fields. Each measurement runs next to a baseline over the same bytes in the same run, so the
// ratio can be read directly from one report.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "SideBySide.h"
#include "common/Text.h"
#include "net/Cipher.h"
#include "net/CommandText.h"
#include "net/Frame.h"

namespace {

std::string makeKey(std::size_t n) {
    std::string k;
    for (std::size_t i = 0; i < n; ++i)
        k.push_back(static_cast<char>('A' + (i * 7) % 26));
    return k;
}

std::string makeFrame(std::size_t size) {
    std::string f;
    f.reserve(size);
    for (std::size_t i = 0; i < size; ++i)
        f.push_back(static_cast<char>(' ' + (i * 13) % 90));
    return f;
}

// The plain way: one byte at a time, the key position by modulo.
void xorModulo(char* buf, const std::string& key, std::size_t len) {
    const std::size_t m = key.size();
    for (std::size_t i = 0; i < len; ++i)
        buf[i] = static_cast<char>(buf[i] ^ key[i % m]);
}

// Frame size, key length.
void wireArgs(benchmark::internal::Benchmark* b) {
    for (long size : {64L, 1024L, 64001L})
        for (long keyLen : {3L, 16L, 40L, 300L})
            b->Args({size, keyLen});
}

void BM_CryptBuffer(benchmark::State& state) {
    std::string frame = makeFrame(static_cast<std::size_t>(state.range(0)));
    const std::string key = makeKey(static_cast<std::size_t>(state.range(1)));
    for (auto _ : state) {
        rr::net::cryptBuffer(frame.data(), key, frame.size()); // encipher
        rr::net::cryptBuffer(frame.data(), key, frame.size()); // decipher
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * state.range(0));
}
BENCHMARK(BM_CryptBuffer)->Apply(wireArgs);

void BM_CryptBaselineModuloXor(benchmark::State& state) {
    std::string frame = makeFrame(static_cast<std::size_t>(state.range(0)));
    const std::string key = makeKey(static_cast<std::size_t>(state.range(1)));
    for (auto _ : state) {
        xorModulo(frame.data(), key, frame.size());
        xorModulo(frame.data(), key, frame.size());
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * state.range(0));
}
BENCHMARK(BM_CryptBaselineModuloXor)->Apply(wireArgs);

// A report-list chunk as the server sends it: code 099, "RIRORIDI  GETREPLIST", flag, count and
// records of folder, name, date and size fields.
std::string reportListFrame() {
    std::string text = rr::net::CommandBuilder("RIRORIDI")
                           .sub("GETREPLIST")
                           .raw("S")
                           .number(3, 3)
                           .text("ole", 16)
                           .text("001", 3)
                           .str();
    for (int i = 0; i < 3; ++i)
        text += rr::net::CommandBuilder("")
                    .text("Monthly sales " + std::to_string(i), 40)
                    .number(20240101 + i, 8)
                    .number(123456 + i, 10)
                    .str()
                    .substr(10);
    return rr::zeroPad(static_cast<std::int64_t>(text.size() + 3), 6) + "099" + text;
}

void BM_ParseFrame(benchmark::State& state) {
    const std::string frame = reportListFrame();
    for (auto _ : state) {
        const auto h = rr::net::parseHeader(std::string_view(frame).substr(0, rr::net::kHeaderSize));
        const int code = rr::net::replyCode(frame);
        const auto word = rr::net::commandWord(frame);
        const auto sub = rr::net::subWord(frame);
        const rr::net::FieldReader r(rr::net::commandText(frame));
        const auto flag = r.raw(21, 1);
        const auto count = r.numberOr(22, 3, 0);
        const std::string user = r.field(25, 16);
        const std::string name = r.field(44, 40);
        const auto size = r.numberOr(92, 10, 0);
        benchmark::DoNotOptimize(h.bodyLength);
        benchmark::DoNotOptimize(code);
        benchmark::DoNotOptimize(word.data());
        benchmark::DoNotOptimize(sub.data());
        benchmark::DoNotOptimize(flag.data());
        benchmark::DoNotOptimize(count);
        benchmark::DoNotOptimize(user.data());
        benchmark::DoNotOptimize(name.data());
        benchmark::DoNotOptimize(size);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(BM_ParseFrame);

void BM_ParseBaselineCopy(benchmark::State& state) {
    const std::string frame = reportListFrame();
    std::vector<char> out(frame.size());
    for (auto _ : state) {
        std::memcpy(out.data(), frame.data(), frame.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(BM_ParseBaselineCopy);

} // namespace

RR_BENCH_MAIN({{"BM_CryptBuffer", "BM_CryptBaselineModuloXor"}, {"BM_ParseFrame", "BM_ParseBaselineCopy"}})
