#include "ui/dialogs/DialogPlacement.h"

#include <QGuiApplication>
#include <algorithm>

namespace rx::ui {

namespace {

// `at` moved so that the dialog lies on the screen as far as it fits, its top left corner first.
QPoint KeptOnScreen(const QRect& screen, QPoint at, QSize dialog) {
    const int x =
        std::clamp(at.x(), screen.left(),
                   std::max(screen.left(), screen.left() + screen.width() - dialog.width()));
    const int y =
        std::clamp(at.y(), screen.top(),
                   std::max(screen.top(), screen.top() + screen.height() - dialog.height()));
    return {x, y};
}

}  // namespace

QPoint PlaceBesideKey(const QRect& screen, const QRect& key, QSize dialog, bool centred) {
    const int w = dialog.width();
    const int h = dialog.height();
    if (centred) {
        return {screen.left() + (screen.width() - w) / 2, screen.top() + (screen.height() - h) / 2};
    }
    // Edges as exclusive coordinates, as the window rectangles of the system measure them.
    const int right = key.left() + key.width();
    const int bottom = key.top() + key.height();
    const int roomRight = screen.left() + screen.width() - right;
    const int roomLeft = key.left() - screen.left();
    const int roomBelow = screen.top() + screen.height() - bottom;
    const int roomAbove = key.top() - screen.top();
    for (const auto& [fits, x] :
         {std::pair{roomRight >= w, right}, std::pair{roomLeft >= w, key.left() - w}}) {
        if (!fits) {
            continue;
        }
        if (roomBelow >= h) {
            return {x, bottom};
        }
        if (roomAbove >= h) {
            return {x, key.top() - h};
        }
    }
    // No side has room: beside the key as far as the screen allows.
    return KeptOnScreen(screen, {right, bottom}, dialog);
}

QPoint CentreOnOwner(const QRect& screen, const QRect& owner, QSize dialog) {
    return KeptOnScreen(screen,
                        {owner.left() + (owner.width() - dialog.width()) / 2,
                         owner.top() + (owner.height() - dialog.height()) / 2},
                        dialog);
}

bool ProgramPlacesWindows() {
    return QGuiApplication::platformName() != QLatin1String("wayland");
}

}  // namespace rx::ui
