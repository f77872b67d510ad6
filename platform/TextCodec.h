// Conversions between the program's UTF-16 texts and UTF-8 bytes. Invalid input never fails:
// bad sequences become U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace rx::platform {

std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view bytes);

}  // namespace rx::platform
