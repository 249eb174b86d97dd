// Local files of the pictures that print jobs name. The names come from the server: a name that
// would leave the cache folder (a path, "..", a symbolic link) gives no file at all, so the picture
// is neither asked for nor drawn.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace rr::print {

// folder / name when name is one plain file name inside folder.
std::optional<std::filesystem::path> imageFilePath(const std::filesystem::path& folder,
                                                   std::string_view name);

} // namespace rr::print
