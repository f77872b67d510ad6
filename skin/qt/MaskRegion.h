// A window's shape from its mask picture: pure white (255, 255, 255) is outside, every other
// pixel inside.
#pragma once

#include <QImage>
#include <QRegion>

namespace rx::skin {

// Runs of inside pixels are collected row by row and merged into the result this many at a time,
// which keeps the merge cheap for large, ragged masks.
inline constexpr int kMaskMergeRectangles = 2000;

// The region covers the mask's own size; an all-white or null mask gives an empty region.
QRegion RegionFromMask(const QImage& mask);

}  // namespace rx::skin
