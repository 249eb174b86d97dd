// The status lines of the client on standard error: "dd.mm.yyyy hh:nn:ss riroridi: <line>", one
// per state change. The window and the headless client print them alike.
#pragma once

#include <string_view>

namespace rr::app {

void printStatusLine(std::string_view line);

} // namespace rr::app
