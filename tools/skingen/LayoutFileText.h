// The text of a window's layout file: "SCREEN" with the background and mask names (and the link
// address of the main window), "BUTTONINFO" with every control's rectangle and, for the main
// window, "BUTTONINFO2" with the arrow frames.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "tools/skingen/SkinGeometry.h"

namespace rx::skingen {

// The address the brand link opens.
inline constexpr char kBrandLink[] = "https://example.com/rx07b";

QByteArray LayoutFileText(const SkinWindow& window, const QString& link = {},
                          const std::vector<ArrowSource>& arrows = {});

}  // namespace rx::skingen
