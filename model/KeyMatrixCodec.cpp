/*
 * Translates between pages of key entries and the keyboard's matrices of three-byte codes. Going
 * out, BuildKeyMatrix finds each position's slot from its default code and lets MatrixCodeOfEntry
 * turn that slot's entry into a code. Coming back, DecodeKeyMatrix finds the slot the same way and
 * lets DecodedEntry turn each changed code into an entry. Both directions need the same default
 * matrix, or entries land on other keys. The round trip loses detail, because several entry types
 * share one code. Nothing here keeps state between calls.
 */
#include "model/KeyMatrixCodec.h"

#include <algorithm>

#include "model/KeyCatalogue.h"

namespace rx::model {

namespace {

// Modifier key ids in the order of their mask bits 0x01 .. 0x80.
constexpr std::array<std::uint16_t, 8> kModifierKeyIds = {29, 42, 56, 347, 285, 54, 312, 348};
constexpr std::uint16_t kLeftButton = 369;
constexpr std::uint16_t kRightButton = 370;
constexpr std::uint16_t kMiddleButton = 371;
constexpr std::uint16_t kWheelUp = 353;
constexpr std::uint16_t kWheelDown = 354;

constexpr std::uint8_t kMouseButtons = 1;  // b1 of a mouse button code
constexpr std::uint8_t kMouseWheel = 5;    // b1 of a wheel code
constexpr std::uint8_t kWheelUpStep = 1;
constexpr std::uint8_t kWheelDownStep = 0xFF;
constexpr std::uint8_t kKeyByModifier = 1;  // b1 of a kind-2 modifier code
constexpr std::uint8_t kKeyByCode = 2;      // b1 of a kind-2 device-code code
constexpr std::uint8_t kPlayMacro = 1;
constexpr std::uint8_t kStopMacro = 2;
constexpr std::uint8_t kKeyboardFunction = 5;
constexpr std::uint8_t kGKeyMark = 0xA2;
constexpr int kGKeyCount = 18;
// Code b2 = 1 gives key id 512 and b2 = 18 gives 529.
constexpr std::uint16_t kFirstGKeyId = 511;  // G key g (from 1) is key id 511 + g

// Device code classes of the catalogue.
constexpr std::uint16_t kClassSystem = 1;
constexpr std::uint16_t kClassMouse = 2;
constexpr std::uint16_t kClassKeyboard = 7;
constexpr std::uint16_t kClassConsumer = 12;
constexpr std::uint8_t kFirstModifierCode = 0xE0;  // Left Ctrl .. Right Win are 0xE0 .. 0xE7
constexpr std::uint8_t kFirstMouseCode = 0xF1;

// Mouse codes of the macro block for device codes 0xF1 .. 0xF5.
constexpr std::array<DeviceKeyCode, 5> kMouseActionCodes = {{{kCodeMouse, kMouseButtons, 1},
                                                             {kCodeMouse, kMouseButtons, 2},
                                                             {kCodeMouse, kMouseButtons, 4},
                                                             {kCodeMouse, kMouseWheel, 1},
                                                             {kCodeMouse, kMouseWheel, 0xFF}}};

// The low byte comes first: usage 0x223 travels as b1 0x23, b2 0x02. UsageCode is the inverse and
// must keep the same byte order.
std::uint16_t Usage(DeviceKeyCode code) {
    return static_cast<std::uint16_t>(code.b1 | (code.b2 << 8));
}

DeviceKeyCode UsageCode(std::uint8_t kind, std::uint16_t usage) {
    return {kind, static_cast<std::uint8_t>(usage & 0xFF), static_cast<std::uint8_t>(usage >> 8)};
}

// Button codes are matched as whole values, so a b2 with two button bits set, such as 3, names no
// key and gives 0.
std::uint16_t MouseKeyId(DeviceKeyCode code) {
    if (code.b1 == kMouseButtons) {
        switch (code.b2) {
            case 1:
                return kLeftButton;
            case 2:
                return kRightButton;
            case 4:
                return kMiddleButton;
            default:
                return 0;
        }
    }
    if (code.b1 == kMouseWheel) {
        if (code.b2 == kWheelUpStep) {
            return kWheelUp;
        }
        if (code.b2 == kWheelDownStep) {
            return kWheelDown;
        }
    }
    return 0;
}

// Tries the modifiers, then the mouse, and only then the catalogue. Modifiers must come first,
// since they travel as a mask bit and not as a device code.
DeviceKeyCode SingleKeyCode(std::uint16_t keyId) {
    const auto modifier = std::find(kModifierKeyIds.begin(), kModifierKeyIds.end(), keyId);
    if (modifier != kModifierKeyIds.end()) {
        // The place in the list is the bit number: key id 347 is at index 3, so its mask is 0x08.
        return {kCodeKey, kKeyByModifier,
                static_cast<std::uint8_t>(1u << (modifier - kModifierKeyIds.begin()))};
    }
    switch (keyId) {
        case kLeftButton:
            return {kCodeMouse, kMouseButtons, 1};
        case kRightButton:
            return {kCodeMouse, kMouseButtons, 2};
        case kMiddleButton:
            return {kCodeMouse, kMouseButtons, 4};
        case kWheelUp:
            return {kCodeMouse, kMouseWheel, kWheelUpStep};
        case kWheelDown:
            return {kCodeMouse, kMouseWheel, kWheelDownStep};
        default:
            break;
    }
    const DeviceCodeClass device = DeviceCodeOfKeyId(keyId);
    // A code of another device class would be misread as a keyboard code here, so it is replaced
    // by 0.
    const std::uint8_t code =
        device.deviceClass == kClassKeyboard ? static_cast<std::uint8_t>(device.code) : 0;
    return {kCodeKey, kKeyByCode, code};
}

// The slot a matrix position stands for, from its default code; 0 when it names no key.
int SlotOfDefaultCode(DeviceKeyCode defaultCode) {
    const std::uint16_t keyId = KeyIdOfMatrixCode(defaultCode);
    if (keyId == 0) {
        return 0;
    }
    // Slot 0 doubles as the answer for "no key", so row 0 can never be matched. The upper bound
    // keeps the result a valid index into a KeyPage.
    const int slot = RowOfKeyId(keyId);
    return slot > 0 && slot < kEntriesPerPage ? slot : 0;
}

}  // namespace

// Multimedia entries store an index into this list, so reordering it would change the meaning of
// saved entries. Index 8, for example, is usage 0x223.
const std::array<std::uint16_t, 18>& MultimediaUsages() {
    static const std::array<std::uint16_t, 18> usages = {0x183, 0xCD,  0xB7,  0xB6,  0xB5,  0xEA,
                                                         0xE9,  0xE2,  0x223, 0x227, 0x226, 0x224,
                                                         0x225, 0x22A, 0x221, 0x194, 0x192, 0x18A};
    return usages;
}

// The position must lie in 0..125, as it is not checked here. Position 2 covers bytes 6 to 8, and
// position 125 the last three, 375 to 377.
DeviceKeyCode MatrixCodeAt(std::span<const std::uint8_t, kMatrixSize> matrix, int position) {
    const std::size_t at = static_cast<std::size_t>(position) * kDeviceKeyCodeSize;
    return {matrix[at], matrix[at + 1], matrix[at + 2]};
}

void SetMatrixCodeAt(std::span<std::uint8_t, kMatrixSize> matrix, int position,
                     DeviceKeyCode code) {
    const std::size_t at = static_cast<std::size_t>(position) * kDeviceKeyCodeSize;
    matrix[at] = code.kind;
    matrix[at + 1] = code.b1;
    matrix[at + 2] = code.b2;
}

std::uint16_t KeyIdOfModifierMask(std::uint8_t mask) {
    // Scanning from bit 0 makes the lowest bit win: mask 0x06 has bits 1 and 2 set and gives key
    // id 42.
    for (std::size_t bit = 0; bit < kModifierKeyIds.size(); ++bit) {
        if (mask & (1u << bit)) {
            return kModifierKeyIds[bit];
        }
    }
    return 0;
}

std::uint16_t KeyIdOfMatrixCode(DeviceKeyCode code) {
    switch (code.kind) {
        case kCodeMouse:
            return MouseKeyId(code);
        case kCodeKey:
            // Any b1 other than kKeyByCode is read as a modifier mask. DecodedEntry therefore
            // rejects unknown key forms before it calls this method.
            return code.b1 == kKeyByCode ? KeyIdOfDeviceCode({kClassKeyboard, code.b2})
                                         : KeyIdOfModifierMask(code.b2);
        case kCodeConsumer:
            return KeyIdOfDeviceCode({kClassConsumer, Usage(code)});
        case kCodeSystem:
            return KeyIdOfDeviceCode({kClassSystem, Usage(code)});
        case kCodeGKey:
            // G keys beyond the eighteen the keyboard has name no slot.
            if (code.b1 == kGKeyMark && code.b2 >= 1 && code.b2 <= kGKeyCount) {
                return static_cast<std::uint16_t>(kFirstGKeyId + code.b2);
            }
            return 0;
        default:
            return 0;
    }
}

// Works from the catalogue's device code alone, where SingleKeyCode compares key ids. System keys
// get a code of their own here, while classes without a case, consumer among them, give the
// all-zero code.
DeviceKeyCode ActionCodeOfKeyId(std::uint16_t keyId) {
    const DeviceCodeClass device = DeviceCodeOfKeyId(keyId);
    const auto code = static_cast<std::uint8_t>(device.code);
    switch (device.deviceClass) {
        case kClassMouse:
            // The bounds guard the table index: 0xF1 is entry 0 and 0xF5 entry 4.
            if (code >= kFirstMouseCode && code < kFirstMouseCode + kMouseActionCodes.size()) {
                return kMouseActionCodes[code - kFirstMouseCode];
            }
            return {};
        case kClassKeyboard:
            // The eight modifier codes become one mask bit each: 0xE2 is bit 2, so b2 is 0x04.
            if (code >= kFirstModifierCode && code < kFirstModifierCode + 8) {
                return {kCodeKey, kKeyByModifier,
                        static_cast<std::uint8_t>(1u << (code - kFirstModifierCode))};
            }
            return {kCodeKey, kKeyByCode, code};
        case kClassSystem:
            return UsageCode(kCodeSystem, device.code);
        default:
            return {};
    }
}

// The lookup is called for Macro entries only, and it must then hold a callable function. The
// all-zero code returned by some cases has kind kCodeNone, which DecodedEntry reads back as
// Disabled.
DeviceKeyCode MatrixCodeOfEntry(const KeyEntry& entry, DeviceKeyCode defaultCode,
                                const MacroPositionLookup& macroPosition) {
    switch (entry.type) {
        case KeyActionType::Disabled:
        case KeyActionType::TextBlock:
            return {};
        case KeyActionType::SingleKey:
            return SingleKeyCode(static_cast<std::uint16_t>(entry.value));
        case KeyActionType::Macro:
            // The keyboard is sent the macro's place in the list, not its id, so the matrix has to
            // be built again when the macro list changes order.
            return {kCodeProgram, kPlayMacro,
                    macroPosition(static_cast<std::uint16_t>(entry.value))};
        case KeyActionType::StopMacro:
            return {kCodeProgram, kStopMacro, 0};
        case KeyActionType::Multimedia:
            // An index past the usage list would name nothing the keyboard knows.
            if (entry.value < MultimediaUsages().size()) {
                return UsageCode(kCodeConsumer, MultimediaUsages()[entry.value]);
            }
            return {};
        case KeyActionType::Function:
            return {kCodeProgram, kKeyboardFunction, static_cast<std::uint8_t>(entry.value & 0xFF)};
        default:
            // Default, LaunchProgram and types this program does not know keep the key's own code.
            return defaultCode;
    }
}

// The page is only read. An entry whose slot no default code names has no effect on the result.
KeyMatrix BuildKeyMatrix(const KeyPage& page, std::span<const std::uint8_t, kMatrixSize> defaults,
                         const MacroPositionLookup& macroPosition) {
    KeyMatrix matrix{};
    for (int position = 0; position < kMatrixPositions; ++position) {
        const DeviceKeyCode defaultCode = MatrixCodeAt(defaults, position);
        const int slot = SlotOfDefaultCode(defaultCode);
        SetMatrixCodeAt(
            matrix, position,
            slot == 0 ? defaultCode : MatrixCodeOfEntry(page[slot], defaultCode, macroPosition));
    }
    return matrix;
}

// Only the parameter is set, so the G-key slots still have type Default. Slot 256 gets 0x0301 and
// slot 265, the first of the second bank, 0x1301.
KeyPage EmptyKeyPage() {
    KeyPage page{};
    for (int g = 0; g < kGKeySlotCount; ++g) {
        page[kFirstGKeySlot + g].parameter = GKeyTag(g);
    }
    return page;
}

namespace {

// Takes the slot's present entry and returns it changed, so that the parameter, which holds the
// tag of a G-key slot, survives.
KeyEntry DecodedEntry(DeviceKeyCode code, KeyEntry entry) {
    // Disabled is the starting answer, and each branch below replaces it only once the code is
    // recognised.
    entry.type = KeyActionType::Disabled;
    switch (code.kind) {
        case kCodeProgram:
            if (code.b1 == kPlayMacro) {
                entry.type = KeyActionType::Macro;
                // The code carries a list position from 0, which is turned into an id from 1: b2 =
                // 3 gives macro id 4. This restores the id that was sent only if the ids run 1, 2,
                // 3 in list order.
                entry.value = code.b2 + 1u;
            } else if (code.b1 == kStopMacro) {
                entry.type = KeyActionType::StopMacro;
            } else if (code.b1 == kKeyboardFunction) {
                entry.type = KeyActionType::Function;
                entry.value = code.b2;
            }
            break;
        case kCodeConsumer: {
            const auto& usages = MultimediaUsages();
            // The inverse of the Multimedia case in MatrixCodeOfEntry: {3, 0xE9, 0} is usage 0xE9,
            // found at index 6.
            const auto found = std::find(usages.begin(), usages.end(), Usage(code));
            if (found != usages.end()) {
                entry.type = KeyActionType::Multimedia;
                entry.value = static_cast<std::uint32_t>(found - usages.begin());
            }
            break;
        }
        case kCodeMouse:
        case kCodeKey: {
            // An unknown mouse code, device code or key form names no key: it stays Disabled.
            if (code.kind == kCodeKey && code.b1 != kKeyByCode && code.b1 != kKeyByModifier) {
                break;
            }
            const std::uint16_t keyId = KeyIdOfMatrixCode(code);
            if (keyId != 0) {
                entry.type = KeyActionType::SingleKey;
                entry.value = keyId;
            }
            break;
        }
        default:
            break;
    }
    return entry;
}

}  // namespace

// Entries that were sent as the key's own code, such as LaunchProgram, come back as Default, and a
// TextBlock comes back as Disabled. Text and program entries therefore cannot be recovered from
// the keyboard.
KeyPage DecodeKeyMatrix(std::span<const std::uint8_t, kMatrixSize> matrix,
                        std::span<const std::uint8_t, kMatrixSize> defaults) {
    KeyPage page = EmptyKeyPage();
    for (int position = 0; position < kMatrixPositions; ++position) {
        const DeviceKeyCode code = MatrixCodeAt(matrix, position);
        const DeviceKeyCode defaultCode = MatrixCodeAt(defaults, position);
        // This has to be tested before decoding, or an untouched key would become a SingleKey
        // entry naming itself.
        if (code == defaultCode) {
            continue;
        }
        const int slot = SlotOfDefaultCode(defaultCode);
        if (slot != 0) {
            // If two positions share a default code they share a slot, and the later changed
            // position wins.
            page[slot] = DecodedEntry(code, page[slot]);
        }
    }
    return page;
}

}  // namespace rx::model
