// "REQSERVER ", "CHNGSERV  " and the announced server address (setting newServerIP) on any text:
// a server is only ever taken with a port of 1 to 65535, and the date is read only in its form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/SupervisionMessages.h"

#include "FuzzChecks.h"

using rr::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rr::net;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const HostPort& h : {parseRequestServer(text), parseChangeServer(text)})
        if (!h.empty()) check(h.port >= 1 && h.port <= 65535);
    const NewServerIP n = parseNewServerIP(text);
    if (n.kind == NewServerIP::Kind::Address) {
        check(n.dueDate >= 0 && n.dueDate <= 99991299);
        check(n.host.size() <= 64);
    }
    if (n.kind == NewServerIP::Kind::None) check(size <= 15);
    return 0;
}
