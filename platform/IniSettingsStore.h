// The settings store where there is no registry: one INI file, one section per key path, each
// value tagged with its type ("dword:00000409", "sz:text", "hex:0a0b").
#pragma once

#include <filesystem>
#include <mutex>

#include "platform/SettingsStore.h"

namespace rx::platform {

class IniSettingsStore final : public SettingsStore {
  public:
    explicit IniSettingsStore(std::filesystem::path file);

    // $XDG_CONFIG_HOME/RX07B/settings.ini, with ~/.config when the variable is unset; empty when
    // neither can be found.
    static std::filesystem::path DefaultFile();

    std::optional<std::uint32_t> ReadDword(std::u16string_view key,
                                           std::u16string_view name) override;
    [[nodiscard]] int WriteDword(std::u16string_view key, std::u16string_view name,
                                 std::uint32_t value) override;
    std::optional<std::u16string> ReadString(std::u16string_view key,
                                             std::u16string_view name) override;
    [[nodiscard]] int WriteString(std::u16string_view key, std::u16string_view name,
                                  std::u16string_view value) override;
    std::optional<std::vector<std::uint8_t>> ReadBinary(std::u16string_view key,
                                                        std::u16string_view name) override;
    [[nodiscard]] int WriteBinary(std::u16string_view key, std::u16string_view name,
                                  const std::vector<std::uint8_t>& value) override;

    const std::filesystem::path& File() const { return file_; }

  private:
    // The stored text after `tag`, nullopt when missing or of another type.
    std::optional<std::u16string> ReadTagged(std::u16string_view key, std::u16string_view name,
                                             std::u16string_view tag);
    [[nodiscard]] int WriteTagged(std::u16string_view key, std::u16string_view name,
                                  std::u16string_view tag, std::u16string_view text);

    std::filesystem::path file_;
    std::mutex mutex_;  // one read-modify-write of the file at a time
};

}  // namespace rx::platform
