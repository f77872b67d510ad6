/*
 * Holds the table of keys and translates between the ways a key is identified: key id, table row,
 * position in the key-choice list, virtual key, device code and display name. The named rows are
 * spread at compile time into an array indexed by row. Lookups by key id go straight to a row,
 * while the others search the array from the front, so of two keys that share a value the lower
 * row wins. Key messages carry both a scan code and a virtual key, and their lookup weighs one
 * against the other. Key id 0 stands for no key.
 */
#include "model/KeyCatalogue.h"

#include <algorithm>

#include "lang/LanguageTables.h"
#include "lang/TextFormat.h"

namespace rx::model {

namespace {

// Bit 15 keeps these positions clear of the listed ones, which run from 0 for A to 111 for Roll
// Down. F13 gets 0x8000 + 45 = 0x802D.
constexpr std::uint16_t kNotListed = 0x8000;  // list positions of keys outside the key-choice list
constexpr std::uint8_t kNoVirtualKey = 0xFF;

struct NamedRow {
    // For ordinary keys this is the scan code, plus 256 when the key is sent with the E0 prefix:
    // 29 is Ctrl and 285 is Right Ctrl.
    std::uint16_t keyId;
    // When empty, as for F13, KeyName falls back to the unknown-key text.
    std::u16string_view languageKey;
    std::u16string_view englishName;
    std::uint8_t virtualKey;
    std::uint16_t listPosition;
    std::uint8_t deviceCode;
    std::uint8_t alternateVirtualKey = 0;  // 0: the same as virtualKey
};

// Every named row: key id, language key, English name, virtual-key code, list position, device
// code (keyboard usage, system usage 0x81..0x83, consumer index 0xC0 + n, mouse 0xF1..0xF5) and,
// for the keypad digits and point, the virtual key they send with Num Lock off.
constexpr NamedRow kNamedRows[] = {
    {1, u"IDS_KEYBOARD_ESC", u"Esc", 0x1B, 37, 0x29},
    {2, u"IDS_KEYBOARD_1", u"1", 0x31, 26, 0x1E},
    {3, u"IDS_KEYBOARD_2", u"2", 0x32, 27, 0x1F},
    {4, u"IDS_KEYBOARD_3", u"3", 0x33, 28, 0x20},
    {5, u"IDS_KEYBOARD_4", u"4", 0x34, 29, 0x21},
    {6, u"IDS_KEYBOARD_5", u"5", 0x35, 30, 0x22},
    {7, u"IDS_KEYBOARD_6", u"6", 0x36, 31, 0x23},
    {8, u"IDS_KEYBOARD_7", u"7", 0x37, 32, 0x24},
    {9, u"IDS_KEYBOARD_8", u"8", 0x38, 33, 0x25},
    {10, u"IDS_KEYBOARD_9", u"9", 0x39, 34, 0x26},
    {11, u"IDS_KEYBOARD_0", u"0", 0x30, 35, 0x27},
    {12, u"IDS_KEYBOARD_MINUS", u"-", 0xBD, 41, 0x2D},
    {13, u"IDS_KEYBOARD_EQU", u"=", 0xBB, 42, 0x2E},
    {14, u"IDS_KEYBOARD_BS", u"Backspace", 0x08, 38, 0x2A},
    {15, u"IDS_KEYBOARD_TAB", u"Tab", 0x09, 39, 0x2B},
    {16, u"IDS_KEYBOARD_Q", u"Q", 'Q', 'Q' - 'A', 0x04 + 'Q' - 'A'},
    {17, u"IDS_KEYBOARD_W", u"W", 'W', 'W' - 'A', 0x04 + 'W' - 'A'},
    {18, u"IDS_KEYBOARD_E", u"E", 'E', 'E' - 'A', 0x04 + 'E' - 'A'},
    {19, u"IDS_KEYBOARD_R", u"R", 'R', 'R' - 'A', 0x04 + 'R' - 'A'},
    {20, u"IDS_KEYBOARD_T", u"T", 'T', 'T' - 'A', 0x04 + 'T' - 'A'},
    {21, u"IDS_KEYBOARD_Y", u"Y", 'Y', 'Y' - 'A', 0x04 + 'Y' - 'A'},
    {22, u"IDS_KEYBOARD_U", u"U", 'U', 'U' - 'A', 0x04 + 'U' - 'A'},
    {23, u"IDS_KEYBOARD_I", u"I", 'I', 'I' - 'A', 0x04 + 'I' - 'A'},
    {24, u"IDS_KEYBOARD_O", u"O", 'O', 'O' - 'A', 0x04 + 'O' - 'A'},
    {25, u"IDS_KEYBOARD_P", u"P", 'P', 'P' - 'A', 0x04 + 'P' - 'A'},
    {26, u"IDS_KEYBOARD_SB1", u"[", 0xDB, 43, 0x2F},
    {27, u"IDS_KEYBOARD_SB2", u"]", 0xDD, 44, 0x30},
    {28, u"IDS_KEYBOARD_ENTER", u"Enter", 0x0D, 36, 0x28},
    {29, u"IDS_KEYBOARD_LCTRL", u"Ctrl", 0xA2, 98, 0xE0},
    {30, u"IDS_KEYBOARD_A", u"A", 'A', 'A' - 'A', 0x04 + 'A' - 'A'},
    {31, u"IDS_KEYBOARD_S", u"S", 'S', 'S' - 'A', 0x04 + 'S' - 'A'},
    {32, u"IDS_KEYBOARD_D", u"D", 'D', 'D' - 'A', 0x04 + 'D' - 'A'},
    {33, u"IDS_KEYBOARD_F", u"F", 'F', 'F' - 'A', 0x04 + 'F' - 'A'},
    {34, u"IDS_KEYBOARD_G", u"G", 'G', 'G' - 'A', 0x04 + 'G' - 'A'},
    {35, u"IDS_KEYBOARD_H", u"H", 'H', 'H' - 'A', 0x04 + 'H' - 'A'},
    {36, u"IDS_KEYBOARD_J", u"J", 'J', 'J' - 'A', 0x04 + 'J' - 'A'},
    {37, u"IDS_KEYBOARD_K", u"K", 'K', 'K' - 'A', 0x04 + 'K' - 'A'},
    {38, u"IDS_KEYBOARD_L", u"L", 'L', 'L' - 'A', 0x04 + 'L' - 'A'},
    {39, u"IDS_KEYBOARD_SEM", u";", 0xBA, 46, 0x33},
    {40, u"IDS_KEYBOARD_QUOT", u"'", 0xDE, 47, 0x34},
    {41, u"IDS_KEYBOARD_AID1", u"`", 0xC0, 48, 0x35},
    {42, u"IDS_KEYBOARD_LSHIFT", u"Shift", 0xA0, 99, 0xE1},
    {43, u"IDS_KEYBOARD_AV", u"\\", 0xDC, 45, 0x31},
    {44, u"IDS_KEYBOARD_Z", u"Z", 'Z', 'Z' - 'A', 0x04 + 'Z' - 'A'},
    {45, u"IDS_KEYBOARD_X", u"X", 'X', 'X' - 'A', 0x04 + 'X' - 'A'},
    {46, u"IDS_KEYBOARD_C", u"C", 'C', 'C' - 'A', 0x04 + 'C' - 'A'},
    {47, u"IDS_KEYBOARD_V", u"V", 'V', 'V' - 'A', 0x04 + 'V' - 'A'},
    {48, u"IDS_KEYBOARD_B", u"B", 'B', 'B' - 'A', 0x04 + 'B' - 'A'},
    {49, u"IDS_KEYBOARD_N", u"N", 'N', 'N' - 'A', 0x04 + 'N' - 'A'},
    {50, u"IDS_KEYBOARD_M", u"M", 'M', 'M' - 'A', 0x04 + 'M' - 'A'},
    {51, u"IDS_KEYBOARD_COMMA", u",", 0xBC, 49, 0x36},
    {52, u"IDS_KEYBOARD_PER", u".", 0xBE, 50, 0x37},
    {53, u"IDS_KEYBOARD_VIR", u"/", 0xBF, 51, 0x38},
    {54, u"IDS_KEYBOARD_RSHIFT", u"Right Shift", 0xA1, 103, 0xE5},
    {55, u"IDS_KEYBOARD_S_AST", u"Num *", 0x6A, 81, 0x55},
    {56, u"IDS_KEYBOARD_LALT", u"Alt", 0xA4, 100, 0xE2},
    {57, u"IDS_KEYBOARD_SPACE", u"Space", 0x20, 40, 0x2C},
    {58, u"IDS_KEYBOARD_CAPS", u"Caps Lock", 0x14, 78, 0x39},
    {59, u"IDS_KEYBOARD_F1", u"F1", 0x70, 52, 0x3A},
    {60, u"IDS_KEYBOARD_F2", u"F2", 0x71, 53, 0x3B},
    {61, u"IDS_KEYBOARD_F3", u"F3", 0x72, 54, 0x3C},
    {62, u"IDS_KEYBOARD_F4", u"F4", 0x73, 55, 0x3D},
    {63, u"IDS_KEYBOARD_F5", u"F5", 0x74, 56, 0x3E},
    {64, u"IDS_KEYBOARD_F6", u"F6", 0x75, 57, 0x3F},
    {65, u"IDS_KEYBOARD_F7", u"F7", 0x76, 58, 0x40},
    {66, u"IDS_KEYBOARD_F8", u"F8", 0x77, 59, 0x41},
    {67, u"IDS_KEYBOARD_F9", u"F9", 0x78, 60, 0x42},
    {68, u"IDS_KEYBOARD_F10", u"F10", 0x79, 61, 0x43},
    {69, u"IDS_KEYBOARD_PAUSE", u"Pause", 0x13, 65, 0x48},
    {70, u"IDS_KEYBOARD_SCROLL", u"Scroll Lock", 0x91, 77, 0x47},
    {71, u"IDS_KEYBOARD_S_7", u"Num 7", 0x67, 91, 0x5F, 0x24},
    {72, u"IDS_KEYBOARD_S_8", u"Num 8", 0x68, 92, 0x60, 0x26},
    {73, u"IDS_KEYBOARD_S_9", u"Num 9", 0x69, 93, 0x61, 0x21},
    {74, u"IDS_KEYBOARD_S_MINUS", u"Num -", 0x6D, 82, 0x56},
    {75, u"IDS_KEYBOARD_S_4", u"Num 4", 0x64, 88, 0x5C, 0x25},
    {76, u"IDS_KEYBOARD_S_5", u"Num 5", 0x65, 89, 0x5D, 0x0C},
    {77, u"IDS_KEYBOARD_S_6", u"Num 6", 0x66, 90, 0x5E, 0x27},
    {78, u"IDS_KEYBOARD_S_PLUS", u"Num +", 0x6B, 83, 0x57},
    {79, u"IDS_KEYBOARD_S_1", u"Num 1", 0x61, 85, 0x59, 0x23},
    {80, u"IDS_KEYBOARD_S_2", u"Num 2", 0x62, 86, 0x5A, 0x28},
    {81, u"IDS_KEYBOARD_S_3", u"Num 3", 0x63, 87, 0x5B, 0x22},
    {82, u"IDS_KEYBOARD_S_0", u"Num 0", 0x60, 94, 0x62, 0x2D},
    {83, u"IDS_KEYBOARD_S_DEL", u"Num .", 0x6E, 95, 0x63, 0x2E},
    {84, u"IDS_KEYBOARD_SYSREQ", u"Sys Req", 0x2C, kNotListed + 18, 0x00},
    {86, u"IDS_KEYBOARD_K45", u"K45", 0xE2, 96, 0x64},
    {87, u"IDS_KEYBOARD_F11", u"F11", 0x7A, 62, 0x44},
    {88, u"IDS_KEYBOARD_F12", u"F12", 0x7B, 63, 0x45},
    {100, u"", u"F13", 0x7C, kNotListed + 45, 0x00},
    {112, u"IDS_KEYBOARD_ROMA", u"ROMA (133)", kNoVirtualKey, kNotListed + 24, 0x88},
    {113, u"IDS_KEYBOARD_KL", u"KL", 0xE9, kNotListed + 25, 0x91},
    {114, u"IDS_KEYBOARD_KR", u"KR", kNoVirtualKey, kNotListed + 26, 0x90},
    {115, u"IDS_KEYBOARD_K56", u"K56", 0xC1, kNotListed + 20, 0x87},
    {121, u"IDS_KEYBOARD_CHG", u"CHG (132)", kNoVirtualKey, kNotListed + 23, 0x8A},
    {123, u"IDS_KEYBOARD_N_CHG", u"N-CHG (131)", 0xEB, kNotListed + 22, 0x8B},
    {125, u"IDS_KEYBOARD_K14", u"K14", kNoVirtualKey, kNotListed + 19, 0x89},
    {126, u"IDS_KEYBOARD_K107", u"K107", 0xC2, kNotListed + 21, 0x85},
    {272, u"MEDIA_PREV_TRACK_4", u"Prev Track", 0xB1, kNotListed + 33, 0xD0},
    {281, u"MEDIA_Next_TRACK_5", u"Next Track", 0xB0, kNotListed + 34, 0xD1},
    {284, u"IDS_KEYBOARD_S_ENTER", u"Num Enter", 0x0D, 84, 0x58},
    {285, u"IDS_KEYBOARD_RCTRL", u"Right Ctrl", 0xA3, 102, 0xE4},
    {288, u"MEDIA_MUTE_8", u"Mute", 0xAD, kNotListed + 37, 0xCD},
    {289, u"MEDIA_CALC_17", u"Calc", 0xB7, kNotListed + 28, 0xC4},
    {290, u"MEDIA_PALY_PAUSE_2", u"Play/Pause", 0xB3, kNotListed + 31, 0xCE},
    {292, u"MEDIA_STOP_PALY_3", u"Stop Play", 0xB2, kNotListed + 32, 0xCF},
    {302, u"MEDIA_V_LOW_6", u"V-", 0xAE, kNotListed + 36, 0xC1},
    {304, u"MEDIA_V_ADD_7", u"V+", 0xAF, kNotListed + 35, 0xC0},
    {306, u"MEDIA_WWW_HOME_9", u"WWW Home", 0xAC, kNotListed + 38, 0xC7},
    {309, u"IDS_KEYBOARD_S_VIR", u"Num /", 0x6F, 80, 0x54},
    // Some keyboards send Right Shift with the E0 prefix: the same key as row 54.
    {310, u"IDS_KEYBOARD_RSHIFT", u"Right Shift", 0xA1, 103, 0xE5},
    {311, u"IDS_KEYBOARD_PRINT", u"Print Screen", 0x2C, 64, 0x46},
    {312, u"IDS_KEYBOARD_RALT", u"Right Alt", 0xA5, 104, 0xE6},
    {325, u"IDS_KEYBOARD_NUM", u"Num Lock", 0x90, 79, 0x53},
    {326, u"IDS_KEYBOARD_BREAK", u"Break", 0x03, 66, 0x48},
    {327, u"IDS_KEYBOARD_HOME", u"Home", 0x24, 69, 0x4A},
    {328, u"IDS_KEYBOARD_UP", u"\u2191", 0x26, 73, 0x52},
    {329, u"IDS_KEYBOARD_PAGE_UP", u"Page Up", 0x21, 71, 0x4B},
    {331, u"IDS_KEYBOARD_LEFT", u"\u2190", 0x25, 75, 0x50},
    {333, u"IDS_KEYBOARD_RIGHT", u"\u2192", 0x27, 76, 0x4F},
    {335, u"IDS_KEYBOARD_END", u"End", 0x23, 70, 0x4D},
    {336, u"IDS_KEYBOARD_DOWN", u"\u2193", 0x28, 74, 0x51},
    {337, u"IDS_KEYBOARD_PAGE_DOWN", u"Page Down", 0x22, 72, 0x4E},
    {338, u"IDS_KEYBOARD_INSERT", u"Insert", 0x2D, 67, 0x49},
    {339, u"IDS_KEYBOARD_DELETE", u"Delete", 0x2E, 68, 0x4C},
    {347, u"IDS_KEYBOARD_LWIN", u"Win", 0x5B, 101, 0xE3},
    {348, u"IDS_KEYBOARD_RWIN", u"Right Win", 0x5C, 105, 0xE7},
    {349, u"IDS_KEYBOARD_APP", u"App", 0x5D, 97, 0x65},
    {350, u"IDS_KEYBOARD_POWER", u"Power", kNoVirtualKey, kNotListed + 1, 0x81},
    {351, u"IDS_KEYBOARD_SLEEP", u"Sleep", 0x5F, kNotListed + 2, 0x82},
    {353, u"IDS_KEYBOARD_ROLL_UP", u"Roll Up", 0xD1, 110, 0xF4},
    {354, u"IDS_KEYBOARD_ROLL_DOWN", u"Roll Down", 0xD2, 111, 0xF5},
    {355, u"IDS_KEYBOARD_WAKE", u"Wake", kNoVirtualKey, kNotListed + 3, 0x83},
    {357, u"MEDIA_WWW_SEARCH_15", u"WWW Search", 0xAA, kNotListed + 44, 0xC6},
    {358, u"MEDIA_WWW_FAVORITE_14", u"WWW Favorite", 0xAB, kNotListed + 43, 0xCC},
    {359, u"MEDIA_WWW_REFRESH_10", u"WWW Refresh", 0xA8, kNotListed + 39, 0xCB},
    {360, u"MEDIA_WWW_STOP_11", u"WWW Stop", 0xA9, kNotListed + 40, 0xCA},
    {361, u"MEDIA_WWW_FORWARD_13", u"WWW Forward", 0xA7, kNotListed + 42, 0xC9},
    {362, u"MEDIA_WWW_BACK_12", u"WWW Back", 0xA6, kNotListed + 41, 0xC8},
    {363, u"MEDIA_MY_PC_16", u"My PC", 0xB6, kNotListed + 27, 0xC5},
    {364, u"MEDIA_MAIL_18", u"Mail", 0xB4, kNotListed + 29, 0xC3},
    {365, u"MEDIA_PALYER_1", u"Media Player", 0xB5, kNotListed + 30, 0xC2},
    {366, u"IDS_KEYBOARD_MOU_PANLEFT", u"Pan Left", 0x88, kNotListed + 5, 0x00},
    {367, u"IDS_KEYBOARD_MOU_PANRIGHT", u"Pan Right", 0x89, kNotListed + 6, 0x00},
    {368, u"IDS_KEYBOARD_MOU_DBCLICK", u"Double Click", 0x8A, kNotListed + 4, 0x00},
    {369, u"IDS_KEYBOARD_MOU_LEFT", u"Left Button", 0x01, 107, 0xF1},
    {370, u"IDS_KEYBOARD_MOU_RIGHT", u"Right Button", 0x02, 108, 0xF2},
    {371, u"IDS_KEYBOARD_MOU_MIDDLE", u"Middle Button", 0x04, 109, 0xF3},
    {372, u"IDS_KEYBOARD_FUNC_ZOOMOUT", u"Zoom-", 0x8B, kNotListed + 7, 0xD2},
    {373, u"IDS_KEYBOARD_FUNC_ZOOMIN", u"Zoom+", 0x8C, kNotListed + 8, 0xD3},
    {374, u"IDS_KEYBOARD_FUNC_COPY", u"Copy", 0x97, kNotListed + 9, 0x00},
    {375, u"IDS_KEYBOARD_FUNC_CUT", u"Cut", 0x98, kNotListed + 10, 0x00},
    {376, u"IDS_KEYBOARD_FUNC_PASTE", u"Paste", 0x99, kNotListed + 11, 0x00},
    {377, u"IDS_KEYBOARD_FUNC_MINI", u"Minimize", 0x9A, kNotListed + 12, 0x00},
    {378, u"IDS_KEYBOARD_FUNC_MAXI", u"Maximize", 0x9B, kNotListed + 13, 0x00},
    {379, u"IDS_KEYBOARD_FUNC_WORD", u"Word", 0x9C, kNotListed + 14, 0xD4},
    {380, u"IDS_KEYBOARD_FUNC_EXCEL", u"Excel", 0x9D, kNotListed + 15, 0xD5},
    {381, u"IDS_KEYBOARD_FUNC_POWERPOINT", u"PowerPoint", 0x9E, kNotListed + 16, 0x00},
    {382, u"IDS_KEYBOARD_FUNC_CALENDAR", u"Calendar", 0x9F, kNotListed + 17, 0x00},
};

// Folds a key id into a row: ids below 128 keep their number and 256 to 383 move to 128 to 255, so
// Right Ctrl, 285, gets row 157. Other ids are converted too, but KeyIdOfRow does not lead back to
// them: 400 lands on row 16, which belongs to Q. Use RowOfOwnKey where the key's own data is
// wanted.
constexpr int RowOf(std::uint16_t keyId) {
    if (keyId < 256) {
        return keyId;
    }
    if (keyId < 512) {
        // The low byte taken as a signed byte, plus 128.
        const int low = keyId - 256;
        return low < 128 ? low + 128 : low - 128;
    }
    return keyId - 256;
}

constexpr std::array<CatalogueRow, kCatalogueRows> BuildRows() {
    std::array<CatalogueRow, kCatalogueRows> rows{};
    // Zero is A's list position, so rows left at zero would answer for it: a search for 0 would
    // stop at row 0 instead of A's row 30.
    for (CatalogueRow& row : rows) {
        row.listPosition = kNoListPosition;
    }
    for (const NamedRow& named : kNamedRows) {
        const std::uint8_t alternate =
            named.alternateVirtualKey != 0 ? named.alternateVirtualKey : named.virtualKey;
        // Two ids that fold into the same row would overwrite each other here. A row beyond the
        // array stops compilation, as the table is built in a constant expression.
        rows[RowOf(named.keyId)] = {named.virtualKey, named.listPosition, named.englishName,
                                    alternate,        named.deviceCode,   named.languageKey};
    }
    return rows;
}

constexpr std::array<CatalogueRow, kCatalogueRows> kRows = BuildRows();
constexpr CatalogueRow kEmptyRow{0, kNoListPosition, u"", 0, 0, u""};

// A consumer key's device code is 0xC0 plus the index of its usage here: 0xE2 is at index 13,
// which gives 0xCD, the Mute row. The order is therefore tied to the device codes in kNamedRows.
constexpr std::array<std::uint16_t, 32> kConsumerUsages = {0xE9,  0xEA,  0x183, 0x18A, 0x192, 0x194,
                                                           0x221, 0x223, 0x224, 0x225, 0x226, 0x227,
                                                           0x22A, 0xE2,  0xCD,  0xB7,  0xB6,  0xB5};

// The second number of each pair is the key id. The order starts like the key-choice list, A to Z
// and then 1 to 0, but the two part after Pause: position 66 is Insert here and Break in the list,
// since Break has no button. A button position therefore cannot stand in for a list position.
constexpr std::array<KeyButton, kKeyButtonCount> kKeyButtons = {{
    {1058, 30},  {1075, 48},  {1073, 46},  {1060, 32},  {1046, 18},  {1061, 33},  {1062, 34},
    {1063, 35},  {1051, 23},  {1064, 36},  {1065, 37},  {1066, 38},  {1077, 50},  {1076, 49},
    {1052, 24},  {1053, 25},  {1044, 16},  {1047, 19},  {1059, 31},  {1048, 20},  {1050, 22},
    {1074, 47},  {1045, 17},  {1072, 45},  {1049, 21},  {1071, 44},  {1030, 2},   {1031, 3},
    {1032, 4},   {1033, 5},   {1034, 6},   {1035, 7},   {1036, 8},   {1037, 9},   {1038, 10},
    {1039, 11},  {1070, 28},  {1022, 1},   {1043, 14},  {1056, 15},  {1090, 57},  {1040, 12},
    {1041, 13},  {1054, 26},  {1055, 27},  {1042, 43},  {1067, 39},  {1068, 40},  {1029, 41},
    {1078, 51},  {1079, 52},  {1080, 53},  {1010, 59},  {1011, 60},  {1012, 61},  {1013, 62},
    {1014, 63},  {1015, 64},  {1023, 65},  {1024, 66},  {1025, 67},  {1026, 68},  {1027, 87},
    {1028, 88},  {1091, 311}, {1093, 69},  {1094, 338}, {1097, 339}, {1095, 327}, {1098, 335},
    {1096, 329}, {1099, 337}, {1103, 328}, {1101, 336}, {1100, 331}, {1102, 333}, {1092, 70},
    {1069, 58},  {1088, 349}, {1083, 29},  {1089, 285}, {1082, 42},  {1081, 54},  {1085, 56},
    {1086, 312}, {1084, 347}, {1087, 348}, {1115, 79},  {1116, 80},  {1117, 81},  {1112, 75},
    {1113, 76},  {1114, 77},  {1108, 71},  {1109, 72},  {1110, 73},  {1120, 82},  {1104, 325},
    {1118, 284}, {1119, 83},  {1105, 309}, {1106, 55},  {1107, 74},  {1111, 78},
}};

// The ids come in two runs, so they have to be looked up and not counted on from the first: index
// 4 is 1004, but index 5 is 1140.
constexpr std::array<int, kGButtonCount> kGButtonControlIds = {1000, 1001, 1002, 1003, 1004,
                                                               1140, 1141, 1142, 1143};

// The side-neutral Shift, Ctrl and Alt virtual keys resolve to these left-hand keys.
constexpr std::uint16_t kLeftShift = 42;
constexpr std::uint16_t kLeftCtrl = 29;
constexpr std::uint16_t kLeftAlt = 56;
constexpr std::uint16_t kRightShift = 54;
constexpr std::uint16_t kExtendedRightShift = 310;

// The row that belongs to `keyId`; the empty row for ids without one (128 to 255, 384 and
// above), whose conversion lands on another key's row.
const CatalogueRow& RowOfOwnKey(std::uint16_t keyId) {
    const int row = RowOf(keyId);
    // Converting the row back exposes a borrowed one: id 157 goes to row 157, whose own id is 285,
    // so 157 gets the empty row.
    return KeyIdOfRow(row) == keyId ? Row(row) : kEmptyRow;
}

}  // namespace

// Accepts any int: a row outside the table gives the empty row. The reference is to static data
// and stays valid.
const CatalogueRow& Row(int row) {
    return row >= 0 && row < kCatalogueRows ? kRows[row] : kEmptyRow;
}

// Converts without testing that the row is the key's own: 157 gives the row of Right Ctrl.
int RowOfKeyId(std::uint16_t keyId) {
    return RowOf(keyId);
}

std::uint16_t KeyIdOfRow(int row) {
    return static_cast<std::uint16_t>(row < 128 ? row : row + 128);
}

std::uint16_t ListPositionOfKeyId(std::uint16_t keyId) {
    return RowOfOwnKey(keyId).listPosition;
}

// Both Right Shift ids have position 103; row 54 comes before row 182, so the answer is 54.
// kNoListPosition matches the unused row 0 and gives 0, like a position that is not found.
std::uint16_t KeyIdOfListPosition(std::uint16_t position) {
    const auto found = std::find_if(kRows.begin(), kRows.end(), [&](const CatalogueRow& row) {
        return row.listPosition == position;
    });
    return found == kRows.end() ? 0 : KeyIdOfRow(static_cast<int>(found - kRows.begin()));
}

std::u16string NameOfListPosition(std::uint16_t position, int languageIndex) {
    const std::uint16_t keyId = KeyIdOfListPosition(position);
    // The language key is tested first because KeyName would otherwise supply the unknown-key
    // text. F13 has a position, yet its name here is empty.
    if (keyId == 0 || RowOfOwnKey(keyId).languageKey.empty()) {
        return {};
    }
    return KeyName(keyId, languageIndex);
}

// The capacity counts a terminating zero, as for a C buffer: 10 leaves up to 9 UTF-16 units, and 0
// or 1 gives an empty text. The fallback text is cut in the same way.
std::u16string KeyName(std::uint16_t keyId, int languageIndex, std::size_t capacity) {
    const std::u16string_view languageKey = RowOfOwnKey(keyId).languageKey;
    std::u16string name = languageKey.empty() ? u"" : skin::LoadText(languageKey, languageIndex);
    // Reached when the key has no language key and also when the loaded text is empty. The
    // UNKNOWN_KEY text is itself a format and receives the key id as an integer.
    if (name.empty()) {
        name =
            skin::FormatText(skin::LoadText(u"UNKNOWN_KEY", languageIndex), {std::int64_t{keyId}});
    }
    name.resize(std::min(name.size(), capacity == 0 ? 0 : capacity - 1));
    return name;
}

// Class 1 carries the system usages, class 2 the mouse codes and class 7 the rest, including the
// modifiers 0xE0 to 0xE7 and the consumer indexes: Mute comes out as {7, 0xCD}, not as its usage
// 0xE2. {0, 0} means no device code, as for Copy or an id without a row.
DeviceCodeClass DeviceCodeOfKeyId(std::uint16_t keyId) {
    const std::uint8_t code = RowOfOwnKey(keyId).deviceCode;
    if (code == 0 || code == 0xFF) {
        return {0, 0};
    }
    if (code >= 0x81 && code <= 0x83) {
        return {1, code};
    }
    if (code >= 0xF1 && code <= 0xF8) {
        return {2, code};
    }
    return {7, code};
}

// Class 7 brings a table code and class 1 a system usage, while a class 12 consumer usage is first
// turned into its table code: 0xE2 becomes 0xCD and gives Mute, 288. Pause and Break share code
// 0x48, and the lower row makes it Pause, 69.
std::uint16_t KeyIdOfDeviceCode(DeviceCodeClass code) {
    std::uint16_t value = 0;
    if (code.deviceClass == 7) {
        value = code.code;
    } else if (code.deviceClass == 1 && code.code >= 0x81 && code.code <= 0x83) {
        value = code.code;
    } else if (code.deviceClass == 12 && code.code != 0) {
        // Usage 0 fills the unused end of the table; it names no key.
        const auto found = std::find(kConsumerUsages.begin(), kConsumerUsages.end(), code.code);
        value = found == kConsumerUsages.end()
                    ? 0
                    : static_cast<std::uint16_t>(0xC0 + (found - kConsumerUsages.begin()));
    }
    if (value > 0xFF) {
        return 0;
    }
    // A value of 0 needs no test of its own: it matches row 0, which belongs to no key, and
    // KeyIdOfRow turns that into 0.
    const auto found = std::find_if(kRows.begin(), kRows.end(), [&](const CatalogueRow& row) {
        return row.deviceCode == value;
    });
    return found == kRows.end() ? 0 : KeyIdOfRow(static_cast<int>(found - kRows.begin()));
}

// Searches the main virtual key and not the alternate one, so 0x24 gives Home and not Num 7. Among
// keys that share a code the lower row wins: 0x0D gives Enter, 28, and 0x2C gives Sys Req, 84.
std::uint16_t KeyIdOfVirtualKey(std::uint8_t virtualKey) {
    switch (virtualKey) {
        // 0x10 to 0x12 are the side-neutral Shift, Ctrl and Alt. The table holds the sided codes
        // 0xA0 to 0xA5, so a search would miss them.
        case 0x10:
            return kLeftShift;
        case 0x11:
            return kLeftCtrl;
        case 0x12:
            return kLeftAlt;
        // Without this case 0xFF would match the first row that has no virtual key and give 112.
        case 0:
        case kNoVirtualKey:  // "no code" names no key
            return 0;
        default:
            break;
    }
    const auto found = std::find_if(kRows.begin(), kRows.end(), [&](const CatalogueRow& row) {
        return row.virtualKey == virtualKey;
    });
    return found == kRows.end() ? 0 : KeyIdOfRow(static_cast<int>(found - kRows.begin()));
}

// Prefers the scan code while the virtual key agrees with it, because the scan code tells apart
// keys that share a virtual key, such as Enter and Num Enter. When the two disagree, the virtual
// key decides.
std::uint16_t KeyIdOfKeyMessage(std::uint32_t virtualKey, std::uint32_t lParam) {
    // Bits 16 to 23 hold the scan code and bit 24 the extended flag, which together have the form
    // of a key id: 0x1D with the flag set is 0x11D = 285, Right Ctrl.
    const auto scan = static_cast<std::uint16_t>((lParam >> 16) & 0x1FF);
    // Right Shift is one key whether or not the keyboard sends it with the E0 prefix.
    if (scan == kRightShift || scan == kExtendedRightShift) {
        return kRightShift;
    }
    // With no virtual key to compare, the scan code is returned as it is, even if no row belongs
    // to it.
    if (virtualKey == kNoVirtualKey) {
        return scan;
    }
    const std::uint16_t byVirtualKey =
        virtualKey <= 0xFF ? KeyIdOfVirtualKey(static_cast<std::uint8_t>(virtualKey)) : 0;
    if ((scan & 0xFF) == 0) {
        return byVirtualKey;
    }
    const CatalogueRow& row = RowOfOwnKey(scan);
    // Keypad keys send the alternate code with Num Lock off: scan code 71 with 0x24 stays Num 7,
    // while 327 with 0x24 is Home. The test for 0 keeps unnamed rows, whose codes are 0, from
    // matching.
    if (virtualKey != 0 &&
        (row.virtualKey == virtualKey || row.alternateVirtualKey == virtualKey)) {
        return scan;
    }
    // The scan byte the virtual key stands for: its make code, bit 7 set for E0 keys.
    if (byVirtualKey != 0 && (scan & 0xFF) == RowOf(byVirtualKey)) {
        // This keeps the side of a neutral code: Ctrl, 0x11, leads to 29, and scan code 285 has
        // the low byte 0x1D = 29, so Right Ctrl is returned.
        return scan;
    }
    // The layout has put another key here: scan code 16 with virtual key 'A' gives A, 30, and not
    // Q. An unknown virtual key gives 0.
    return byVirtualKey;
}

// These are Sys Req, KL, KR and Print Screen. Virtual key 0x2C needs two ids, since
// KeyIdOfKeyMessage gives 311 for it with scan code 0x137 and 84 with 0x54.
bool IsSingleEventKey(std::uint16_t keyId) {
    return keyId == 84 || keyId == 113 || keyId == 114 || keyId == 311;
}

const std::array<std::uint16_t, 32>& ConsumerTable() {
    return kConsumerUsages;
}

const std::array<KeyButton, kKeyButtonCount>& KeyButtons() {
    return kKeyButtons;
}

const std::array<int, kGButtonCount>& GButtonControlIds() {
    return kGButtonControlIds;
}

std::u16string KeyButtonSkinName(int buttonPosition) {
    if (buttonPosition < 0 || buttonPosition >= kKeyButtonCount) {
        return {};
    }
    // The name uses the row and not the key id: position 0 is A with row 30, KEY_01E, and Right
    // Ctrl, id 285 with row 157, is KEY_09D.
    return skin::FormatText(u"KEY_%03X", {std::int64_t{RowOf(kKeyButtons[buttonPosition].keyId)}});
}

// g counts from 0 and the name from 1, so 0 gives FUNC_G1; a g out of range gives an empty name.
std::u16string GButtonSkinName(int g) {
    if (g < 0 || g >= kGButtonCount) {
        return {};
    }
    return skin::FormatText(u"FUNC_G%d", {std::int64_t{g + 1}});
}

}  // namespace rx::model
