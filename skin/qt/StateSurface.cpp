/*
 * Holds a window's state picture on a padded transparent surface and draws parts of it. Load
 * decodes the file and passes it to FromImage, which copies it onto a blank surface. Release drops
 * the pixels but keeps file, size and scale, from which Image loads them again at the next use.
 */
#include "skin/qt/StateSurface.h"

#include <QPainter>
#include <algorithm>

#include "skin/qt/SkinImage.h"

namespace rx::skin {
namespace {

// A client size of 800 x 600 at scale 2 gives 1800 x 1400 pixels; a negative size counts as 0 and
// leaves just the margin.
QImage BlankSurface(QSize clientSize, int scale = 1) {
    const QSize size(std::max(0, clientSize.width()) + kSurfaceMargin,
                     std::max(0, clientSize.height()) + kSurfaceMargin);
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

StateSurface StateSurface::Load(const std::filesystem::path& file, QSize clientSize, int scale) {
    const QSize keep(std::max(0, clientSize.width()) + kSurfaceMargin,
                     std::max(0, clientSize.height()) + kSurfaceMargin);
    const std::optional<QImage> picture = ReadScaledSkinImage(file, scale, keep);
    StateSurface surface;
    if (picture) {
        surface = FromImage(*picture, clientSize);
        // The file is remembered only when a picture was loaded, so Release leaves a blank surface
        // alone. The scale kept is the one asked for, even if the plain file stood in for the
        // dense one, so a reload tries the dense file again.
        surface.file_ = file;
        surface.clientSize_ = clientSize;
        surface.scale_ = scale;
    } else {
        surface.image_ = BlankSurface(clientSize);
    }
    return surface;
}

const QImage& StateSurface::Image() const {
    // A blank surface from a failed reload is not null, so the file is not tried again until the
    // next Release.
    if (image_.isNull() && !file_.empty()) {
        // A file that went away meanwhile gives a transparent surface, as a missing one does.
        image_ = Load(file_, clientSize_, scale_).image_;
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
    surface.image_ = BlankSurface(clientSize, std::max(1, qRound(picture.devicePixelRatio())));
    if (!picture.isNull()) {
        QPainter painter(&surface.image_);
        // Source mode copies the picture's pixels, alpha included, instead of blending them with
        // the surface.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), picture);
        surface.hasPicture_ = true;
    }
    return surface;
}

void StateSurface::Draw(QPainter& painter, QPoint at, const QRect& part) const {
    const QImage& image = Image();
    const qreal scale = image.devicePixelRatio();
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    if (scale != painter.device()->devicePixelRatio()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    // The source rectangle is in picture pixels: at scale 2, a part at (10, 20) of 30 x 40 is read
    // from (20, 40) as 60 x 80.
    painter.drawImage(QRectF(at, part.size()), image,
                      QRectF(QPointF(part.topLeft()) * scale, QSizeF(part.size()) * scale));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

}  // namespace rx::skin
