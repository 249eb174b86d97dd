// Pictures from files through QImage, and the built-in placeholder: a grey frame with a cross.
#pragma once

#include "print/PictureSource.h"

namespace rr::print {

class QtPictureSource final : public PictureSource {
public:
    std::shared_ptr<const Picture> load(const std::filesystem::path& file) override;
    std::shared_ptr<const Picture> placeholder() override;

private:
    std::shared_ptr<const Picture> placeholder_;
};

} // namespace rr::print
