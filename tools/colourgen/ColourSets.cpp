/*
 * Builds the text of a user colour file in memory. A set is a base colour plus a paint function
 * that gives an LED its own colour or declines it, going only by the LED's key id and its row and
 * column. Leds joins the LED layout with the table of key places into one list in LED order, and
 * DefaultUserColourFileText runs each set's paint over that list and writes an entry for every
 * LED. Paint functions read the place unchecked, because LEDs without one are held back before the
 * call.
 */
#include "tools/colourgen/ColourSets.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "model/LedLayout.h"
#include "model/LightingColour.h"
#include "model/UserColourFile.h"
#include "platform/TextCodec.h"

namespace rx::colourgen {

namespace {

using model::Colour;
using model::RgbColour;
using model::UserKeyColour;

constexpr int kColumns = 23;  // the keyboard picture is 6 rows of 23 cells
// The keys with LEDs start at row 1, so there are kLastRow - 1 = 4 steps from the number row down
// to the bottom row.
constexpr int kLastRow = 5;

// Where a key sits on the keyboard picture: row 0 (function keys) to 5, column 0 to 22.
struct Place {
    int row;
    int column;
};

struct KeyPlace {
    std::uint16_t keyId;
    Place place;
};

// The keys that carry an LED, by key id. The function-key row has none.
constexpr std::array kKeyPlaces{
    KeyPlace{1, {1, 0}},    KeyPlace{2, {1, 2}},    KeyPlace{3, {1, 3}},    KeyPlace{4, {1, 4}},
    KeyPlace{5, {1, 5}},    KeyPlace{6, {1, 6}},    KeyPlace{7, {1, 7}},    KeyPlace{8, {1, 8}},
    KeyPlace{9, {1, 9}},    KeyPlace{10, {1, 10}},  KeyPlace{11, {1, 11}},  KeyPlace{12, {1, 12}},
    KeyPlace{13, {1, 13}},  KeyPlace{14, {1, 14}},  KeyPlace{69, {1, 16}},  KeyPlace{325, {1, 18}},
    KeyPlace{15, {2, 1}},   KeyPlace{16, {2, 2}},   KeyPlace{17, {2, 3}},   KeyPlace{18, {2, 4}},
    KeyPlace{19, {2, 5}},   KeyPlace{20, {2, 6}},   KeyPlace{21, {2, 7}},   KeyPlace{22, {2, 8}},
    KeyPlace{23, {2, 9}},   KeyPlace{24, {2, 10}},  KeyPlace{25, {2, 11}},  KeyPlace{26, {2, 12}},
    KeyPlace{27, {2, 13}},  KeyPlace{43, {2, 14}},  KeyPlace{329, {2, 16}}, KeyPlace{58, {3, 1}},
    KeyPlace{30, {3, 2}},   KeyPlace{31, {3, 3}},   KeyPlace{32, {3, 4}},   KeyPlace{33, {3, 5}},
    KeyPlace{34, {3, 6}},   KeyPlace{35, {3, 7}},   KeyPlace{36, {3, 8}},   KeyPlace{37, {3, 9}},
    KeyPlace{38, {3, 10}},  KeyPlace{39, {3, 11}},  KeyPlace{40, {3, 12}},  KeyPlace{28, {3, 14}},
    KeyPlace{337, {3, 16}}, KeyPlace{75, {3, 19}},  KeyPlace{76, {3, 20}},  KeyPlace{77, {3, 21}},
    KeyPlace{42, {4, 1}},   KeyPlace{44, {4, 2}},   KeyPlace{45, {4, 3}},   KeyPlace{46, {4, 4}},
    KeyPlace{47, {4, 5}},   KeyPlace{48, {4, 6}},   KeyPlace{49, {4, 7}},   KeyPlace{50, {4, 8}},
    KeyPlace{51, {4, 9}},   KeyPlace{52, {4, 10}},  KeyPlace{53, {4, 11}},  KeyPlace{54, {4, 12}},
    KeyPlace{328, {4, 14}}, KeyPlace{339, {4, 16}}, KeyPlace{79, {4, 19}},  KeyPlace{80, {4, 20}},
    KeyPlace{81, {4, 21}},  KeyPlace{284, {4, 22}}, KeyPlace{29, {5, 0}},   KeyPlace{347, {5, 1}},
    KeyPlace{56, {5, 2}},   KeyPlace{57, {5, 6}},   KeyPlace{312, {5, 9}},  KeyPlace{348, {5, 10}},
    KeyPlace{349, {5, 12}}, KeyPlace{285, {5, 12}}, KeyPlace{331, {5, 13}}, KeyPlace{336, {5, 14}},
    KeyPlace{333, {5, 16}}, KeyPlace{82, {5, 19}},  KeyPlace{83, {5, 21}},
};
// Fn and the G keys have no entry in the key table, so Leds gives them these places directly.
constexpr Place kFnPlace{5, 11};
constexpr Place kGKeysPlace{3, 0};  // the G keys run down the left edge

// What a set is painted from: an LED's place (none for LEDs that belong to no key) and its
// key id (0 for Fn, the G keys and LEDs without a key).
struct Led {
    int index;
    std::uint16_t keyId;
    std::optional<Place> place;
};

// One set as it goes into the file. The tools are written as they stand and paint does not see
// them, so a colour that should match a tool colour has to be changed in both places.
struct ColourSet {
    std::u16string_view name;
    model::UserSetTools tools;
    // The own colour of an LED with a place, or nullopt for one that takes the base colour.
    // LEDs without a place always take the base colour.
    std::function<std::optional<Colour>(const Led&)> paint;
};

// Lists every LED at its own index, so leds[i].index == i and the file's entries come out in LED
// order.
std::array<Led, model::kLedCount> Leds() {
    std::array<Led, model::kLedCount> leds{};
    for (int i = 0; i < model::kLedCount; ++i) {
        leds[static_cast<std::size_t>(i)].index = i;
    }
    // Keys that the layout does not map to an LED are skipped. If two keys map to the same LED,
    // the later one in the table decides its key id and place.
    for (const KeyPlace& key : kKeyPlaces) {
        const std::optional<int> led = model::LedOfKeyId(key.keyId);
        if (led && model::HasLed(*led)) {
            leds[static_cast<std::size_t>(*led)] = {*led, key.keyId, key.place};
        }
    }
    // Only the place is set here and the key id stays 0. No key list in the sets contains 0, so
    // these two LEDs can be painted by row or column but not by key id.
    leds[model::kFnLed].place = kFnPlace;
    leds[model::kGKeysLed].place = kGKeysPlace;
    return leds;
}

// Full-saturation colour of `hue` degrees (0 to 360) at `value` (0 to 1).
Colour Hue(double hue, double value = 1.0) {
    // The circle is split into six sectors of 60 degrees, and 360 wraps to 0. A negative hue keeps
    // its sign through fmod and would give a negative channel, so callers must add 360 first.
    const double h = std::fmod(hue, 360.0) / 60.0;
    // The channel that rises or falls within the sector. Hue 30 gives h = 0.5 and x = 0.5, so the
    // result is red 255, green 128, blue 0.
    const double x = value * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
    const double c = value;
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    // Rounds to the nearest step. The value must stay within 0 to 1, since anything above would
    // wrap around in the 8-bit channel.
    const auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(v * 255.0)); };
    return RgbColour(byte(r), byte(g), byte(b));
}

bool IsOneOf(std::uint16_t keyId, std::initializer_list<std::uint16_t> keyIds) {
    for (std::uint16_t id : keyIds) {
        if (id == keyId) {
            return true;
        }
    }
    return false;
}

model::UserSetTools Tools(int tool, Colour base, Colour second) {
    return {tool, base, second};
}

// The position in this array is the set's number in the file, for its name and its section alike,
// so reordering renumbers the sets. An entry left out at the end would still compile, but its
// empty paint would throw when called.
std::array<ColourSet, model::kUserSetCount> ColourSets() {
    constexpr int kSecond = model::kToolSecondColour;
    return {{
        {u"WASD Strike", Tools(kSecond, RgbColour(20, 40, 120), RgbColour(255, 0, 0)),
         [](const Led& led) -> std::optional<Colour> {
             if (IsOneOf(led.keyId, {17, 30, 31, 32})) {  // W A S D
                 return RgbColour(255, 0, 0);
             }
             // Q E R F, Tab, Caps Lock, Left Shift, Left Ctrl, Left Alt, Space, 1 to 4
             if (IsOneOf(led.keyId, {16, 18, 19, 33, 15, 58, 42, 29, 56, 57, 2, 3, 4, 5})) {
                 return RgbColour(255, 120, 0);
             }
             return std::nullopt;
         }},
        {u"Rainbow Columns", Tools(kSecond, RgbColour(255, 255, 255), RgbColour(255, 255, 255)),
         [](const Led& led) -> std::optional<Colour> {
             // Dividing by 23 rather than 22 keeps the two edges apart: column 0 is red at 0
             // degrees, while column 22 stops at about 344 degrees instead of coming back to red.
             return Hue(360.0 * led.place->column / kColumns);
         }},
        {u"Calm Ocean",
         Tools(model::kToolBaseColour, RgbColour(0, 110, 160), RgbColour(255, 255, 255)),
         [](const Led&) -> std::optional<Colour> { return std::nullopt; }},
        {u"Number Row Gold", Tools(kSecond, RgbColour(90, 90, 110), RgbColour(255, 180, 0)),
         [](const Led& led) -> std::optional<Colour> {
             // Takes the whole row across the picture, including the keys at columns 16 and 18,
             // not just the digits.
             if (led.place->row == 1) {
                 return RgbColour(255, 180, 0);
             }
             return std::nullopt;
         }},
        {u"Sunset Rows", Tools(kSecond, RgbColour(90, 0, 200), RgbColour(255, 120, 0)),
         [](const Led& led) -> std::optional<Colour> {
             // Yellow on the number row through orange and red to purple at the bottom.
             const double hue = 50.0 - 80.0 * (led.place->row - 1) / (kLastRow - 1);
             // Rows 1 to 5 give 50, 30, 10, -10 and -30 degrees. The last two become 350 and 330,
             // because Hue needs a hue that is not negative.
             return Hue(hue < 0 ? hue + 360.0 : hue);
         }},
        {u"Navigator", Tools(kSecond, RgbColour(30, 30, 60), RgbColour(0, 220, 255)),
         [](const Led& led) -> std::optional<Colour> {
             if (IsOneOf(led.keyId, {328, 331, 333, 336})) {  // the arrows
                 return RgbColour(255, 255, 255);
             }
             if (IsOneOf(led.keyId, {69, 329, 337, 339})) {  // Pause, Page Up/Down, Delete
                 return RgbColour(0, 220, 255);
             }
             // Column 18 is the leftmost keypad column with an LED. The arrows and the keys tested
             // above all lie at column 16 or less, so the order of these tests does not affect the
             // result.
             if (led.place->column >= 18) {  // the numeric keypad
                 return RgbColour(40, 255, 80);
             }
             return std::nullopt;
         }},
        {u"Forest", Tools(kSecond, RgbColour(10, 90, 20), RgbColour(180, 255, 60)),
         [](const Led& led) -> std::optional<Colour> {
             // Runs from yellow-green at 90 degrees on the left edge to green at about 138 on the
             // right. Rows 2 and 4 are darker than rows 1, 3 and 5, which gives stripes.
             const double hue = 90.0 + 50.0 * led.place->column / kColumns;
             return Hue(hue, led.place->row % 2 == 0 ? 0.55 : 0.9);
         }},
        {u"Ice and Fire", Tools(kSecond, RgbColour(60, 0, 90), RgbColour(255, 40, 0)),
         [](const Led& led) -> std::optional<Colour> {
             // 1 at both edges and 0 at column 11, so brightness falls from 1.0 at the sides to
             // 0.4 in the middle. Column 11 itself counts as the warm side.
             const double fromMiddle = std::fabs(led.place->column - 11.0) / 11.0;
             return Hue(led.place->column < 11 ? 210.0 : 10.0, 0.4 + 0.6 * fromMiddle);
         }},
        {u"Home Row Focus", Tools(kSecond, RgbColour(255, 140, 20), RgbColour(255, 255, 255)),
         [](const Led& led) -> std::optional<Colour> {
             if (IsOneOf(led.keyId, {30, 31, 32, 33, 36, 37, 38, 39})) {  // A S D F J K L ;
                 return RgbColour(255, 255, 255);
             }
             return std::nullopt;
         }},
        {u"Neon Night", Tools(kSecond, RgbColour(40, 0, 60), RgbColour(255, 0, 200)),
         [](const Led& led) -> std::optional<Colour> {
             // Every LED with a place gets one of the two colours, so the set's base colour
             // reaches only LEDs without a place.
             return led.place->row % 2 == 0 ? RgbColour(255, 0, 200) : RgbColour(0, 255, 220);
         }},
    }};
}

// Starts a section; the entries appended after it belong to it until the next call, so the order
// of calls shapes the file.
void Section(std::u16string& text, std::u16string_view name) {
    text += u"[";
    text += name;
    text += u"]\r\n";
}

void Entry(std::u16string& text, std::u16string_view key, std::u16string_view value) {
    text += key;
    text += u"=";
    text += value;
    text += u"\r\n";
}

}  // namespace

// Writes the current set and all names first, then one section per set with its tools ahead of its
// LED entries.
std::u16string DefaultUserColourFileText() {
    const auto sets = ColourSets();
    const auto leds = Leds();
    std::u16string text;
    Section(text, model::kCurrentSetSection);
    Entry(text, model::kCurrentSetKey, u"0");
    Section(text, model::kSetNameSection);
    for (int n = 0; n < model::kUserSetCount; ++n) {
        Entry(text, platform::FromUtf8(std::to_string(n)), sets[static_cast<std::size_t>(n)].name);
    }
    for (int n = 0; n < model::kUserSetCount; ++n) {
        const ColourSet& set = sets[static_cast<std::size_t>(n)];
        Section(text, model::UserSetSection(n));
        Entry(text, model::kToolKey, platform::FromUtf8(std::to_string(set.tools.tool)));
        Entry(text, model::kBaseColourKey, model::FormatColour(set.tools.baseColour));
        Entry(text, model::kSecondColourKey, model::FormatColour(set.tools.secondColour));
        for (const Led& led : leds) {
            // The place is tested before paint is called, since several paint functions
            // dereference it without a check.
            const std::optional<Colour> own = led.place ? set.paint(led) : std::nullopt;
            // The flag is true for an LED that takes the base colour, and the base colour is
            // written out with it. In Calm Ocean, which paints nothing, every LED gets 0, 110, 160
            // with the flag set.
            const UserKeyColour entry =
                own ? UserKeyColour{*own, false} : UserKeyColour{set.tools.baseColour, true};
            Entry(text, model::LedKey(led.index), model::FormatKeyColour(entry));
        }
    }
    return text;
}

}  // namespace rx::colourgen
