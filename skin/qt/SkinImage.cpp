/*
 * Loads skin pictures in three steps that build on each other: decoding one file, choosing between
 * the dense file and the plain one, and fitting the result to the screen's ratio. The device pixel
 * ratio of the image carries the scale from one step to the next. Failure is passed up as nullopt.
 */
#include "skin/qt/SkinImage.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QRect>

#include "skin/ScaledPictureFile.h"

namespace rx::skin {

std::optional<QImage> ReadSkinImage(const std::filesystem::path& file, QSize keep) {
    QFile in(QString::fromStdU16String(file.u16string()));
    if (!in.open(QIODevice::ReadOnly) || in.size() <= 0 || in.size() > kMaxSkinFileBytes) {
        return std::nullopt;
    }
    QByteArray bytes = in.readAll();
    if (bytes.size() != in.size()) {
        return std::nullopt;
    }
    // The buffer reads from `bytes` without copying, so `bytes` has to outlive the reader.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize full = reader.size();
    // A decoder that cannot tell the size beforehand gives an invalid one; the picture is then
    // read whole, larger than `keep` or not.
    if (keep.isValid() && full.isValid()) {
        const QRect part = QRect(QPoint(0, 0), full).intersected(QRect(QPoint(0, 0), keep));
        if (part.isEmpty()) {
            return std::nullopt;
        }
        reader.setClipRect(part);
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return std::nullopt;
    }
    return image;
}

int PictureScaleFor(qreal devicePixelRatio) {
    return devicePixelRatio > 1 ? kDenseScale : 1;
}

std::optional<QImage> ReadScaledSkinImage(const std::filesystem::path& file, int scale,
                                          QSize keep) {
    if (scale > 1) {
        std::optional<QImage> dense =
            ReadSkinImage(ScaledPictureFile(file, scale), keep.isValid() ? keep * scale : keep);
        if (dense) {
            dense->setDevicePixelRatio(scale);
            return dense;
        }
    }
    return ReadSkinImage(file, keep);
}

std::optional<QImage> ReadSkinImageFor(const std::filesystem::path& file, qreal devicePixelRatio) {
    std::optional<QImage> image = ReadScaledSkinImage(file, PictureScaleFor(devicePixelRatio));
    // At a ratio of 1.5, a dense picture of 800 x 600 pixels is shown as 400 x 300 and resampled
    // to 600 x 450. A plain 400 x 300 picture used in its place ends at the same size.
    if (!image || devicePixelRatio <= 1 || image->devicePixelRatio() == devicePixelRatio) {
        return image;
    }
    const QSizeF shown = image->deviceIndependentSize() * devicePixelRatio;
    QImage resampled = image->scaled(qRound(shown.width()), qRound(shown.height()),
                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    resampled.setDevicePixelRatio(devicePixelRatio);
    return resampled;
}

}  // namespace rx::skin
