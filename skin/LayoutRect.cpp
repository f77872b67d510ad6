/*
 * Turns a layout value into four integers and gives a usable rectangle for any text: one position
 * runs through the value, ReadInt moves it past each number, and fields not reached keep their
 * defaults.
 */
#include "skin/LayoutRect.h"

#include <climits>
#include <cstddef>
#include <cstdint>

namespace rx::skin {
namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// One "%d" conversion at `pos`; advances `pos` past it. False when no digit follows.
bool ReadInt(std::u16string_view text, std::size_t& pos, int& out) {
    std::size_t i = pos;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    const std::size_t firstDigit = i;
    std::int64_t magnitude = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        // Growth stops once the magnitude passes 2147483648, so a long row of digits cannot
        // overflow 64 bits. The digits left over are still consumed, and the value is clamped
        // below.
        if (magnitude <= std::int64_t{INT_MAX} + 1) {
            magnitude = magnitude * 10 + (text[i] - u'0');
        }
        ++i;
    }
    if (i == firstDigit) {
        return false;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    out = value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
    pos = i;
    return true;
}

}  // namespace

LayoutRect ParseLayoutRect(std::u16string_view value) {
    LayoutRect rect;
    int* const fields[] = {&rect.x, &rect.y, &rect.w, &rect.h};
    std::size_t pos = 0;
    for (std::size_t n = 0; n < 4; ++n) {
        if (n > 0) {
            // "10,20 ,30,40" stops at the blank before the second comma and gives 10, 20, 1, 1.
            if (pos >= value.size() || value[pos] != u',') {
                break;
            }
            ++pos;
        }
        if (!ReadInt(value, pos, *fields[n])) {
            break;
        }
    }
    return rect;
}

}  // namespace rx::skin
