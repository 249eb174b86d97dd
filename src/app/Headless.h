// The headless client: connection, queue, dispatcher and supervision without windows, a print
// agent for machines with no display. It logs to the logging folder and prints one line per
// state change to stderr; SIGINT and SIGTERM end it through the normal end.
#pragma once

#include "app/ProgramStart.h"

namespace rr::app {

// Runs the event loop (a QCoreApplication must exist). Returns the exit code.
int runHeadless(ProgramStart& start);

} // namespace rr::app
