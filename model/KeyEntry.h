// The 16-byte key entry of the key-assignment image and the layout of the image itself: an image
// header, a constant device header and four pages of 512 entries. Profiles 0 to 2 use pages 0 to
// 2; page 3 is carried along in files and never sent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace rx::model {

enum class KeyActionType : std::uint16_t {
    Default = 0,
    Disabled = 1,
    SingleKey = 2,
    LaunchProgram = 3,
    Macro = 4,
    StopMacro = 5,
    TextBlock = 6,
    Multimedia = 7,
    Function = 8,
};

struct KeyEntry {
    KeyActionType type = KeyActionType::Default;
    std::uint16_t parameter = 0;  // G-key tag in slots 256..273; macro cycles
    std::uint32_t value = 0;      // key id, macro id, index or string offset, by type
    std::uint32_t toggle = 0;     // colour-pick selection flag of the main window
    std::uint32_t reserved = 0;

    friend bool operator==(const KeyEntry&, const KeyEntry&) = default;
};

// Entries whose text lives in the string table.
inline bool HasText(KeyActionType type) {
    return type == KeyActionType::LaunchProgram || type == KeyActionType::TextBlock;
}

inline constexpr std::size_t kKeyEntrySize = 16;
inline constexpr std::size_t kEntryTypeOffset = 0;
inline constexpr std::size_t kEntryParameterOffset = 2;
inline constexpr std::size_t kEntryValueOffset = 4;
inline constexpr std::size_t kEntryToggleOffset = 8;
inline constexpr std::size_t kEntryReservedOffset = 12;

inline constexpr int kPageCount = 4;
inline constexpr int kEntriesPerPage = 512;
inline constexpr int kEntryCount = kPageCount * kEntriesPerPage;  // 2048
inline constexpr int kSentPageCount = 3;

inline constexpr std::size_t kHeaderSize = 32;
inline constexpr std::size_t kImageHeaderOffset = 0;
inline constexpr std::size_t kDeviceHeaderOffset = 32;
inline constexpr std::size_t kEntriesOffset = 64;
inline constexpr std::size_t kImageSize = kEntriesOffset + kEntryCount * kKeyEntrySize;  // 32832

// Image header fields (offsets from the start of the image).
inline constexpr std::size_t kHeaderSignatureOffset = 0;
inline constexpr std::size_t kHeaderSizeOffset = 2;
inline constexpr std::size_t kHeaderProfilesOffset = 4;
inline constexpr std::size_t kHeaderVersionOffset = 6;
inline constexpr std::size_t kHeaderTotalOffset = 8;
inline constexpr std::size_t kHeaderEntryCountOffset = 12;
inline constexpr std::size_t kHeaderMacroCountOffset = 14;
inline constexpr std::size_t kHeaderStringAreaOffset = 16;
inline constexpr std::size_t kHeaderFlagOffset = 30;
inline constexpr std::size_t kHeaderChecksumOffset = 31;
inline constexpr std::uint16_t kImageSignature = 0x4446;
inline constexpr std::uint16_t kImageProfiles = 3;
inline constexpr std::uint16_t kImageVersion = 1;

// The G-key tag of slot 256 + g: 0x0301..0x0309 for the first bank, 0x1301..0x1309 for the second.
inline constexpr int kFirstGKeySlot = 256;
inline constexpr int kGKeySlotCount = 18;
inline std::uint16_t GKeyTag(int g) {
    return static_cast<std::uint16_t>(g < 9 ? 0x0301 + g : 0x1301 + (g - 9));
}

inline std::size_t EntryOffset(int page, int slot) {
    return kEntriesOffset + static_cast<std::size_t>(page * kEntriesPerPage + slot) * kKeyEntrySize;
}

KeyEntry ReadKeyEntry(std::span<const std::uint8_t, kKeyEntrySize> bytes);
void WriteKeyEntry(std::span<std::uint8_t, kKeyEntrySize> bytes, const KeyEntry& entry);

// Writes the image header for `macroCount` macros and a string area of `stringAreaSize` bytes,
// checksum last, and the constant device header.
void WriteImageHeaders(std::span<std::uint8_t, kImageSize> image, std::uint16_t macroCount,
                       std::uint32_t stringAreaSize);
// The sum of bytes 0 to 30 of an image header, modulo 256.
std::uint8_t ImageHeaderChecksum(std::span<const std::uint8_t> header);

}  // namespace rx::model
