// A macro as the key store and profile files hold it: a 16512-byte record with its name, cycles,
// flags, id and up to 2000 actions. The record keeps its bytes as they are, so fields this program
// does not interpret travel through loads and saves unchanged.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace rx::model {

inline constexpr std::size_t kMacroRecordSize = 16512;
inline constexpr std::size_t kMacroNameOffset = 0;
inline constexpr std::size_t kMacroNameBytes = 500;
inline constexpr std::size_t kMacroNameMaxChars = 249;
inline constexpr std::size_t kMacroCyclesOffset = 500;
inline constexpr std::size_t kMacroNewFlagOffset = 502;
inline constexpr std::size_t kMacroPlayModeOffset = 504;
inline constexpr std::size_t kMacroIdOffset = 506;
inline constexpr std::size_t kMacroActionCountOffset = 508;
inline constexpr std::size_t kMacroActionsOffset = 512;
inline constexpr std::size_t kMacroActionSize = 8;
inline constexpr std::size_t kMacroMaxActions = 2000;
inline constexpr std::size_t kMaxMacros = 100;

// Within an action: 32-bit delay in ms, 16-bit key id, 16-bit direction.
inline constexpr std::size_t kActionDelayOffset = 0;
inline constexpr std::size_t kActionKeyIdOffset = 4;
inline constexpr std::size_t kActionDirectionOffset = 6;

enum class KeyDirection : std::uint16_t { Press = 0, Release = 1 };

struct MacroAction {
    std::uint32_t delayMs = 0;
    std::uint16_t keyId = 0;
    KeyDirection direction = KeyDirection::Press;

    friend bool operator==(const MacroAction&, const MacroAction&) = default;
};

class MacroRecord {
  public:
    MacroRecord();  // all bytes zero
    // A record from its stored bytes; `bytes` must hold kMacroRecordSize bytes.
    static MacroRecord FromBytes(std::span<const std::uint8_t, kMacroRecordSize> bytes);
    std::span<const std::uint8_t, kMacroRecordSize> Bytes() const { return bytes_; }

    // The name up to its terminator, at most 249 characters; SetName cuts longer names.
    std::u16string Name() const;
    void SetName(std::u16string_view name);
    std::uint8_t Cycles() const;
    void SetCycles(std::uint8_t cycles);
    std::uint16_t Id() const;
    void SetId(std::uint16_t id);
    // The stored count, which a record from outside may give above 2000.
    std::uint16_t StoredActionCount() const;
    // The count of actions the record can hold, at most 2000.
    std::size_t ActionCount() const;
    MacroAction Action(std::size_t index) const;  // index below ActionCount()
    // Appends an action; 0 when the record already holds 2000.
    [[nodiscard]] int AppendAction(const MacroAction& action);

    friend bool operator==(const MacroRecord&, const MacroRecord&) = default;

  private:
    std::array<std::uint8_t, kMacroRecordSize> bytes_{};
};

}  // namespace rx::model
