// The status lines of the client on standard error: "dd.mm.yyyy hh:nn:ss riroridi: <line>", one
// per state change. The window and the headless client print them alike. When standard error is
// the journal (a systemd service), each line goes to the journal with its priority instead.
#pragma once

#include <string_view>

namespace rr::app {

// The journal's (syslog's) priorities that status lines use.
enum class LinePriority { Error = 3, Warning = 4, Notice = 5, Info = 6 };

void printStatusLine(std::string_view line, LinePriority priority = LinePriority::Info);

// True when standard error is connected to the journal (JOURNAL_STREAM names it).
bool stderrIsJournal();

} // namespace rr::app
