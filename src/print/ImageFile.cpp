#include "print/ImageFile.h"

#include "common/ConfinedFolder.h"

#include "common/Files.h"

namespace rr::print {

std::optional<std::filesystem::path> imageFilePath(const std::filesystem::path& folder,
                                                   std::string_view name) {
    // The one check of server-named files (no NUL or control characters, no absolute name, no
    // ".."), and a plain name: pictures lie in the cache folder itself.
    if (ConfinedFolder::checkName(name) || name.find('/') != std::string_view::npos) return std::nullopt;
    const std::filesystem::path relative{std::string(name)};
    if (!isInsideFolder(folder, relative)) return std::nullopt;
    return folder / relative;
}

} // namespace rr::print
