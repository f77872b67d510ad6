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
    if (!picture) {
        StateSurface surface;
        surface.image_ = BlankSurface(clientSize);
        return surface;
    }
    return FromImage(*picture, clientSize);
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
