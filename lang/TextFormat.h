// Fills a format text of the language file with the program's arguments. The language file is
// outside input: only the conversions d, i, u, x, X, o, c (integers) and s (texts) with flags,
// width and precision are filled, each from the next argument of the matching kind; anything
// else, and a conversion without an argument of its kind, is copied as it stands.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace rx::skin {

using FormatArg = std::variant<std::int64_t, std::u16string_view>;

std::u16string FormatText(std::u16string_view format, std::span<const FormatArg> args);
inline std::u16string FormatText(std::u16string_view format,
                                 std::initializer_list<FormatArg> args) {
    return FormatText(format, std::span<const FormatArg>(args.begin(), args.size()));
}

// The conversions of `format` that FormatText would fill, as their letters ("d", "s", ...), in
// order; "%%" is not a conversion.
std::u16string FormatConversions(std::u16string_view format);

}  // namespace rx::skin
