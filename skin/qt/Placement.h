// The four ways a window puts a control where its layout file says. A control whose key is
// missing lands 1 x 1 at (1, 1); PlaceImageButton also disables it. Each operation returns 1 when
// the rectangle was given and 0 when the missing marker placed the control.
#pragma once

#include <QPoint>
#include <QWidget>
#include <string_view>

#include "skin/LayoutFile.h"
#include "skin/qt/StateSurface.h"

namespace rx::skin {

// An image button as the placement operations see it: a widget whose faces are cut from state
// surfaces at a source position.
class SkinnedButton {
  public:
    virtual ~SkinnedButton() = default;
    virtual QWidget& Widget() = 0;
    virtual void SetImages(QPoint source, const SurfaceTuple& surfaces, bool redraw) = 0;
};

// Moves and sizes the button, hands it the surfaces and the source position (x, y), and disables
// it when the rectangle is the missing marker.
[[nodiscard]] int PlaceImageButton(SkinnedButton& button, const LayoutFile& layout,
                                   std::u16string_view section, std::u16string_view key,
                                   const SurfaceTuple& surfaces);
// Moves and sizes the control; never changes whether it is enabled.
[[nodiscard]] int PlaceControl(QWidget& control, const LayoutFile& layout,
                               std::u16string_view section, std::u16string_view key);
// Moves the control's top-left corner only; the size stays.
[[nodiscard]] int PlaceAt(QWidget& control, const LayoutFile& layout, std::u16string_view section,
                          std::u16string_view key);
// Places the button by the first key and cuts its face, from the one surface, at the position of
// the second key. A missing key does not disable it.
[[nodiscard]] int PlaceArrow(SkinnedButton& button, const LayoutFile& layout,
                             std::u16string_view section, std::u16string_view key,
                             std::u16string_view faceSection, std::u16string_view faceKey,
                             const StateSurface* surface);

}  // namespace rx::skin
