#include "controls/RectCellIndex.h"

namespace rx::controls {
namespace {

// Key buttons are about 40 pixels wide: a square this size meets a handful of them at most.
constexpr int kCellSize = 16;

}  // namespace

void RectCellIndex::Build(const QRect& area, std::span<const QRect> rects) {
    area_ = area;
    columns_ = area.isEmpty() ? 0 : (area.width() + kCellSize - 1) / kCellSize;
    const int rows = area.isEmpty() ? 0 : (area.height() + kCellSize - 1) / kCellSize;
    rects_.assign(rects.begin(), rects.end());
    seen_.assign(rects_.size(), 0U);
    stamp_ = 0;
    // Counted first, then filed, so that every cell's entries lie together.
    starts_.assign(static_cast<std::size_t>(columns_ * rows) + 1, 0);
    const auto forEachCell = [this](const QRect& rect, auto action) {
        const QRect cells = CellsOf(rect);
        for (int row = cells.top(); row <= cells.bottom(); ++row) {
            for (int column = cells.left(); column <= cells.right(); ++column) {
                action(row * columns_ + column);
            }
        }
    };
    for (const QRect& rect : rects_) {
        forEachCell(rect, [this](int cell) { ++starts_[cell + 1]; });
    }
    for (std::size_t cell = 1; cell < starts_.size(); ++cell) {
        starts_[cell] += starts_[cell - 1];
    }
    entries_.assign(static_cast<std::size_t>(starts_.back()), 0);
    std::vector<int> next(starts_.begin(), starts_.end() - 1);
    for (int position = 0; position < static_cast<int>(rects_.size()); ++position) {
        forEachCell(rects_[position],
                    [&next, position, this](int cell) { entries_[next[cell]++] = position; });
    }
}

QRect RectCellIndex::CellsOf(const QRect& rect) const {
    const QRect inside = rect & area_;
    if (inside.isEmpty()) {
        return {};
    }
    // Both corners lie inside the area, so the divisions round down.
    const QPoint first = inside.topLeft() - area_.topLeft();
    const QPoint last = inside.bottomRight() - area_.topLeft();
    return {QPoint(first.x() / kCellSize, first.y() / kCellSize),
            QPoint(last.x() / kCellSize, last.y() / kCellSize)};
}

}  // namespace rx::controls
