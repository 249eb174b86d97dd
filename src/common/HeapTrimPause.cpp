/*
 * Counts pauses under one mutex. The first pause raises glibc's trim threshold and top pad; the
 * end of the last pause restores glibc's defaults and hands free memory back at once. The tunables
 * check reads the environment only once.
 */
#include "common/HeapTrimPause.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace rr {

namespace {

// glibc's own values (malloc.c: DEFAULT_TRIM_THRESHOLD, DEFAULT_TOP_PAD).
constexpr int kDefaultTrimThreshold = 128 * 1024;
constexpr int kDefaultTopPad = 0;

std::mutex& pauseMutex() {
    static std::mutex m;
    return m;
}
int pauses = 0;

bool userTunesMalloc() {
    static const bool tuned = [] {
        const char* t = std::getenv("GLIBC_TUNABLES");
        return t != nullptr && std::strstr(t, "glibc.malloc.") != nullptr;
    }();
    return tuned;
}

} // namespace

HeapTrimPause::HeapTrimPause() {
    const std::lock_guard lock(pauseMutex());
    // Only the change from zero pauses to one sets the values; nested and concurrent pauses just
    // count.
    if (pauses++ > 0 || userTunesMalloc()) return;
#if defined(__GLIBC__)
    ::mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    ::mallopt(M_TOP_PAD, kTopPad);
#endif
}

HeapTrimPause::~HeapTrimPause() {
    const std::lock_guard lock(pauseMutex());
    if (--pauses > 0 || userTunesMalloc()) return;
#if defined(__GLIBC__)
    ::mallopt(M_TRIM_THRESHOLD, kDefaultTrimThreshold);
    ::mallopt(M_TOP_PAD, kDefaultTopPad);
    ::malloc_trim(0);
#endif
}

int HeapTrimPause::held() {
    const std::lock_guard lock(pauseMutex());
    return pauses;
}

} // namespace rr
