// One message of the simulator's news: its 8-character identifier and its lines.
#pragma once

#include <string>
#include <vector>

namespace rr::sim {

struct SimMessage {
    std::string id;                 // 8 characters
    std::vector<std::string> lines; // UTF-8
};

} // namespace rr::sim
