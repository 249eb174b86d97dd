// Where the program's start spends its time. With RR_START_TRACE set in the environment every step
// writes its time since the program's entry, and since the step before, to standard error:
//
//   start   42.1 ms  (+40.3)  QApplication
//
// Without it a step costs the test of a flag read once.
#pragma once

namespace rr::StartTrace {

// Whether the trace is on (RR_START_TRACE set and not empty).
bool on();
// At the program's entry: the time 0 of the steps.
void begin();
// A step has ended: its name and its times, when the trace is on.
void step(const char* what);
// A step named by a type (typeid(T).name()), written as the type's name.
void typeStep(const char* mangledName);

} // namespace rr::StartTrace
