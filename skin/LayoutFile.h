// One window's layout file, parsed once: the "SCREEN" names and the control rectangles of
// "BUTTONINFO" and "BUTTONINFO2".
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/IniFile.h"
#include "skin/LayoutRect.h"

namespace rx::skin {

inline constexpr std::u16string_view kScreenSection = u"SCREEN";
inline constexpr std::u16string_view kButtonSection = u"BUTTONINFO";
inline constexpr std::u16string_view kArrowSection = u"BUTTONINFO2";

class LayoutFile {
  public:
    LayoutFile() = default;
    // A missing or unreadable file gives a layout in which every key is missing.
    static LayoutFile Load(const std::filesystem::path& file);
    static LayoutFile Parse(std::string_view bytes);

    // The control's rectangle; a missing key reads kMissingLayoutValue. The value is cut to the
    // 259 characters of the reader's buffer before it is parsed.
    LayoutRect Rect(std::u16string_view section, std::u16string_view key) const;
    // The value of `key`, or `fallback` when the key is missing, cut to capacity - 1 characters.
    std::u16string String(std::u16string_view section, std::u16string_view key,
                          std::u16string_view fallback,
                          std::size_t capacity = platform::kIniValueCapacity) const;

  private:
    explicit LayoutFile(platform::IniDocument document) : document_(std::move(document)) {}

    platform::IniDocument document_;
};

}  // namespace rx::skin
