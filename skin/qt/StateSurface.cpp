#include "skin/qt/StateSurface.h"

#include <QPainter>
#include <algorithm>

#include "skin/qt/SkinImage.h"

namespace rx::skin {
namespace {

QImage BlankSurface(QSize clientSize) {
    const QSize size(std::max(0, clientSize.width()) + kSurfaceMargin,
                     std::max(0, clientSize.height()) + kSurfaceMargin);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

StateSurface StateSurface::Load(const std::filesystem::path& file, QSize clientSize) {
    const QSize keep(std::max(0, clientSize.width()) + kSurfaceMargin,
                     std::max(0, clientSize.height()) + kSurfaceMargin);
    const std::optional<QImage> picture = ReadSkinImage(file, keep);
    StateSurface surface;
    if (picture) {
        surface = FromImage(*picture, clientSize);
        surface.file_ = file;
        surface.clientSize_ = clientSize;
    } else {
        surface.image_ = BlankSurface(clientSize);
    }
    return surface;
}

const QImage& StateSurface::Image() const {
    if (image_.isNull() && !file_.empty()) {
        // A file that went away meanwhile gives a transparent surface, as a missing one does.
        image_ = Load(file_, clientSize_).image_;
    }
    return image_;
}

void StateSurface::Release() {
    if (!file_.empty()) {
        image_ = QImage();
    }
}

StateSurface StateSurface::FromImage(const QImage& picture, QSize clientSize) {
    StateSurface surface;
    surface.image_ = BlankSurface(clientSize);
    if (!picture.isNull()) {
        QPainter painter(&surface.image_);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), picture);
        surface.hasPicture_ = true;
    }
    return surface;
}

}  // namespace rx::skin
