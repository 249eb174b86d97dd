// Where pictures come from: files, and the built-in placeholder that markup draws for
// "((dummyimg))".
#pragma once

#include <filesystem>
#include <memory>

#include "print/Picture.h"

namespace rr::print {

class PictureSource {
public:
    virtual ~PictureSource() = default;
    // Null when the file cannot be read or is no picture.
    virtual std::shared_ptr<const Picture> load(const std::filesystem::path& file) = 0;
    virtual std::shared_ptr<const Picture> placeholder() = 0;
};

} // namespace rr::print
