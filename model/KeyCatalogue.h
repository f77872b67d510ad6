// The compiled-in key catalogue: 256 rows, one per key id 0..127 and 256..383, with each key's
// virtual-key code, list position, names and device code; the consumer table; the main window's
// key buttons. Pure lookups, no state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rx::model {

inline constexpr int kCatalogueRows = 256;
inline constexpr int kKeyButtonCount = 104;
inline constexpr int kGButtonCount = 9;
inline constexpr int kFirstGSlot = 256;  // slots 256..273: G1..G9 of bank 1, then of bank 2
inline constexpr int kGSlotCount = 18;
inline constexpr std::uint16_t kNoListPosition = 0xFFFF;

struct CatalogueRow {
    std::uint8_t virtualKey;
    std::uint16_t listPosition;
    std::u16string_view englishName;
    std::uint8_t alternateVirtualKey;
    std::uint8_t deviceCode;
    std::u16string_view languageKey;  // key in section TEXT; empty for rows without one
};

// {class, code} of a device code: class 0 none, 1 system, 2 mouse, 7 keyboard, 12 consumer.
struct DeviceCodeClass {
    std::uint16_t deviceClass;
    std::uint16_t code;
};

const CatalogueRow& Row(int row);  // row outside 0..255 gives the empty row
int RowOfKeyId(std::uint16_t keyId);
std::uint16_t KeyIdOfRow(int row);
std::uint16_t ListPositionOfKeyId(std::uint16_t keyId);
std::uint16_t KeyIdOfListPosition(std::uint16_t position);
std::u16string NameOfListPosition(std::uint16_t position, int languageIndex);
// The key's display name in the language of `languageIndex`, cut to capacity - 1 characters.
std::u16string KeyName(std::uint16_t keyId, int languageIndex, std::size_t capacity = 260);
DeviceCodeClass DeviceCodeOfKeyId(std::uint16_t keyId);
std::uint16_t KeyIdOfDeviceCode(DeviceCodeClass code);
std::uint16_t KeyIdOfVirtualKey(std::uint8_t virtualKey);
std::uint16_t KeyIdOfKeyMessage(std::uint32_t virtualKey, std::uint32_t lParam);
bool IsSingleEventKey(std::uint16_t keyId);

// The consumer table: entry n is the consumer usage whose device code is 0xC0 + n.
const std::array<std::uint16_t, 32>& ConsumerTable();

// The main window's 104 key buttons in button-position order.
struct KeyButton {
    int controlId;
    std::uint16_t keyId;
};
const std::array<KeyButton, kKeyButtonCount>& KeyButtons();
// Control ids of G1..G9, and of Fn.
const std::array<int, kGButtonCount>& GButtonControlIds();
inline constexpr int kFnButtonControlId = 1174;
// Skin names: "KEY_%03X" of the button's row, "FUNC_G%d", "KEY_FN".
std::u16string KeyButtonSkinName(int buttonPosition);
std::u16string GButtonSkinName(int g);  // g 0..8
inline constexpr std::u16string_view kFnSkinName = u"KEY_FN";

}  // namespace rx::model
