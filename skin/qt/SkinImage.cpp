#include "skin/qt/SkinImage.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QRect>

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
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize full = reader.size();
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

}  // namespace rx::skin
