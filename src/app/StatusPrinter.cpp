#include "app/StatusPrinter.h"

#include <cstdio>
#include <string>

#include "common/Clock.h"
#include "common/DateTime.h"

namespace rr::app {

void printStatusLine(std::string_view line) {
    const std::string stamp = formatDateTime(toLocal(SystemClock::instance().now()));
    std::fprintf(stderr, "%s riroridi: %.*s\n", stamp.c_str(), static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
}

} // namespace rr::app
