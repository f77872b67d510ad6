/*
 * Loads the main window's state pictures, gives the sub-dialogs copies of four of them, and
 * releases both sets together.
 */
#include "ui/main/MainWindowPictures.h"

namespace rx::ui {

int MainWindowPictures::Load(const controls::CBaseDialog& window) {
    struct Named {
        skin::StateSurface* surface;
        const char16_t* file;
    };
    const Named pictures[] = {
        {&normal, u"main_normal.jpg"},   {&over, u"main_over.jpg"}, {&down, u"main_down.jpg"},
        {&disable, u"main_disable.jpg"}, {&arrow, u"Arrow.jpg"},    {&pickOff, u"main_color0.jpg"},
        {&pickOn, u"main_color1.jpg"},
    };
    for (const Named& picture : pictures) {
        *picture.surface = window.LoadStateSurface(picture.file);
        // Stops at the first missing picture: those loaded before it stay loaded, and the dialog
        // set is not touched.
        if (!picture.surface->HasPicture()) {
            return 0;
        }
    }
    // Copied last, once all the files have loaded.
    dialogNormal = normal;
    dialogOver = over;
    dialogDown = down;
    dialogDisable = disable;
    return 1;
}

void MainWindowPictures::Release() {
    for (skin::StateSurface* surface : {&normal, &over, &down, &disable, &dialogNormal, &dialogOver,
                                        &dialogDown, &dialogDisable, &arrow, &pickOff, &pickOn}) {
        surface->Release();
    }
}

}  // namespace rx::ui
