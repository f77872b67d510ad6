// Rectangles filed by the squares of a grid they touch, to find the few of many rectangles that a
// small one meets without trying them all.
#pragma once

#include <QRect>
#include <algorithm>
#include <span>
#include <vector>

namespace rx::controls {

class RectCellIndex {
  public:
    // Files `rects`, known by their position in the span, over `area`; parts outside it are not
    // found.
    void Build(const QRect& area, std::span<const QRect> rects);

    // Calls `visit(position)` once for each filed rectangle that meets `query`.
    template <typename Visit>
    void ForEachMeeting(const QRect& query, Visit visit) {
        const QRect cells = CellsOf(query);
        if (cells.isEmpty()) {
            return;
        }
        if (++stamp_ == 0) {
            std::fill(seen_.begin(), seen_.end(), 0U);
            stamp_ = 1;
        }
        for (int row = cells.top(); row <= cells.bottom(); ++row) {
            for (int column = cells.left(); column <= cells.right(); ++column) {
                const int cell = row * columns_ + column;
                for (int entry = starts_[cell]; entry < starts_[cell + 1]; ++entry) {
                    const int position = entries_[entry];
                    if (seen_[position] != stamp_ && rects_[position].intersects(query)) {
                        seen_[position] = stamp_;
                        visit(position);
                    }
                }
            }
        }
    }

  private:
    // The cells, as columns and rows, that a rectangle touches inside the area.
    QRect CellsOf(const QRect& rect) const;

    QRect area_;
    int columns_ = 0;
    std::vector<QRect> rects_;
    // Cell c holds entries_[starts_[c]] up to entries_[starts_[c + 1]], row by row.
    std::vector<int> starts_;
    std::vector<int> entries_;
    // A rectangle already visited in the present query carries its stamp.
    std::vector<unsigned> seen_;
    unsigned stamp_ = 0;
};

}  // namespace rx::controls
