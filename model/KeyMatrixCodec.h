// The keyboard's three-byte device key codes and the 378-byte key matrices made of them: what a
// key entry is sent as, which key a code names, and how a matrix read from the keyboard becomes a
// page of key entries again. The key at a matrix position is known only through the default
// matrix.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "model/KeyEntry.h"

namespace rx::model {

struct DeviceKeyCode {
    std::uint8_t kind = 0;
    std::uint8_t b1 = 0;
    std::uint8_t b2 = 0;

    friend bool operator==(const DeviceKeyCode&, const DeviceKeyCode&) = default;
};

inline constexpr int kMatrixPositions = 126;
inline constexpr std::size_t kDeviceKeyCodeSize = 3;
inline constexpr std::size_t kMatrixSize = kMatrixPositions * kDeviceKeyCodeSize;  // 378
using KeyMatrix = std::array<std::uint8_t, kMatrixSize>;
using KeyPage = std::array<KeyEntry, kEntriesPerPage>;

// Kinds of device key codes.
inline constexpr std::uint8_t kCodeNone = 0;
inline constexpr std::uint8_t kCodeMouse = 1;
inline constexpr std::uint8_t kCodeKey = 2;
inline constexpr std::uint8_t kCodeConsumer = 3;
inline constexpr std::uint8_t kCodeSystem = 4;
inline constexpr std::uint8_t kCodeProgram = 5;
inline constexpr std::uint8_t kCodeGKey = 6;

// The 18 consumer usages a Multimedia entry's index chooses from.
const std::array<std::uint16_t, 18>& MultimediaUsages();

DeviceKeyCode MatrixCodeAt(std::span<const std::uint8_t, kMatrixSize> matrix, int position);
void SetMatrixCodeAt(std::span<std::uint8_t, kMatrixSize> matrix, int position, DeviceKeyCode code);

std::uint16_t KeyIdOfMatrixCode(DeviceKeyCode code);
// The key id of the lowest modifier bit set in `mask`, 0 for no bit.
std::uint16_t KeyIdOfModifierMask(std::uint8_t mask);
// The device key code a macro action's key travels as in the macro block.
DeviceKeyCode ActionCodeOfKeyId(std::uint16_t keyId);

// Gives the macro list position of a macro id, 0 when the list has no such macro.
using MacroPositionLookup = std::function<std::uint8_t(std::uint16_t macroId)>;

// What `entry` is sent as for the key whose default code is `defaultCode`.
DeviceKeyCode MatrixCodeOfEntry(const KeyEntry& entry, DeviceKeyCode defaultCode,
                                const MacroPositionLookup& macroPosition);

// The key matrix of one profile: each position whose default code names a key takes the code of
// that key's entry in `page`; the others keep their default code.
KeyMatrix BuildKeyMatrix(const KeyPage& page, std::span<const std::uint8_t, kMatrixSize> defaults,
                         const MacroPositionLookup& macroPosition);

// A page decoded from a key matrix read from the keyboard: positions equal to their default code
// stay Default, codes this program cannot name become Disabled. The G-key slots carry their tags.
KeyPage DecodeKeyMatrix(std::span<const std::uint8_t, kMatrixSize> matrix,
                        std::span<const std::uint8_t, kMatrixSize> defaults);

// A page with every entry zero except the G-key tags.
KeyPage EmptyKeyPage();

}  // namespace rx::model
