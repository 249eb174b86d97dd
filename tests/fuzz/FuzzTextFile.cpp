// "GETTXTFILE" chunks on any command text, and the check of the file name they carry: the parts
// read lie within the text, and no accepted name can leave the folder by its form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/ConfinedFolder.h"
#include "core/TextFileTransfer.h"

#include "FuzzChecks.h"

using rr::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    const std::string text = "GETTXTFILE" + std::string(raw);
    const rr::core::TextFileChunk c = rr::core::parseTextFileChunk(text);
    if (c.kind == rr::core::TextFileChunk::Kind::Next && !c.bytes.empty())
        check(c.bytes.data() >= text.data() && c.bytes.data() + c.bytes.size() <= text.data() + text.size());
    for (const std::string_view name : {std::string_view(c.name), raw}) {
        if (rr::ConfinedFolder::checkName(name)) continue;
        // Accepted: relative, no NUL or control character, no "." or ".." part, no empty part.
        check(!name.empty() && name.front() != '/' && name.back() != '/');
        check(name.find('\0') == std::string_view::npos);
        check(name.find("//") == std::string_view::npos);
        check(name != ".." && name.substr(0, 3) != "../" && name.find("/../") == std::string_view::npos &&
              (name.size() < 3 || name.substr(name.size() - 3) != "/.."));
    }
    return 0;
}
