/*
 * Turns a mask picture into a region by scanning each row for runs of inside pixels, one pixel
 * high, and uniting them with the result in batches.
 */
#include "skin/qt/MaskRegion.h"

#include <QRect>
#include <vector>

namespace rx::skin {

QRegion RegionFromMask(const QImage& mask) {
    QRegion result;
    if (mask.isNull()) {
        return result;
    }
    // The fixed 32-bit format is what allows a scan line to be read as QRgb below, whatever format
    // the mask came in.
    const QImage pixels = mask.convertToFormat(QImage::Format_RGB32);
    std::vector<QRect> runs;
    runs.reserve(kMaskMergeRectangles);
    const auto merge = [&] {
        if (runs.empty()) {
            return;
        }
        QRegion part;
        // The runs come in rows from top to bottom, each row left to right, without overlap:
        // the banded order setRects expects.
        part.setRects(runs.data(), static_cast<int>(runs.size()));
        result = result.united(part);
        runs.clear();
    };
    const int width = pixels.width();
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        int x = 0;
        while (x < width) {
            while (x < width && (row[x] & 0xFFFFFF) == 0xFFFFFF) {
                ++x;
            }
            const int start = x;
            while (x < width && (row[x] & 0xFFFFFF) != 0xFFFFFF) {
                ++x;
            }
            if (x > start) {
                // A row of white, black, black, white gives start 1 and x 3, hence a run of width
                // 2.
                runs.emplace_back(start, y, x - start, 1);
                if (static_cast<int>(runs.size()) == kMaskMergeRectangles) {
                    merge();
                }
            }
        }
    }
    // Adds the last, partly filled batch, which would otherwise be lost; merge returns at once
    // when nothing is left.
    merge();
    return result;
}

}  // namespace rx::skin
