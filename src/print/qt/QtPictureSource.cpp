/*
 * Loads pictures through QImage and returns null when Qt cannot read the file. The 120 × 80
 * placeholder is drawn on first use and kept in placeholder_, so every later call returns that
 * same shared object.
 */
#include "print/qt/QtPictureSource.h"

#include <QPainter>

#include "print/qt/QtPicture.h"

namespace rr::print {

std::shared_ptr<const Picture> QtPictureSource::load(const std::filesystem::path& file) {
    QImage image(QString::fromStdString(file.string()));
    if (image.isNull()) return nullptr;
    return std::make_shared<QtPicture>(std::move(image));
}

std::shared_ptr<const Picture> QtPictureSource::placeholder() {
    if (!placeholder_) {
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(QColor(235, 235, 235));
        QPainter p(&image);
        p.setPen(QPen(QColor(128, 128, 128), 3));
        // With the 3-pixel pen the frame's outline reaches the image's edges, and the two lines
        // join opposite corners.
        p.drawRect(1, 1, 117, 77);
        p.drawLine(0, 0, 119, 79);
        p.drawLine(0, 79, 119, 0);
        p.end();
        placeholder_ = std::make_shared<QtPicture>(std::move(image));
    }
    return placeholder_;
}

} // namespace rr::print
