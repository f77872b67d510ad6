// Control IDs kept on the widgets themselves, so that windows, skins and tests find a control by
// the number its window knows it by.
#pragma once

#include <QWidget>

namespace rx::controls {

void SetControlId(QWidget& control, int id);
// 0 when the widget carries no ID.
int ControlIdOf(const QWidget& control);
// The first descendant of `window` with the ID, or null.
QWidget* FindControl(const QWidget& window, int id);

}  // namespace rx::controls
