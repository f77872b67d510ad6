// Conversions between the program's UTF-16 texts and UTF-8 bytes. Invalid input never fails:
// bad sequences become U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace rx::platform {

std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view bytes);

// True when every byte of `bytes` belongs to a well-formed UTF-8 sequence.
bool IsValidUtf8(std::string_view bytes);
// One character per byte, for files in a single-byte code page that are not UTF-8.
std::u16string FromLatin1(std::string_view bytes);
// Little-endian UTF-16 without BOM; a trailing odd byte is dropped, lone surrogates become U+FFFD.
std::u16string FromUtf16Le(std::string_view bytes);
std::string ToUtf16Le(std::u16string_view text);

// Case folding for names that match without regard to case (INI sections and keys, settings
// names): ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic and full-width Latin letters.
char16_t FoldCase(char16_t c);
std::u16string FoldCase(std::u16string_view text);

}  // namespace rx::platform
