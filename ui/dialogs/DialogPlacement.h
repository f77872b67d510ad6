// Where the key assignment dialog opens: beside the key it edits, on whichever side has room, or
// centred on the screen for the macro-only form; never partly off the screen.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace rx::ui {

// `screen` is the screen's rectangle, `key` the key button's rectangle on it (both in screen
// coordinates), `dialog` the dialog's size. Right of the key and below it when there is room,
// else above; then left of the key, below or above; else right and below, moved onto the screen.
QPoint PlaceBesideKey(const QRect& screen, const QRect& key, QSize dialog, bool centred);

}  // namespace rx::ui
