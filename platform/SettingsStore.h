// The program's registry values behind an interface: the registry on Windows, an INI file in the
// user's configuration folder elsewhere. Value types are kept: a value read with the wrong type
// reads as missing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rx::platform {

// "Software\RX07B_EN": the keyboard key, holding "dwLanguageId".
inline constexpr std::u16string_view kKeyboardKey = u"Software\\RX07B_EN";
// The application settings store's key for `section`:
// "Software\Vantor_Maradex\RX07BGB Keyboard Driver\<section>".
std::u16string AppSettingsKey(std::u16string_view section);

class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    virtual std::optional<std::uint32_t> ReadDword(std::u16string_view key,
                                                   std::u16string_view name) = 0;
    [[nodiscard]] virtual int WriteDword(std::u16string_view key, std::u16string_view name,
                                         std::uint32_t value) = 0;
    virtual std::optional<std::u16string> ReadString(std::u16string_view key,
                                                     std::u16string_view name) = 0;
    [[nodiscard]] virtual int WriteString(std::u16string_view key, std::u16string_view name,
                                          std::u16string_view value) = 0;
    virtual std::optional<std::vector<std::uint8_t>> ReadBinary(std::u16string_view key,
                                                                std::u16string_view name) = 0;
    [[nodiscard]] virtual int WriteBinary(std::u16string_view key, std::u16string_view name,
                                          const std::vector<std::uint8_t>& value) = 0;
};

// The process-wide store; an in-memory store until the application installs its own.
SettingsStore& Settings();
// Installs `store` (not owned; null restores the in-memory one). Returns the previous one.
SettingsStore* SetSettings(SettingsStore* store);

}  // namespace rx::platform
