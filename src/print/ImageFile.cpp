/*
 * Turns a server-sent picture name into a path under folder, accepting only one plain name
 * component.
 */
#include "print/ImageFile.h"

#include "common/Files.h"

namespace rr::print {

std::optional<std::filesystem::path> imageFilePath(const std::filesystem::path& folder,
                                                   std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return std::nullopt;
    // "." and ".." pass the character checks yet name the folder itself or its parent.
    if (name == "." || name == "..") return std::nullopt;
    const std::filesystem::path relative{std::string(name)};
    if (!isInsideFolder(folder, relative)) return std::nullopt;
    return folder / relative;
}

} // namespace rr::print
