/*
 * Answers lookups in a parsed INI document with a string or a rectangle; Rect goes through String,
 * so the fallback and the length cut apply to both.
 */
#include "skin/LayoutFile.h"

#include <utility>

namespace rx::skin {

LayoutFile LayoutFile::Load(const std::filesystem::path& file) {
    return LayoutFile(platform::IniDocument::Load(file));
}

LayoutFile LayoutFile::Parse(std::string_view bytes) {
    return LayoutFile(platform::IniDocument::Parse(bytes));
}

LayoutRect LayoutFile::Rect(std::u16string_view section, std::u16string_view key) const {
    return ParseLayoutRect(String(section, key, kMissingLayoutValue));
}

std::u16string LayoutFile::String(std::u16string_view section, std::u16string_view key,
                                  std::u16string_view fallback, std::size_t capacity) const {
    std::u16string value = document_.Value(section, key).value_or(std::u16string(fallback));
    // The capacity counts a terminating null, so 10 keeps 9 characters. A capacity of 0 means no
    // cut, and testing it first keeps capacity - 1 from wrapping round.
    if (capacity > 0 && value.size() > capacity - 1) {
        value.resize(capacity - 1);
    }
    return value;
}

}  // namespace rx::skin
