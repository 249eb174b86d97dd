// Feeds arbitrary bytes to the reader of the note answer, and what it read back to the save: a note
// read from any answer either fits the save's fields or is not sent. Any crash, sanitizer report or
// broken invariant below is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "annotation/NotePayloads.h"

#include "FuzzChecks.h"

using rr::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rr::annotation;
    const std::string_view in(reinterpret_cast<const char*>(data), size);

    const NoteAnswer a = readNoteAnswer(in);
    check(!a.hasNote || a.badField.empty());
    check(a.text.size() <= kMaxNoteBytes);
    check(in.find(a.text) != std::string_view::npos);
    if (a.hasNote) {
        check(a.left >= kMinEdge && a.left <= kMaxEdge);
        check(a.top >= kMinEdge && a.top <= kMaxEdge);
        // What was read goes back whole: the save is built and its fields sit where they belong.
        const auto save = noteSave(NoteFields{"001", "0000012345", a.colour, a.left, a.top, a.text});
        check(save.has_value());
        check(save->size() == 57 + a.text.size());
        check(std::string_view(*save).substr(57) == a.text);
    }
    // Any start of the input as a note text: cut to what a note holds, never inside a character.
    const std::string_view fitted = fitBytes(in, 100);
    check(fitted.size() <= 100 && in.substr(0, fitted.size()) == fitted);
    check(fitted.size() == in.size() || fitted.size() == 0 ||
          (static_cast<unsigned char>(in[fitted.size()]) & 0xC0) != 0x80);
    return 0;
}
