// "SETVALUE  " and the server's keep-alive on any command text: parsing never reads past the text,
// and applying the values either works or raises the conversion error the dispatcher expects.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/ConversionError.h"
#include "net/ServerValues.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rr::net;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string withWord = "SETVALUE  " + std::string(text);
    ServerValues values;
    for (const std::string_view t : {text, std::string_view(withWord)}) {
        const SetValueMessage m = parseSetValue(t);
        if (m.kind == SetValueMessage::Kind::Config && m.entries.size() > 999) std::abort();
        try {
            (void)values.apply(m);
        } catch (const rr::ConversionError&) {
        }
        // A keep-alive whose build is no number raises the same conversion error (the dispatcher
        // hands it to the exception handler).
        try {
            const AliveMessage a = parseAlive(t, t.size() + 9);
            values.apply(a);
            if (a.serverVersion && a.serverVersion->size() > 13) std::abort();
        } catch (const rr::ConversionError&) {
        }
    }
    return 0;
}
