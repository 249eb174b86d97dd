// Feeds arbitrary bytes to everything that reads a received frame: the header, the reply code and
// command words, field reading at positions taken from the input, key installation and the cipher.
// Any crash, sanitizer report or broken invariant below is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/ConversionError.h"
#include "common/Text.h"
#include "net/Cipher.h"
#include "net/CommandText.h"
#include "net/Frame.h"

#include "FuzzChecks.h"

using rr::fuzz::check;
using rr::fuzz::within;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rr::net;
    const std::string_view frame(reinterpret_cast<const char*>(data), size);

    const Header h = parseHeader(frame.substr(0, kHeaderSize));
    if (h.kind == Header::Length) check(h.bodyLength <= 99999);

    (void)replyClass(replyCode(frame));
    check(within(commandWord(frame), frame) && commandWord(frame).size() <= 10);
    check(within(subWord(frame), frame) && subWord(frame).size() <= 10);
    const std::string_view text = commandText(frame);
    check(within(text, frame));

    // Field positions and widths from the first bytes of the input.
    const FieldReader r(text);
    for (std::size_t i = 0; i + 1 < size && i < 16; i += 2) {
        const std::size_t pos = data[i];
        const std::size_t len = data[i + 1];
        check(within(r.raw(pos, len), text));
        check(within(r.rawFrom(pos), text));
        (void)r.field(pos, len);
        (void)r.numberOr(pos, len, 0);
        try {
            (void)r.number(pos, len);
        } catch (const rr::ConversionError&) {
        }
        try {
            (void)rr::zeroPad(r.raw(pos, len), static_cast<int>(len % 12));
        } catch (const rr::ConversionError&) {
        }
    }

    const std::string key = keyFromSetCkey(frame, kDefaultKeyMask);
    check(key.size() == (size > 19 ? size - 19 : 0));
    check(keyFromSetNewCkey(frame).size() == key.size());
    (void)keyChanged(key, frame);

    // The cipher is its own inverse for every key, also one with zero bytes.
    std::string buf(frame);
    cryptBuffer(buf, key);
    cryptBuffer(buf, key);
    check(buf == frame);
    return 0;
}
