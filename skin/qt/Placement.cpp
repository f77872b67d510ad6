/*
 * Reads rectangles from a window's layout and applies them to its widgets. For an image button the
 * position counts twice, as its place in the window and as the point in the state pictures where
 * its face is cut. An arrow takes that second point from a rectangle of its own.
 */
#include "skin/qt/Placement.h"

#include <QRect>
#include <algorithm>

namespace rx::skin {
namespace {

// Sizes beyond what a widget can take are held at the toolkit's limit, negative ones at 0.
QRect GeometryOf(const LayoutRect& rect) {
    const auto size = [](int n) { return std::clamp(n, 0, QWIDGETSIZE_MAX); };
    return QRect(rect.x, rect.y, size(rect.w), size(rect.h));
}

// Only x and y decide: "1,1,50,20" counts as missing, "1,2,1,1" as given.
[[nodiscard]] int Placed(const LayoutRect& rect) {
    return rect.IsMissingMarker() ? 0 : 1;
}

}  // namespace

int PlaceImageButton(SkinnedButton& button, const LayoutFile& layout, std::u16string_view section,
                     std::u16string_view key, const SurfaceTuple& surfaces) {
    const LayoutRect rect = layout.Rect(section, key);
    button.Widget().setGeometry(GeometryOf(rect));
    button.SetImages(QPoint(rect.x, rect.y), surfaces, true);
    // A given rectangle does not enable the button again, so placing it a second time leaves an
    // earlier disabling in force.
    if (rect.IsMissingMarker()) {
        button.Widget().setEnabled(false);
    }
    return Placed(rect);
}

int PlaceControl(QWidget& control, const LayoutFile& layout, std::u16string_view section,
                 std::u16string_view key) {
    const LayoutRect rect = layout.Rect(section, key);
    control.setGeometry(GeometryOf(rect));
    return Placed(rect);
}

int PlaceAt(QWidget& control, const LayoutFile& layout, std::u16string_view section,
            std::u16string_view key) {
    const LayoutRect rect = layout.Rect(section, key);
    control.move(rect.x, rect.y);
    control.update();
    return Placed(rect);
}

int PlaceArrow(SkinnedButton& button, const LayoutFile& layout, std::u16string_view section,
               std::u16string_view key, std::u16string_view faceSection,
               std::u16string_view faceKey, const StateSurface* surface) {
    const LayoutRect rect = layout.Rect(section, key);
    button.Widget().setGeometry(GeometryOf(rect));
    // Only the position of this rectangle is used. The arrow counts as placed when both keys give
    // a position.
    const LayoutRect face = layout.Rect(faceSection, faceKey);
    button.SetImages(QPoint(face.x, face.y), SurfaceTuple::All(surface), true);
    return Placed(rect) == 1 && Placed(face) == 1 ? 1 : 0;
}

}  // namespace rx::skin
