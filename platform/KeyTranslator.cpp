/*
 * Converts a Linux key event into a virtual key and an lParam. KeyMessageOfNativeScanCode takes
 * the offset off the native code, SystemKeyOfEvdev finds the key, and MakeKeyMessage packs the
 * scan code and the state bits. A code without a table row ends as nullopt, and no message is
 * built. Nothing is remembered between events, so the caller supplies the modifiers and the
 * release and repeat flags each time.
 */
#include "platform/KeyTranslator.h"

#include <algorithm>
#include <iterator>

namespace rx::platform {

namespace {

// One table row: the evdev code, then the scan code and the virtual key in the member order of
// SystemKey.
struct EvdevKey {
    std::uint16_t evdev;
    SystemKey key;
};

// Goes into the message unchanged, so a receiver that sees it has to identify the key by the scan
// code in lParam.
constexpr std::uint8_t kNoVirtualKey = 0xFF;

// Every key of the key catalogue a Linux keyboard can produce, by evdev code. Codes 1 to 83 are
// the set-1 scan codes themselves; the international keys take the virtual key the catalogue
// gives them, or none, so that the scan code names them.
constexpr EvdevKey kEvdevKeys[] = {
    {1, {0x001, 0x1B}},
    {2, {0x002, 0x31}},
    {3, {0x003, 0x32}},
    {4, {0x004, 0x33}},
    {5, {0x005, 0x34}},
    {6, {0x006, 0x35}},
    {7, {0x007, 0x36}},
    {8, {0x008, 0x37}},
    {9, {0x009, 0x38}},
    {10, {0x00A, 0x39}},
    {11, {0x00B, 0x30}},
    {12, {0x00C, 0xBD}},
    {13, {0x00D, 0xBB}},
    {14, {0x00E, 0x08}},
    {15, {0x00F, 0x09}},
    {16, {0x010, 'Q'}},
    {17, {0x011, 'W'}},
    {18, {0x012, 'E'}},
    {19, {0x013, 'R'}},
    {20, {0x014, 'T'}},
    {21, {0x015, 'Y'}},
    {22, {0x016, 'U'}},
    {23, {0x017, 'I'}},
    {24, {0x018, 'O'}},
    {25, {0x019, 'P'}},
    {26, {0x01A, 0xDB}},
    {27, {0x01B, 0xDD}},
    {28, {0x01C, 0x0D}},
    {29, {0x01D, 0x11}},
    {30, {0x01E, 'A'}},
    {31, {0x01F, 'S'}},
    {32, {0x020, 'D'}},
    {33, {0x021, 'F'}},
    {34, {0x022, 'G'}},
    {35, {0x023, 'H'}},
    {36, {0x024, 'J'}},
    {37, {0x025, 'K'}},
    {38, {0x026, 'L'}},
    {39, {0x027, 0xBA}},
    {40, {0x028, 0xDE}},
    {41, {0x029, 0xC0}},
    {42, {0x02A, 0x10}},
    {43, {0x02B, 0xDC}},
    {44, {0x02C, 'Z'}},
    {45, {0x02D, 'X'}},
    {46, {0x02E, 'C'}},
    {47, {0x02F, 'V'}},
    {48, {0x030, 'B'}},
    {49, {0x031, 'N'}},
    {50, {0x032, 'M'}},
    {51, {0x033, 0xBC}},
    {52, {0x034, 0xBE}},
    {53, {0x035, 0xBF}},
    {54, {0x036, 0x10}},
    {55, {0x037, 0x6A}},
    {56, {0x038, 0x12}},
    {57, {0x039, 0x20}},
    {58, {0x03A, 0x14}},
    {59, {0x03B, 0x70}},
    {60, {0x03C, 0x71}},
    {61, {0x03D, 0x72}},
    {62, {0x03E, 0x73}},
    {63, {0x03F, 0x74}},
    {64, {0x040, 0x75}},
    {65, {0x041, 0x76}},
    {66, {0x042, 0x77}},
    {67, {0x043, 0x78}},
    {68, {0x044, 0x79}},
    {69, {0x145, 0x90}},  // Num Lock carries the extended flag
    {70, {0x046, 0x91}},
    {71, {0x047, 0x67}},
    {72, {0x048, 0x68}},
    {73, {0x049, 0x69}},
    {74, {0x04A, 0x6D}},
    {75, {0x04B, 0x64}},
    {76, {0x04C, 0x65}},
    {77, {0x04D, 0x66}},
    {78, {0x04E, 0x6B}},
    {79, {0x04F, 0x61}},
    {80, {0x050, 0x62}},
    {81, {0x051, 0x63}},
    {82, {0x052, 0x60}},
    {83, {0x053, 0x6E}},
    {86, {0x056, 0xE2}},
    {87, {0x057, 0x7A}},
    {88, {0x058, 0x7B}},
    {89, {0x073, 0xC1}},           // Ro (K56)
    {92, {0x079, kNoVirtualKey}},  // Henkan (CHG)
    {93, {0x070, kNoVirtualKey}},  // Katakana/Hiragana (ROMA)
    {94, {0x07B, 0xEB}},           // Muhenkan (N-CHG)
    {96, {0x11C, 0x0D}},
    {97, {0x11D, 0x11}},
    {98, {0x135, 0x6F}},
    {99, {0x137, 0x2C}},
    {100, {0x138, 0x12}},
    {102, {0x147, 0x24}},
    {103, {0x148, 0x26}},
    {104, {0x149, 0x21}},
    {105, {0x14B, 0x25}},
    {106, {0x14D, 0x27}},
    {107, {0x14F, 0x23}},
    {108, {0x150, 0x28}},
    {109, {0x151, 0x22}},
    {110, {0x152, 0x2D}},
    {111, {0x153, 0x2E}},
    {113, {0x120, 0xAD}},
    {114, {0x12E, 0xAE}},
    {115, {0x130, 0xAF}},
    {116, {0x15E, kNoVirtualKey}},
    {119, {0x045, 0x13}},
    {121, {0x07E, 0xC2}},           // keypad comma (K107)
    {122, {0x072, kNoVirtualKey}},  // Hangeul (KR)
    {123, {0x071, 0xE9}},           // Hanja (KL)
    {124, {0x07D, kNoVirtualKey}},  // Yen (K14)
    {125, {0x15B, 0x5B}},
    {126, {0x15C, 0x5C}},
    {127, {0x15D, 0x5D}},
    {128, {0x168, 0xA9}},
    {140, {0x121, 0xB7}},
    {142, {0x15F, 0x5F}},
    {143, {0x163, kNoVirtualKey}},
    {144, {0x16B, 0xB6}},
    {155, {0x16C, 0xB4}},
    {156, {0x166, 0xAB}},
    {157, {0x16B, 0xB6}},
    {158, {0x16A, 0xA6}},
    {159, {0x169, 0xA7}},
    {163, {0x119, 0xB0}},
    {164, {0x122, 0xB3}},
    {165, {0x110, 0xB1}},
    {166, {0x124, 0xB2}},
    {171, {0x16D, 0xB5}},
    {172, {0x132, 0xAC}},
    {173, {0x167, 0xA8}},
    {183, {0x064, 0x7C}},
    {217, {0x165, 0xAA}},
    {226, {0x16D, 0xB5}},
};

// Both codes also have rows in the table, which give the key without its modifier: 0x045 with 0x13
// for Pause, 0x137 with 0x2C for Print Screen.
constexpr std::uint32_t kEvdevPause = 119;
constexpr std::uint32_t kEvdevPrintScreen = 99;
// Differs from plain Pause in both the scan code and the virtual key.
constexpr SystemKey kBreak = {0x146, 0x03};
// Only the scan code changes against plain Print Screen, and it loses the 0x100 flag; the virtual
// key stays 0x2C.
constexpr SystemKey kSysReq = {0x054, 0x2C};

// One message stands for one event, so the count stays 1 for auto-repeats as well.
constexpr std::uint32_t kRepeatCount = 1;
constexpr std::uint32_t kPreviousStateBit = 1u << 30;
constexpr std::uint32_t kReleaseBit = 1u << 31;

}  // namespace

// The modifier cases must come before the table, which would otherwise answer with the plain key.
// Each modifier affects just its own key: Ctrl with Print Screen still gives the table row. The
// result follows the modifiers passed with this event, so a Pause release reported without Ctrl
// gives plain Pause even if the press gave Break.
std::optional<SystemKey> SystemKeyOfEvdev(std::uint32_t evdevCode, KeyModifiers modifiers) {
    if (evdevCode == kEvdevPause && modifiers.control) {
        return kBreak;
    }
    if (evdevCode == kEvdevPrintScreen && modifiers.alt) {
        return kSysReq;
    }
    // Evdev codes are unique in the table, but keys are not: 144 and 157 share one key, as do 171
    // and 226, so the mapping cannot be inverted. Codes in the gaps, such as 84, give nullopt.
    const auto found =
        std::find_if(std::begin(kEvdevKeys), std::end(kEvdevKeys),
                     [&](const EvdevKey& entry) { return entry.evdev == evdevCode; });
    if (found == std::end(kEvdevKeys)) {
        return std::nullopt;
    }
    return found->key;
}

KeyMessage MakeKeyMessage(SystemKey key, bool release, bool autoRepeat) {
    // The mask keeps nine bits, the 8-bit code and the 0x100 flag, so that nothing spills past bit
    // 24. Scan code 0x11D gives 0x011D0001 on the first press, 0x411D0001 on an auto-repeat and
    // 0xC11D0001 on a release.
    std::uint32_t lParam = kRepeatCount | (std::uint32_t{key.scanCode} & 0x1FF) << 16;
    if (release || autoRepeat) {
        lParam |= kPreviousStateBit;
    }
    if (release) {
        lParam |= kReleaseBit;
    }
    return {key.virtualKey, lParam};
}

std::optional<KeyMessage> KeyMessageOfNativeScanCode(std::uint32_t nativeScanCode, bool release,
                                                     bool autoRepeat, KeyModifiers modifiers) {
    // Smaller values would wrap round in the unsigned subtraction below. As an example of the
    // whole path, native code 38 becomes evdev 30, which is {0x01E, 'A'}, and a first press gives
    // lParam 0x001E0001.
    if (nativeScanCode < kNativeScanCodeOffset) {
        return std::nullopt;
    }
    const std::optional<SystemKey> key =
        SystemKeyOfEvdev(nativeScanCode - kNativeScanCodeOffset, modifiers);
    if (!key) {
        return std::nullopt;
    }
    return MakeKeyMessage(*key, release, autoRepeat);
}

}  // namespace rx::platform
