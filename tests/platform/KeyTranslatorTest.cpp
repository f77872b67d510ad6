/*
 * Checks the path from a Linux key code to the key id of the catalogue. A native scan code less
 * its offset is an evdev code, SystemKeyOfEvdev turns that into a scan code and virtual key, and
 * MakeKeyMessage packs them into a key message. model::KeyIdOfKeyMessage then reads the id back,
 * so the tests cover both ends together. The modifiers matter for keys that change their code
 * under Ctrl or Alt.
 */
#include "platform/KeyTranslator.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "model/KeyCatalogue.h"

namespace rx::platform {
namespace {

// The Linux evdev code of each key of the keyboard picture that is not its own scan code.
const std::map<std::uint16_t, std::uint32_t> kEvdevOfExtendedKeys = {
    {69, 119},  {284, 96},  {285, 97},  {309, 98},  {311, 99},  {312, 100}, {325, 69},
    {327, 102}, {328, 103}, {329, 104}, {331, 105}, {333, 106}, {335, 107}, {336, 108},
    {337, 109}, {338, 110}, {339, 111}, {347, 125}, {348, 126}, {349, 127}};

// A key id missing from the map is its own evdev code. Pause and Num Lock show why the map comes
// first: id 69 is evdev 119, while id 325 is evdev 69.
std::uint32_t EvdevOf(std::uint16_t keyId) {
    const auto found = kEvdevOfExtendedKeys.find(keyId);
    return found != kEvdevOfExtendedKeys.end() ? found->second : keyId;
}

std::uint16_t KeyIdOfEvdev(std::uint32_t evdev, KeyModifiers modifiers = {}) {
    const std::optional<SystemKey> key = SystemKeyOfEvdev(evdev, modifiers);
    if (!key) {
        // Stands for "no such key"; none of the expected ids has this value, so a failed lookup
        // shows up as a mismatch.
        return 0xFFFF;
    }
    const KeyMessage message = MakeKeyMessage(*key, false, false);
    return model::KeyIdOfKeyMessage(message.virtualKey, message.lParam);
}

TEST(KeyTranslator, EveryKeyButtonGivesItsKeyId) {
    for (const model::KeyButton& button : model::KeyButtons()) {
        const std::uint32_t native = EvdevOf(button.keyId) + kNativeScanCodeOffset;
        // Press and release differ in the top bits of lParam, which must not disturb the key id.
        for (const bool release : {false, true}) {
            const std::optional<KeyMessage> message =
                KeyMessageOfNativeScanCode(native, release, false);
            ASSERT_TRUE(message.has_value()) << button.keyId;
            EXPECT_EQ(model::KeyIdOfKeyMessage(message->virtualKey, message->lParam), button.keyId)
                << "control " << button.controlId;
        }
    }
    EXPECT_EQ(KeyIdOfEvdev(54), 54);  // Right Shift
}

TEST(KeyTranslator, ExtraKeysOfTheCatalogue) {
    struct Case {
        std::uint32_t evdev;
        KeyModifiers modifiers;
        std::uint16_t keyId;
    };
    // The modifiers are Ctrl, then Alt. The mapping cannot be reversed: evdev 144 and 157 both
    // give 363, and 171 and 226 both give 365.
    const std::vector<Case> cases = {
        {86, {}, 86},               // the extra key of the 102-key layout
        {89, {}, 115},              // Ro: K56
        {121, {}, 126},             // keypad comma: K107
        {92, {}, 121},              // Henkan: CHG
        {93, {}, 112},              // Katakana/Hiragana: ROMA
        {94, {}, 123},              // Muhenkan: N-CHG
        {122, {}, 114},             // Hangeul: KR
        {123, {}, 113},             // Hanja: KL
        {124, {}, 125},             // Yen: K14
        {183, {}, 100},             // F13
        {119, {}, 69},              // Pause
        {119, {true, false}, 326},  // Ctrl+Pause: Break
        {99, {}, 311},              // Print Screen
        {99, {false, true}, 84},    // Alt+Print Screen: Sys Req
        {116, {}, 350},
        {142, {}, 351},
        {143, {}, 355},  // Power, Sleep, Wake
        {113, {}, 288},
        {114, {}, 302},
        {115, {}, 304},  // Mute, volume
        {163, {}, 281},
        {164, {}, 290},
        {165, {}, 272},
        {166, {}, 292},
        {140, {}, 289},
        {144, {}, 363},
        {157, {}, 363},
        {155, {}, 364},
        {171, {}, 365},
        {226, {}, 365},
        {172, {}, 306},
        {173, {}, 359},
        {128, {}, 360},
        {158, {}, 362},
        {159, {}, 361},
        {156, {}, 358},
        {217, {}, 357},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyIdOfEvdev(c.evdev, c.modifiers), c.keyId) << "evdev " << c.evdev;
    }
}

TEST(KeyTranslator, UnknownCodesGiveNothing) {
    for (const std::uint32_t evdev : {0u, 84u, 85u, 184u, 240u, 0x2FFu, 0xFFFFFFFFu}) {
        EXPECT_FALSE(SystemKeyOfEvdev(evdev).has_value()) << evdev;
    }
    // These lie below the native offset. Subtracting it unchecked from an unsigned 7 would wrap
    // round to a huge code.
    for (const std::uint32_t native : {0u, 7u}) {
        EXPECT_FALSE(KeyMessageOfNativeScanCode(native, false, false).has_value()) << native;
    }
}

TEST(KeyTranslator, LParamBits) {
    const SystemKey home{0x147, 0x24};
    struct Case {
        bool release;
        bool repeat;
        std::uint32_t lParam;
    };
    // Home has scan code 0x147, which moves up 16 bits to 0x01470000; the low 1 is the repeat
    // count. A repeat adds bit 30 (0x40000000), as the key was already down. A release sets bits
    // 30 and 31, giving 0xC1470001.
    for (const Case& c : std::vector<Case>{
             {false, false, 0x01470001}, {false, true, 0x41470001}, {true, false, 0xC1470001}}) {
        const KeyMessage message = MakeKeyMessage(home, c.release, c.repeat);
        EXPECT_EQ(message.virtualKey, 0x24u);
        EXPECT_EQ(message.lParam, c.lParam);
    }
}

}  // namespace
}  // namespace rx::platform
