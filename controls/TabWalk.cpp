/*
 * Chains a window's controls into a Tab order worked out from their rectangles. Each panel is
 * filtered to usable stops and appended in reading order, then the remaining direct children
 * follow as one last group, and the finished list is linked pair by pair. Geometry is read at the
 * time of the call, so the controls must already be placed, and moving them later calls for
 * another run.
 */
#include "controls/TabWalk.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace rx::controls {
namespace {

// A control of at most this size is a template's placeholder the skin did not place.
constexpr int kPlaceholderSide = 1;

bool IsPlaceholder(const QWidget& control) {
    return control.width() <= kPlaceholderSide && control.height() <= kPlaceholderSide;
}

bool TakesTab(const QWidget& control) {
    // A child that is a window of its own has its own Tab walk.
    return (control.focusPolicy() & Qt::TabFocus) && !control.isWindow();
}

void AppendInReadingOrder(std::span<QWidget* const> controls, std::vector<QWidget*>& walk) {
    std::vector<QRect> rects;
    rects.reserve(controls.size());
    for (const QWidget* control : controls) {
        // geometry() is relative to the parent, so positions compare properly only between
        // siblings.
        rects.push_back(control->geometry());
    }
    for (std::size_t i : ReadingOrder(rects)) {
        walk.push_back(controls[i]);
    }
}

}  // namespace

std::vector<std::size_t> ReadingOrder(std::span<const QRect> rects) {
    std::vector<std::size_t> order(rects.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    const auto byTopThenLeft = [&](std::size_t a, std::size_t b) {
        return std::pair(rects[a].top(), rects[a].left()) <
               std::pair(rects[b].top(), rects[b].left());
    };
    const auto byLeftThenTop = [&](std::size_t a, std::size_t b) {
        return std::pair(rects[a].left(), rects[a].top()) <
               std::pair(rects[b].left(), rects[b].top());
    };
    std::stable_sort(order.begin(), order.end(), byTopThenLeft);
    auto rowStart = order.begin();
    while (rowStart != order.end()) {
        const QRect& first = rects[*rowStart];
        // A first rectangle with top 10 and height 40 gives 30: a top of 30 joins the row, 31
        // starts the next.
        const int middle = first.top() + first.height() / 2;
        // The tops are sorted, so the first one too low ends the row. Searching from rowStart + 1
        // keeps at least one entry per row, so the loop advances.
        const auto rowEnd = std::find_if(rowStart + 1, order.end(),
                                         [&](std::size_t i) { return rects[i].top() > middle; });
        std::stable_sort(rowStart, rowEnd, byLeftThenTop);
        rowStart = rowEnd;
    }
    return order;
}

void OrderTabWalk(QWidget& window, std::span<const std::vector<QWidget*>> panels) {
    std::vector<QWidget*> walk;
    for (const std::vector<QWidget*>& panel : panels) {
        std::vector<QWidget*> stops;
        std::copy_if(
            panel.begin(), panel.end(), std::back_inserter(stops),
            [](const QWidget* control) { return TakesTab(*control) && !IsPlaceholder(*control); });
        AppendInReadingOrder(stops, walk);
    }
    std::vector<QWidget*> rest;
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (IsPlaceholder(*child)) {
            child->setFocusPolicy(Qt::NoFocus);
        } else if (TakesTab(*child) && std::find(walk.begin(), walk.end(), child) == walk.end()) {
            rest.push_back(child);
        }
    }
    AppendInReadingOrder(rest, walk);
    // Linked from front to back, each control being put right after its predecessor. Fewer than
    // two stops leave the order alone.
    for (std::size_t i = 1; i < walk.size(); ++i) {
        QWidget::setTabOrder(walk[i - 1], walk[i]);
    }
}

}  // namespace rx::controls
