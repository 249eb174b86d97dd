/*
 * Gets a picture by the path's string form, loading it through the source only once; failed loads
 * are not stored, so they are retried.
 */
#include "print/ImageCache.h"

namespace rr::print {

std::shared_ptr<const Picture> ImageCache::get(const std::filesystem::path& file) {
    const std::string key = file.string();
    if (auto it = pictures_.find(key); it != pictures_.end()) return it->second;
    auto picture = source_.load(file);
    if (picture) pictures_.emplace(key, picture);
    return picture;
}

} // namespace rr::print
