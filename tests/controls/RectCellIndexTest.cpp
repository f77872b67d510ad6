// Finding the filed rectangles that a query meets: each once, however many cells they share.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "controls/RectCellIndex.h"

namespace rx::controls {
namespace {

TEST(RectCellIndexTest, FindsEachRectangleAQueryMeetsOnce) {
    const std::vector<QRect> filed = {
        {0, 0, 40, 2},     // 0: a long strip over three cells
        {38, 0, 2, 40},    // 1: a tall strip meeting 0 at its end
        {40, 0, 30, 30},   // 2: touches 1 without overlapping it
        {90, 50, 40, 40},  // 3: reaches past the area's right and bottom
        {200, 200, 5, 5},  // 4: outside the area
    };
    RectCellIndex index;
    index.Build(QRect(0, 0, 100, 60), filed);
    const struct {
        QRect query;
        std::vector<int> found;
    } cases[] = {
        {{0, 0, 100, 60}, {0, 1, 2, 3}}, {{38, 0, 2, 2}, {0, 1}},   {{39, 10, 2, 2}, {1, 2}},
        {{20, 20, 10, 10}, {}},          {{95, 55, 100, 100}, {3}}, {{200, 200, 5, 5}, {}},
        {{-10, -10, 5, 5}, {}},
    };
    for (const auto& c : cases) {
        std::vector<int> found;
        index.ForEachMeeting(c.query, [&found](int position) { found.push_back(position); });
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.found) << c.query.x() << "," << c.query.y();
    }
    // Built again, over fewer rectangles, nothing of the first filing is left.
    index.Build(QRect(0, 0, 100, 60), std::vector<QRect>{{50, 50, 5, 5}});
    int visits = 0;
    index.ForEachMeeting(QRect(0, 0, 100, 60), [&visits](int position) {
        EXPECT_EQ(position, 0);
        ++visits;
    });
    EXPECT_EQ(visits, 1);
}

}  // namespace
}  // namespace rx::controls
