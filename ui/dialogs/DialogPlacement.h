// Where the key assignment dialog opens: beside the key it edits, on whichever side has room, or
// centred on the screen for the macro-only form; never partly off the screen. Where the key's
// place is not known (the compositor alone places windows, or the key is not on the screen) it is
// centred on the main window instead.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace rx::ui {

// `screen` is the screen's rectangle, `key` the key button's rectangle on it (both in screen
// coordinates), `dialog` the dialog's size. Right of the key and below it when there is room,
// else above; then left of the key, below or above; else right and below, moved onto the screen.
QPoint PlaceBesideKey(const QRect& screen, const QRect& key, QSize dialog, bool centred);

// Centred on `owner` (a window's frame in screen coordinates), moved onto `screen` as far as the
// dialog fits.
QPoint CentreOnOwner(const QRect& screen, const QRect& owner, QSize dialog);

// Whether the program places its top-level windows and takes a minimised one back itself: not on
// Wayland, where window positions are unknown to it and only the compositor places and restores.
bool ProgramPlacesWindows();

}  // namespace rx::ui
