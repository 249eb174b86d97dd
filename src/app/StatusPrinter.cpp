#include "app/StatusPrinter.h"

#include <cstdio>
#include <string>

#include "common/Clock.h"
#include "common/DateTime.h"
#include "common/Text.h"

namespace rr::app {

void printStatusLine(std::string_view line) {
    const std::string stamp = formatDateTime(toLocal(SystemClock::instance().now()));
    // Status lines quote server text (user ids, addresses): control characters are shown, never
    // sent to the terminal.
    const std::string shown = escapeControls(line);
    std::fprintf(stderr, "%s riroridi: %s\n", stamp.c_str(), shown.c_str());
    std::fflush(stderr);
}

} // namespace rr::app
