// The lighting model of the connected keyboard: the settings block with the modes it offers, the
// three profiles' lighting records, the current profile's decoded lighting state, the per-key
// colour tables, and the user-colour mode's sets kept in the per-user colour files. Every change
// is written to the keyboard at once, each write sequence bracketed by begin and end so that the
// keyboard applies it as a unit. Not safe to share between threads: a write on another thread works
// on a copy, which then replaces the original on the thread that owns it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "device/Commands.h"
#include "model/LedLayout.h"
#include "model/LightingModes.h"
#include "model/LightingRecord.h"
#include "model/UserColourFile.h"

namespace rx::model {

inline constexpr std::size_t kKeyColourTableSize = kLedCount * 3;  // red, green, blue per LED
inline constexpr int kKeyColourChunkEntries = 18;                  // 54 bytes per command
inline constexpr std::uint16_t kLightingRecordStride = kLightingRecordSize;

// The per-user files the model reads and writes.
struct LightingFiles {
    std::filesystem::path userColourPrefix;  // per-user folder / "UserDengColor_"
    std::filesystem::path settingsFile;      // per-user folder / "qorb.ini"
};

// One field write of a sequence: `bytes` at `offset` of a profile's lighting record.
struct LightingFieldWrite {
    std::size_t offset;
    std::span<const std::uint8_t> bytes;
};

class LightingModel {
  public:
    LightingModel(device::CommandExchange& exchange, LightingFiles files);

    enum class UserSets { kSkip, kLoad };

    // Reads the settings block and the three lighting records and decodes `profile`'s record
    // into State(); with kLoad and a keyboard offering the user-colour mode, also reads the
    // profile's set names and loads its current set. Returns 1; -1 when the settings block cannot
    // be read (the mode list is then empty and nothing else changes); -201 for a profile outside
    // 0..2; otherwise the first failing result of the later exchanges. A record that cannot be
    // read keeps its held bytes, and the state is decoded from what is held.
    [[nodiscard]] int LoadLighting(int profile, UserSets userSets);

    // The profile of the last LoadLighting; the user-colour operations below work on it.
    int Profile() const { return profile_; }
    const LightingModeList& Modes() const { return modes_; }
    std::span<const std::uint8_t, device::kSettingsBlockSize> SettingsBlock() const {
        return settings_;
    }
    // Held record of a profile 0..2 (as last read or written).
    const LightingRecord& Record(int profile) const;
    LightingState& State() { return state_; }
    const LightingState& State() const { return state_; }

    // Begin, command 6 with `bytes` at profile x 42 + offset, end. 1 on success; -201 for a
    // profile outside 0..2 and -202 for bytes outside the record, with nothing sent.
    [[nodiscard]] int WriteLightingField(int profile, std::size_t offset,
                                         std::span<const std::uint8_t> bytes);
    // Several field writes inside one begin/end. The held record takes the bytes when every write
    // succeeded. The first failing result otherwise (begin and end are sent regardless).
    [[nodiscard]] int WriteLightingFields(int profile, std::span<const LightingFieldWrite> writes);
    // A colour change: multicolour 0 and the colour's red, green, blue in one sequence.
    [[nodiscard]] int WriteColour(int profile, Colour colour);
    // The program's default record (35 bytes) at the profile's record, in one sequence.
    [[nodiscard]] int WriteDefaultLighting(int profile);

    // Per-key colour table of a profile; black for an LED outside 0..125.
    Colour KeyColour(int profile, int led) const;
    // Begin, the profile's 126 entries as seven commands 17 of 18 entries, end.
    [[nodiscard]] int WriteKeyColours(int profile);
    // Begin, one command 17 of 3 bytes at the LED, end; the table takes the colour on success.
    // 0 and nothing sent for an LED outside 0..125.
    [[nodiscard]] int WriteKeyColour(int profile, int led, Colour colour);
    // Whether the LED follows the base colour in the profile (from its user set or painting).
    bool BaseFlag(int profile, int led) const;
    // On connection: in every profile, a key's LED follows the base colour when its colour in
    // the table equals the reference colour of the profile's held record.
    void MarkBaseFlagsFromReferenceColours();

    // User-colour mode, on Profile()'s user colour file.
    const std::array<std::u16string, kUserSetCount>& UserSetNames() const { return setNames_; }
    int CurrentUserSet() const { return currentSet_; }
    const UserSetTools& Tools() const { return tools_; }
    // Re-reads the ten set names.
    void ReadUserSetNames();
    // Reads the current set: tools, then the colour and base flag of every key's LED, and
    // writes the per-key colour table to the keyboard. The result of that write.
    [[nodiscard]] int LoadUserSet();
    // Makes `set` the file's current set and loads it.
    [[nodiscard]] int SelectUserSet(int set);
    [[nodiscard]] int RenameUserSet(int set, std::u16string_view name);
    // Tool and second colour: held and saved with the set's tools.
    [[nodiscard]] int SetTool(int tool);
    [[nodiscard]] int SetSecondColour(Colour colour);
    // A new base colour is saved with the tools and taken by every LED whose base flag is set
    // (table, file), and the table is written to the keyboard. Nothing happens when unchanged;
    // 0 and nothing changed or sent when the file cannot be written.
    [[nodiscard]] int SetBaseColour(Colour colour);
    // Paints an LED with the current tool: written to the keyboard, then held and saved with its
    // base flag. 0 and nothing sent or saved for an LED outside 0..125.
    [[nodiscard]] int PaintKey(int led);

    // Writes the lighting switch to the per-user settings file and holds it in State().
    [[nodiscard]] int SetLightingSwitch(bool on);

  private:
    using KeyColourTable = std::array<std::uint8_t, kKeyColourTableSize>;

    UserColourFile CurrentUserFile() const;
    void StoreKeyColour(int profile, int led, Colour colour);

    // A pointer so that a copy can be assigned back.
    device::CommandExchange* exchange_;
    LightingFiles files_;
    int profile_ = 0;
    std::array<std::uint8_t, device::kSettingsBlockSize> settings_{};
    LightingModeList modes_;
    std::array<LightingRecord, device::kProfileCount> records_{};
    LightingState state_;
    std::array<KeyColourTable, device::kProfileCount> keyColours_{};
    std::array<std::array<bool, kLedCount>, device::kProfileCount> baseFlags_{};
    std::array<std::u16string, kUserSetCount> setNames_;
    int currentSet_ = 0;
    UserSetTools tools_;
};

}  // namespace rx::model
