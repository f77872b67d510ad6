// The order Tab visits a skinned window's controls. Every control of such a window is a direct
// child placed by the skin, so creation order says nothing about the screen: the walk is set
// from the controls' rectangles instead, panel by panel, each read the way the eye reads it.
#pragma once

#include <QRect>
#include <QWidget>
#include <cstddef>
#include <span>
#include <vector>

namespace rx::controls {

// The indices of `rects` in reading order: top to bottom in rows, left to right within a row. A
// rectangle joins a row while its top lies no lower than the middle of the row's first (topmost)
// rectangle, so tops a little apart still make one row and a tall key joins the row of its top.
std::vector<std::size_t> ReadingOrder(std::span<const QRect> rects);

// Sets the Tab walk of `window`: `panels` one after another (children of `window`, as the window
// groups them on screen), each in reading order, then its other direct children that take focus
// by Tab, in reading order. A child the skin left out (1 x 1 or smaller) takes no focus at all.
void OrderTabWalk(QWidget& window, std::span<const std::vector<QWidget*>> panels = {});

}  // namespace rx::controls
