/*
 * Keeps one process-wide state, built on first use, that holds whether RR_START_TRACE is set and
 * not empty, plus the start time and the time of the step before. step prints both distances in
 * milliseconds to standard error and then moves the step-before time forward. typeStep demangles a
 * type name and hands it to step. begin resets both times, so steps are measured from the
 * program's entry.
 */
#include "common/StartTrace.h"

#include <cxxabi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace rr::StartTrace {

namespace {

using Clock = std::chrono::steady_clock;

struct State {
    bool on = false;
    Clock::time_point start;
    Clock::time_point last;
};

State& state() {
    // The environment is read once, on the first call into any function here, so setting the
    // variable later changes nothing.
    static State s = [] {
        State t;
        const char* v = std::getenv("RR_START_TRACE");
        t.on = v != nullptr && *v != '\0';
        t.start = t.last = Clock::now();
        return t;
    }();
    return s;
}

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

bool on() {
    return state().on;
}

void begin() {
    State& s = state();
    s.start = s.last = Clock::now();
}

void step(const char* what) {
    State& s = state();
    if (!s.on) return;
    const Clock::time_point now = Clock::now();
    // For example, steps at 10.0 and 42.1 ms after begin print "start 42.1 ms (+32.1)" for the
    // second one.
    std::fprintf(stderr, "start %8.1f ms  (+%6.1f)  %s\n", ms(now - s.start), ms(now - s.last), what);
    s.last = now;
}

void typeStep(const char* mangledName) {
    if (!on()) return;
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangledName, nullptr, nullptr, &status), &std::free);
    // When demangling fails (status not 0), the mangled text is printed as given; unique_ptr frees
    // the buffer that __cxa_demangle allocated.
    step(status == 0 && name ? name.get() : mangledName);
}

} // namespace rr::StartTrace
