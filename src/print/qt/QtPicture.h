// A picture held as a QImage.
#pragma once

#include <QImage>

#include "print/Picture.h"

namespace rr::print {

class QtPicture final : public Picture {
public:
    // Moves the image in; width() and height() report its pixel size through the Picture
    // interface, and image() returns a reference to the QImage without a copy.
    explicit QtPicture(QImage image) : image_(std::move(image)) {}
    int width() const override { return image_.width(); }
    int height() const override { return image_.height(); }
    const QImage& image() const { return image_; }

private:
    QImage image_;
};

} // namespace rr::print
