// A layout rectangle: the value of a control's key in a window's layout file, four decimal
// integers "x,y,w,h" in the window's client coordinates. x = 1 and y = 1 together mark a control
// the skin does not place.
#pragma once

#include <string_view>

namespace rx::skin {

struct LayoutRect {
    int x = 1;
    int y = 1;
    int w = 1;
    int h = 1;

    bool IsMissingMarker() const { return x == 1 && y == 1; }
    bool operator==(const LayoutRect&) const = default;
};

// The value a missing key reads as.
inline constexpr std::u16string_view kMissingLayoutValue = u"1,1,1,1,x";

// Reads "%d,%d,%d,%d": each number may have leading blanks and a sign, the commas follow the
// numbers directly, text after the fourth number is ignored. Reading stops at the first thing that
// does not fit; the numbers not read keep the missing marker's 1. A number beyond the range of
// int is held at the nearest end of that range.
LayoutRect ParseLayoutRect(std::u16string_view value);

}  // namespace rx::skin
