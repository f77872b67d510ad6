/*
 * Expands printf-style format texts into UTF-16 strings and lists the conversions a format
 * contains. Both public functions walk the format in the same way and leave it to one parser to
 * tell a conversion from a stray '%', so they agree on where a conversion starts and ends. For
 * numbers, zero fill is added while the digits are built and space fill comes last. Nothing is
 * kept between calls, and a format that does not fit its arguments yields its own characters
 * instead of an error.
 */
#include "lang/TextFormat.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace rx::skin {

namespace {

// Widths and precisions beyond any text the program shows are clamped, so that a value such as
// "%999999999d" cannot make the program allocate without bound.
constexpr std::size_t kMaxField = 512;

struct Conversion {
    bool left = false;
    bool zero = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    std::size_t width = 0;
    // Kept apart from 0, because a precision of 0 has its own meaning: "%.0d" of 0 gives no
    // digits.
    std::optional<std::size_t> precision;
    bool wide = false;  // "ll" or "I64": a 64-bit argument
    char16_t letter = 0;
    std::size_t length = 0;  // characters of the format it spans, '%' included
};

bool IsIntegerLetter(char16_t c) {
    return c == u'd' || c == u'i' || c == u'u' || c == u'x' || c == u'X' || c == u'o' || c == u'c';
}

// Leaves pos on the first character that is no digit; without digits the value is 0. Clamping at
// each step prevents overflow: 999999 goes 9, 99, 512 and stays there while the remaining digits
// are still consumed.
std::size_t ReadNumber(std::u16string_view text, std::size_t& pos) {
    std::size_t value = 0;
    while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9') {
        value = std::min(value * 10 + (text[pos] - u'0'), kMaxField);
        ++pos;
    }
    return value;
}

// Parses the conversion that starts with the '%' at `start`; nullopt when it is not one.
std::optional<Conversion> ParseConversion(std::u16string_view format, std::size_t start) {
    Conversion c;
    std::size_t pos = start + 1;
    // Flags may come in any order. A leading 0 is taken here, so "%08d" reads as zero fill with
    // width 8.
    for (; pos < format.size(); ++pos) {
        const char16_t f = format[pos];
        if (f == u'-') {
            c.left = true;
        } else if (f == u'0') {
            c.zero = true;
        } else if (f == u'+') {
            c.plus = true;
        } else if (f == u' ') {
            c.space = true;
        } else if (f == u'#') {
            c.alternate = true;
        } else {
            break;
        }
    }
    c.width = ReadNumber(format, pos);
    if (pos < format.size() && format[pos] == u'.') {
        ++pos;
        c.precision = ReadNumber(format, pos);
    }
    // "ll" is tested before the single 'l', which would leave the second 'l' to be rejected as a
    // letter. A single 'l' or 'h' is skipped without effect.
    if (format.substr(pos).starts_with(u"ll") || format.substr(pos).starts_with(u"I64")) {
        c.wide = true;
        pos += format[pos] == u'l' ? 2 : 3;
    } else if (pos < format.size() && (format[pos] == u'l' || format[pos] == u'h')) {
        ++pos;
    }
    if (pos >= format.size() || !(IsIntegerLetter(format[pos]) || format[pos] == u's')) {
        return std::nullopt;
    }
    c.letter = format[pos];
    c.length = pos + 1 - start;
    return c;
}

std::u16string Digits(std::uint64_t value, unsigned base, bool upper) {
    const char16_t* digits = upper ? u"0123456789ABCDEF" : u"0123456789abcdef";
    std::u16string out;
    do {
        out.insert(out.begin(), digits[value % base]);
        value /= base;
    } while (value != 0);
    return out;
}

std::u16string FormatInteger(const Conversion& c, std::int64_t argument) {
    if (c.letter == u'c') {
        return std::u16string(1, static_cast<char16_t>(argument));
    }
    // Without a 64-bit length the argument is an int, as the format's author expects.
    const bool isSigned = c.letter == u'd' || c.letter == u'i';
    const std::int64_t value = c.wide ? argument : static_cast<std::int32_t>(argument);
    // The unsigned reading: -1 without a 64-bit length becomes 4294967295 for u.
    const std::uint64_t bits =
        c.wide ? static_cast<std::uint64_t>(argument) : static_cast<std::uint32_t>(argument);
    std::u16string sign;
    std::uint64_t magnitude = bits;
    if (isSigned) {
        // Negating in unsigned arithmetic also works for the lowest 64-bit value, which has no
        // positive counterpart.
        magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : value;
        sign = value < 0 ? u"-" : c.plus ? u"+" : c.space ? u" " : u"";
    }
    const unsigned base = c.letter == u'o' ? 8 : (c.letter == u'x' || c.letter == u'X') ? 16 : 10;
    std::u16string digits = Digits(magnitude, base, c.letter == u'X');
    if (c.precision) {
        digits = *c.precision == 0 && magnitude == 0 ? u"" : digits;
        if (digits.size() < *c.precision) {
            digits.insert(0, *c.precision - digits.size(), u'0');
        }
    }
    // The hexadecimal prefix joins the sign so that zero fill lands behind it: "%#06x" of 255
    // gives 0x00ff.
    if (c.alternate && magnitude != 0 && base == 16) {
        sign += c.letter == u'X' ? u"0X" : u"0x";
    } else if (c.alternate && base == 8 && !digits.starts_with(u'0')) {
        digits.insert(digits.begin(), u'0');
    }
    // A '-' flag or a precision turns zero fill off and leaves the width to Pad. "%05d" of -42
    // becomes -0042.
    if (c.zero && !c.left && !c.precision && sign.size() + digits.size() < c.width) {
        digits.insert(0, c.width - sign.size() - digits.size(), u'0');
    }
    return sign + digits;
}

std::u16string Pad(const Conversion& c, std::u16string text) {
    if (text.size() < c.width) {
        const std::size_t fill = c.width - text.size();
        c.left ? text.append(fill, u' ') : text.insert(0, fill, u' ');
    }
    return text;
}

}  // namespace

std::u16string FormatText(std::u16string_view format, std::span<const FormatArg> args) {
    std::u16string out;
    auto next = args.begin();
    std::size_t pos = 0;
    while (pos < format.size()) {
        if (format[pos] != u'%') {
            out.push_back(format[pos++]);
            continue;
        }
        if (format.substr(pos).starts_with(u"%%")) {
            out.push_back(u'%');
            pos += 2;
            continue;
        }
        const std::optional<Conversion> c = ParseConversion(format, pos);
        const bool wantsText = c && c->letter == u's';
        // On a mismatch the '%' alone is copied and the argument stays for the next conversion:
        // "%s %d" with the single integer 5 gives "%s 5".
        if (!c || next == args.end() ||
            std::holds_alternative<std::u16string_view>(*next) != wantsText) {
            out.push_back(format[pos++]);
            continue;
        }
        if (wantsText) {
            std::u16string_view text = std::get<std::u16string_view>(*next);
            if (c->precision) {
                text = text.substr(0, *c->precision);
            }
            out += Pad(*c, std::u16string(text));
        } else {
            out += Pad(*c, FormatInteger(*c, std::get<std::int64_t>(*next)));
        }
        ++next;
        pos += c->length;
    }
    return out;
}

// "%d of %s, %%" gives "ds" and "%d%" gives "d?", so a stray '%' shows in the result.
std::u16string FormatConversions(std::u16string_view format) {
    std::u16string letters;
    std::size_t pos = 0;
    while (pos < format.size()) {
        if (format[pos] != u'%') {
            ++pos;
        } else if (format.substr(pos).starts_with(u"%%")) {
            pos += 2;
        } else if (const auto c = ParseConversion(format, pos)) {
            letters.push_back(c->letter);
            pos += c->length;
        } else {
            letters.push_back(u'?');  // a lone '%' the program would not fill
            ++pos;
        }
    }
    return letters;
}

}  // namespace rx::skin
