// Pictures loaded from files, kept for the lifetime of the print worker and keyed by the full file
// name: a file is loaded the first time it is drawn and never again.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "print/PictureSource.h"

namespace rr::print {

class ImageCache {
public:
    explicit ImageCache(PictureSource& source) : source_(source) {}

    // The picture of the file, loaded at the first call; null when it cannot be loaded (asked
    // again next time).
    std::shared_ptr<const Picture> get(const std::filesystem::path& file);
    std::shared_ptr<const Picture> placeholder() { return source_.placeholder(); }
    std::size_t size() const { return pictures_.size(); }

private:
    PictureSource& source_;
    std::map<std::string, std::shared_ptr<const Picture>> pictures_;
};

} // namespace rr::print
