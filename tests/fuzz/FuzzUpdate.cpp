// The self-update's messages on any command text: the announcement ("CHKUPDATE2"), the part
// answer ("GETSWPART "), the chunks of the three transfers ("GETPROGRAM", "GETFILE   ",
// "GETUPDATE ") and "NOUPDATE  ". The first byte picks the message; what is read lies within the
// text, counts agree with what was read, and a part never claims more bytes than it holds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "update/UpdateMessages.h"

#include "FuzzChecks.h"

using rr::fuzz::check;
using namespace rr::update;

namespace {
bool within(std::string_view part, const std::string& text) {
    return part.empty() ||
           (part.data() >= text.data() && part.data() + part.size() <= text.data() + text.size());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    static const char* const kWords[] = {"CHKUPDATE2", "GETSWPART ", "GETPROGRAM",
                                         "GETFILE   ", "GETUPDATE ", "NOUPDATE  "};
    const unsigned pick = data[0] % 6;
    const std::string text = std::string(kWords[pick]) + std::string(rest);
    switch (pick) {
    case 0: {
        const Announcement a = parseAnnouncement(text);
        if (a.offered && !a.malformed) check(static_cast<int>(a.parts.size()) == a.partCount);
        check(a.parts.size() <= 99999);
        break;
    }
    case 1: {
        const PartAnswer p = parsePartAnswer(text);
        check(within(p.bytes, text));
        check(p.bytes.size() <= p.length);
        check(p.shortPiece == (p.bytes.size() < p.length));
        break;
    }
    case 2:
    case 3:
    case 4: {
        const TransferForm form = pick == 2   ? TransferForm::Program
                                  : pick == 3 ? TransferForm::File
                                              : TransferForm::Installation;
        const TransferChunk c = parseTransferChunk(text, form);
        check(within(c.bytes, text));
        check(c.announcedSize >= -1 && c.announcedSize <= 99999999);
        break;
    }
    default: {
        const NoUpdate n = parseNoUpdate(text);
        check(n.updateProgramVersion.size() <= 13);
        break;
    }
    }
    return 0;
}
