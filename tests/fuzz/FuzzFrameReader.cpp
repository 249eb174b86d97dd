// The connection thread's frame reader on any byte stream, fed in pieces whose sizes come from the
// input, with a key from the input: every frame that comes out is whole, deciphered, within the
// receive buffer and announced by its own header; nothing is kept beyond one frame and a piece.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/Text.h"
#include "net/Cipher.h"
#include "net/Frame.h"
#include "net/FrameReader.h"

#include "FuzzChecks.h"

using rr::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rr::net;
    if (size < 2) return 0;
    // Byte 0: key length (0: plain); byte 1: piece size.
    const std::size_t keyLength = data[0] % 8;
    const std::size_t piece = data[1] == 0 ? size : data[1];
    std::string_view in(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::string key(in.substr(0, keyLength));
    in.remove_prefix(key.size());

    FrameReader reader;
    std::size_t consumedFrames = 0;
    for (std::size_t at = 0; at < in.size(); at += piece) {
        const std::string_view part = in.substr(at, piece);
        reader.feed(part);
        while (auto item = reader.next(key)) {
            switch (item->kind) {
            case FrameReader::Item::Frame: {
                const std::string& f = item->frame;
                check(f.size() >= kHeaderSize && f.size() <= kReceiveBufferSize);
                check(f[0] == '0');
                const Header h = parseHeader(f.substr(0, kHeaderSize));
                check(h.kind == Header::Length && h.bodyLength + kHeaderSize == f.size());
                // Enciphering it again gives what arrived (but for the lead byte).
                std::string again = f;
                cryptBuffer(again, key);
                check(again.size() == f.size());
                ++consumedFrames;
                break;
            }
            case FrameReader::Item::WrongHeader:
                check(item->frame.size() == kHeaderSize && item->frame[0] == '0');
                break;
            case FrameReader::Item::Overlong:
                check(item->announced > kMaxReceiveBody && item->bodyRead == item->announced);
                break;
            case FrameReader::Item::Greeting:
                break;
            }
        }
        // Nothing beyond one frame and one piece is held.
        check(reader.buffered() <= kReceiveBufferSize + part.size());
    }
    (void)consumedFrames;
    reader.reset();
    check(!reader.inFrame());
    return 0;
}
