// The main window's state pictures, loaded once; their decoded images are dropped while the window
// is hidden or minimised and decoded again as it paints.
#pragma once

#include "controls/CBaseDialog.h"
#include "skin/qt/StateSurface.h"

namespace rx::ui {

struct MainWindowPictures {
    skin::StateSurface normal, over, down, disable;
    // The sub-dialogs' set: a copy of its own, so drawing into one set never changes the other.
    skin::StateSurface dialogNormal, dialogOver, dialogDown, dialogDisable;
    skin::StateSurface arrow, pickOff, pickOn;

    // Loads every picture of `window`'s skin folder. 1, or 0 when one is missing.
    int Load(const controls::CBaseDialog& window);
    void Release();
};

}  // namespace rx::ui
