/*
 * Lays out four skin windows (main, composite, profile and update) as lists of controls, where an
 * entry has a key, a rectangle in window pixels and, if given, a look, face set, caption and
 * glyph. The main window's list is built by section helpers that append to one vector in turn; the
 * other three windows fill theirs in place. Key caps are placed in key units and converted to
 * pixels, while panels and buttons use pixel positions directly. Windows are returned by value and
 * no layout is kept between calls. Controls may share a rectangle, so a control is looked up by
 * key, not by position.
 */
#include "tools/skingen/SkinGeometry.h"

#include <QRegularExpression>

namespace rx::skingen {

namespace {

// The keyboard: one unit is a key pitch of 44 pixels; a cap leaves a 4 pixel gap to the next.
constexpr int kPitch = 44;
constexpr int kCapGap = 4;
constexpr int kMainWidth = 1240;
constexpr int kMainHeight = 680;
// Spans x 16 to 1224 and y 338 to 664, which leaves 16 pixels to the window's right and bottom
// edges. Caps are placed from kKeyOrigin, not from this rectangle, so the two must be moved
// together.
const QRect kKeyboardCase(16, 338, 1208, 326);
// Spans x 240 to 904. AddLightingPanel has its own pixel positions (its left edge 256 is 16 inside
// the card), so moving the card does not move the controls on it.
const QRect kLightingCard(240, 64, 664, 266);
// Unit 0 is the left edge of the G keys; the typing block starts 2.5 units to the right.
constexpr double kTypingBlock = 2.5;
const QPoint kKeyOrigin(70, 360);

// Converts key units to pixels. The casts truncate, but positions in quarter units are exact
// because a quarter of the 44 pixel pitch is 11. For example, the A key at x 1.75 in the typing
// block is passed as 4.25, giving 70 + 187 = 257; its row 3.5 gives 360 + 154 = 514.
QRect UnitRect(double x, double y, double w, double h) {
    const int left = kKeyOrigin.x() + static_cast<int>(x * kPitch);
    const int top = kKeyOrigin.y() + static_cast<int>(y * kPitch);
    // The gap is taken off once after scaling, so a two-unit key is 88 - 4 = 84 pixels, exactly
    // two 40 pixel caps and the gap between them. Long keys therefore end flush with the single
    // keys in other rows.
    return QRect(left, top, static_cast<int>(w * kPitch) - kCapGap,
                 static_cast<int>(h * kPitch) - kCapGap);
}

// One row of the key table, in units. AddKeyboard adds kTypingBlock to x before conversion, so the
// G key columns lie outside this table's range.
struct KeyPlace {
    // Must be below 128 or in 256..383. An id in 128..255 would give the same skin name as the id
    // 128 above it.
    int keyId;
    double x;  // units from the left edge of the typing block
    double y;  // rows: the function row is 0, the number row 1.5
    double w;
    double h;
    // UTF-8 text, since the arrow keys use non-ASCII characters. It is the full name; KeyLegend
    // shortens it for the cap.
    const char* englishName;
};

// A full-size 104-key layout: typing block, navigation block, numeric pad.
const KeyPlace kKeys[] = {
    {1, 0, 0, 1, 1, "Esc"},
    {59, 2, 0, 1, 1, "F1"},
    {60, 3, 0, 1, 1, "F2"},
    {61, 4, 0, 1, 1, "F3"},
    {62, 5, 0, 1, 1, "F4"},
    {63, 6.5, 0, 1, 1, "F5"},
    {64, 7.5, 0, 1, 1, "F6"},
    {65, 8.5, 0, 1, 1, "F7"},
    {66, 9.5, 0, 1, 1, "F8"},
    {67, 11, 0, 1, 1, "F9"},
    {68, 12, 0, 1, 1, "F10"},
    {87, 13, 0, 1, 1, "F11"},
    {88, 14, 0, 1, 1, "F12"},
    {311, 15.25, 0, 1, 1, "Print Screen"},
    {70, 16.25, 0, 1, 1, "Scroll Lock"},
    {69, 17.25, 0, 1, 1, "Pause"},

    {41, 0, 1.5, 1, 1, "`"},
    {2, 1, 1.5, 1, 1, "1"},
    {3, 2, 1.5, 1, 1, "2"},
    {4, 3, 1.5, 1, 1, "3"},
    {5, 4, 1.5, 1, 1, "4"},
    {6, 5, 1.5, 1, 1, "5"},
    {7, 6, 1.5, 1, 1, "6"},
    {8, 7, 1.5, 1, 1, "7"},
    {9, 8, 1.5, 1, 1, "8"},
    {10, 9, 1.5, 1, 1, "9"},
    {11, 10, 1.5, 1, 1, "0"},
    {12, 11, 1.5, 1, 1, "-"},
    {13, 12, 1.5, 1, 1, "="},
    {14, 13, 1.5, 2, 1, "Backspace"},
    {338, 15.25, 1.5, 1, 1, "Insert"},
    {327, 16.25, 1.5, 1, 1, "Home"},
    {329, 17.25, 1.5, 1, 1, "Page Up"},
    {325, 18.5, 1.5, 1, 1, "Num Lock"},
    {309, 19.5, 1.5, 1, 1, "Num /"},
    {55, 20.5, 1.5, 1, 1, "Num *"},
    {74, 21.5, 1.5, 1, 1, "Num -"},

    {15, 0, 2.5, 1.5, 1, "Tab"},
    {16, 1.5, 2.5, 1, 1, "Q"},
    {17, 2.5, 2.5, 1, 1, "W"},
    {18, 3.5, 2.5, 1, 1, "E"},
    {19, 4.5, 2.5, 1, 1, "R"},
    {20, 5.5, 2.5, 1, 1, "T"},
    {21, 6.5, 2.5, 1, 1, "Y"},
    {22, 7.5, 2.5, 1, 1, "U"},
    {23, 8.5, 2.5, 1, 1, "I"},
    {24, 9.5, 2.5, 1, 1, "O"},
    {25, 10.5, 2.5, 1, 1, "P"},
    {26, 11.5, 2.5, 1, 1, "["},
    {27, 12.5, 2.5, 1, 1, "]"},
    {43, 13.5, 2.5, 1.5, 1, "\\"},
    {339, 15.25, 2.5, 1, 1, "Delete"},
    {335, 16.25, 2.5, 1, 1, "End"},
    {337, 17.25, 2.5, 1, 1, "Page Down"},
    {71, 18.5, 2.5, 1, 1, "Num 7"},
    {72, 19.5, 2.5, 1, 1, "Num 8"},
    {73, 20.5, 2.5, 1, 1, "Num 9"},
    {78, 21.5, 2.5, 1, 2, "Num +"},

    {58, 0, 3.5, 1.75, 1, "Caps Lock"},
    {30, 1.75, 3.5, 1, 1, "A"},
    {31, 2.75, 3.5, 1, 1, "S"},
    {32, 3.75, 3.5, 1, 1, "D"},
    {33, 4.75, 3.5, 1, 1, "F"},
    {34, 5.75, 3.5, 1, 1, "G"},
    {35, 6.75, 3.5, 1, 1, "H"},
    {36, 7.75, 3.5, 1, 1, "J"},
    {37, 8.75, 3.5, 1, 1, "K"},
    {38, 9.75, 3.5, 1, 1, "L"},
    {39, 10.75, 3.5, 1, 1, ";"},
    {40, 11.75, 3.5, 1, 1, "'"},
    {28, 12.75, 3.5, 2.25, 1, "Enter"},
    {75, 18.5, 3.5, 1, 1, "Num 4"},
    {76, 19.5, 3.5, 1, 1, "Num 5"},
    {77, 20.5, 3.5, 1, 1, "Num 6"},

    {42, 0, 4.5, 2.25, 1, "Shift"},
    {44, 2.25, 4.5, 1, 1, "Z"},
    {45, 3.25, 4.5, 1, 1, "X"},
    {46, 4.25, 4.5, 1, 1, "C"},
    {47, 5.25, 4.5, 1, 1, "V"},
    {48, 6.25, 4.5, 1, 1, "B"},
    {49, 7.25, 4.5, 1, 1, "N"},
    {50, 8.25, 4.5, 1, 1, "M"},
    {51, 9.25, 4.5, 1, 1, ","},
    {52, 10.25, 4.5, 1, 1, "."},
    {53, 11.25, 4.5, 1, 1, "/"},
    {54, 12.25, 4.5, 2.75, 1, "Right Shift"},
    {328, 16.25, 4.5, 1, 1, "\u2191"},
    {79, 18.5, 4.5, 1, 1, "Num 1"},
    {80, 19.5, 4.5, 1, 1, "Num 2"},
    {81, 20.5, 4.5, 1, 1, "Num 3"},
    {284, 21.5, 4.5, 1, 2, "Num Enter"},

    {29, 0, 5.5, 1.25, 1, "Ctrl"},
    {347, 1.25, 5.5, 1.25, 1, "Win"},
    {56, 2.5, 5.5, 1.25, 1, "Alt"},
    {57, 3.75, 5.5, 6.25, 1, "Space"},
    {312, 10, 5.5, 1.25, 1, "Right Alt"},
    {348, 11.25, 5.5, 1.25, 1, "Right Win"},
    {349, 12.5, 5.5, 1.25, 1, "App"},
    {285, 13.75, 5.5, 1.25, 1, "Right Ctrl"},
    {331, 15.25, 5.5, 1, 1, "\u2190"},
    {336, 16.25, 5.5, 1, 1, "\u2193"},
    {333, 17.25, 5.5, 1, 1, "\u2192"},
    {82, 18.5, 5.5, 2, 1, "Num 0"},
    {83, 20.5, 5.5, 1, 1, "Num ."},
};

// Skin name of a key: its catalogue row in three hex digits. Rows 128..255 hold the key ids
// 256..383 (keys sent with the E0 prefix).
QString KeySkinName(int keyId) {
    // Id 1 stays row 1 and becomes KEY_001; id 311 becomes row 183, which is B7 in hex, so
    // KEY_0B7.
    const int row = keyId < 256 ? keyId : keyId - 128;
    // The zero padding keeps names at three digits, and toUpper is needed because base 16
    // formatting gives lower-case letters.
    return QStringLiteral("KEY_%1").arg(row, 3, 16, QLatin1Char('0')).toUpper();
}

// Appends the table's keys first, then the macro block and the lights. All of them go through
// UnitRect, so a change of pitch or origin moves the whole keyboard together, apart from the fixed
// pixel offsets of the lights.
void AddKeyboard(std::vector<SkinControl>& controls) {
    for (const KeyPlace& key : kKeys) {
        controls.push_back({KeySkinName(key.keyId),
                            UnitRect(kTypingBlock + key.x, key.y, key.w, key.h), Look::KeyCap,
                            FaceSet::Standard, KeyLegend(QString::fromUtf8(key.englishName))});
    }
    // G1..G5 down the left column of the macro block, G6..G9 and Fn down the right one.
    for (int g = 0; g < 9; ++g) {
        // The index is zero-based but the names start at G1. For example, g = 6 is G7: column 1,
        // row 1.5 + 1 = 2.5, so its cap starts at x 114, y 470.
        const double column = g < 5 ? 0 : 1;
        const double row = 1.5 + (g < 5 ? g : g - 5);
        controls.push_back({QStringLiteral("FUNC_G%1").arg(g + 1), UnitRect(column, row, 1, 1),
                            Look::GKey, FaceSet::Standard, QStringLiteral("G%1").arg(g + 1)});
    }
    // Fills the fifth place of the right column, below G9 at row 4.5, and so lines up with the
    // bottom row of the typing block.
    controls.push_back({"KEY_FN", UnitRect(1, 5.5, 1, 1), Look::KeyCap, FaceSet::Standard, "Fn"});

    // Lock lights above the numeric pad, the G-bank light above the macro block.
    const QRect lights = UnitRect(kTypingBlock + 18.5, 0, 4, 1);
    // lockKeys and lockNames are parallel arrays: the same index must mean the same light in both.
    const char* lockKeys[] = {"LOCK_NUM", "LOCK_CAPS", "LOCK_SCROLL"};
    const char* lockNames[] = {"Num", "Caps", "Scroll"};
    for (int i = 0; i < 3; ++i) {
        // The pad area starts at x 994 and is 172 wide, so the lights start at 1002, 1058 and
        // 1114, with 4 pixels between them. The last one ends at 1166, flush with the pad's right
        // edge.
        controls.push_back({lockKeys[i], QRect(lights.x() + 8 + i * 56, lights.y() + 6, 52, 28),
                            Look::Indicator, FaceSet::Indicator, lockNames[i]});
    }
    // The area is two units wide, 84 by 40 pixels. The inset leaves 76 by 28, the same height and
    // top edge (y 366) as the lock lights.
    const QRect bank = UnitRect(0, 0, 2, 1);
    controls.push_back(
        {"LOCK_AB", bank.adjusted(4, 6, -4, -6), Look::BankIndicator, FaceSet::Indicator});
}

// Positions run left to right in the header. The flip group leaves 4 pixels between neighbours:
// the left button ends at 566, the arrow spans 570 to 588, and the state picture starts at 592.
void AddHeader(std::vector<SkinControl>& c) {
    c.push_back({"KALVER_LINK", {24, 12, 132, 34}, Look::Brand, FaceSet::Link, "RX07B"});
    c.push_back({"KALVER_VER", {160, 26, 80, 16}, Look::Version, FaceSet::Fixed, "v0.1"});
    // The flip switch with its two arrows and toggle buttons.
    c.push_back(
        {"FLIP_1", {540, 16, 26, 24}, Look::IconButton, FaceSet::Standard, {}, Glyph::ChevronLeft});
    // ArrowSources repeats the rectangles of both arrows as literals, so a move here has to be
    // made there too.
    c.push_back({"LEFT_ARROW", {570, 16, 18, 24}});
    c.push_back({"FLIP_0", {592, 16, 56, 24}, Look::FlipState, FaceSet::Flip});
    c.push_back({"RIGHT_ARROW", {652, 16, 18, 24}});
    c.push_back({"FLIP_2",
                 {674, 16, 26, 24},
                 Look::IconButton,
                 FaceSet::Standard,
                 {},
                 Glyph::ChevronRight});

    const struct {
        const char* key;
        int x;
        Glyph glyph;
    } icons[] = {
        {"CONTROL_Network", 916, Glyph::Globe},      {"CONTROL_Facebook", 950, Glyph::People},
        {"CONTROL_twitter", 984, Glyph::Chat},       {"CONTROL_LINK", 1018, Glyph::House},
        {"CONTROL_MENU", 1068, Glyph::Menu},         {"CONTROL_HELP", 1108, Glyph::Help},
        {"CONTROL_MINIMIZE", 1148, Glyph::Minimize}, {"CONTROL_CLOSE", 1188, Glyph::Close},
    };
    for (const auto& icon : icons) {
        // Entries from the menu onwards are 36 pixels wide, the ones before it 30. The test is on
        // x, so moving an icon across 1068 also changes its width. With pitches of 40 and 34 both
        // groups keep a 4 pixel gap, and the close button ends at 1224, in line with the keyboard
        // case.
        const bool windowButton = icon.x >= 1068;
        c.push_back({icon.key,
                     QRect(icon.x, 14, windowButton ? 36 : 30, 28),
                     Look::IconButton,
                     FaceSet::Plain,
                     {},
                     icon.glyph});
    }
    // The template's OK and Cancel would end the program like the close button but without its
    // shutdown; the main window does not show them.
    c.push_back({"CONTROL_OK", {1, 1, 1, 1}, Look::Placed});
    c.push_back({"CONTROL_CANCEL", {1, 1, 1, 1}, Look::Placed});
}

void AddProfileColumn(std::vector<SkinControl>& c) {
    c.push_back(
        {"FUNC_PROFILES", {24, 72, 200, 48}, Look::TextButton, FaceSet::Plain, {}, Glyph::Folder});
    // Keys are numbered from 1, positions from 0: FUNC_PROFILE1 to FUNC_PROFILE3 start at y 132,
    // 176 and 220, with 8 pixels between buttons.
    for (int p = 0; p < 3; ++p) {
        c.push_back({QStringLiteral("FUNC_PROFILE%1").arg(p + 1), QRect(24, 132 + 44 * p, 200, 36),
                     Look::TextButton, FaceSet::Standard});
    }
    c.push_back({"FUNC_DEFAULT", {24, 270, 200, 36}, Look::TextButton, FaceSet::Standard});
}

// Lighting panel: the left half holds the switch, mode, brightness, speed and direction; the
// right half holds whichever colour controls the mode uses (they share places, since no mode
// shows two of these groups at once).
void AddLightingPanel(std::vector<SkinControl>& c) {
    // Adds a control with only a key and a rectangle; the remaining members keep the defaults of
    // SkinControl.
    const auto placed = [&c](const char* key, QRect rect) { c.push_back({key, rect}); };
    constexpr int left = 256;
    constexpr int right = 576;
    constexpr int controlX = 690;
    // Top edges of the five rows, 40 pixels apart. A 36 pixel control still leaves 4 pixels before
    // the next row.
    const int row[] = {86, 126, 166, 206, 246};

    placed("CONTROL_DengStaPic", {left, row[0], 52, 26});
    placed("CONTROL_DengStatic", {left + 60, row[0], 228, 26});
    placed("CONTROL_XGcombox", {left, row[1], 288, 26});
    placed("CONTROL_LightStatic", {left, row[2], 90, 24});
    placed("CONTROL_LightSlider", {left + 94, row[2], 194, 24});
    placed("CONTROL_SpeedStatic", {left, row[3], 90, 24});
    placed("CONTROL_SpeedSlider", {left + 94, row[3], 194, 24});
    // Three sets of direction controls lie on exactly the same rectangles and differ only in the
    // key suffix. The loop variable is a QString so that the literal and the suffix can be joined
    // with +.
    for (const QString suffix : {"", "2", "3"}) {
        c.push_back({"CONTROL_BLFXStatic" + suffix, {left, row[4], 90, 36}});
        c.push_back({"CONTROL_BLFXLStaPic" + suffix, {left + 94, row[4], 36, 36}});
        c.push_back({"CONTROL_BLFXRStaPic" + suffix, {left + 138, row[4], 36, 36}});
    }

    // Puts a label in the right half and its control beside it on the same row and at the same
    // height. The label ends at 576 + 110 = 686, 4 pixels before the control at 690.
    const auto labelled = [&](const char* label, const char* control, int y, int w, int h) {
        placed(label, {right, y, 110, h});
        placed(control, {controlX, y, w, h});
    };
    // Colour and multicolour of most modes, and of modes 6 and 16.
    labelled("CONTROL_HXysStatic", "CONTROL_HXysButton", row[0], 96, 26);
    labelled("CONTROL_HXsjsStatic", "CONTROL_HXsjsStaPic", row[1], 52, 26);
    labelled("CONTROL_FYYSStatic", "CONTROL_FYYSButton", row[0], 96, 26);
    labelled("CONTROL_FYSJSStatic", "CONTROL_FYSJSStaPic", row[1], 52, 26);
    // The four colour choices of mode 17.
    const char* choices[] = {"CONTROL_HONGPIC", "CONTROL_HUANGPIC", "CONTROL_LVPIC",
                             "CONTROL_LANPIC"};
    // The squares start at 576, 620, 664 and 708, leaving 8 pixels between them.
    for (int i = 0; i < 4; ++i) {
        placed(choices[i], {right + i * 44, row[0], 36, 36});
    }
    // User-colour mode.
    placed("CONTROL_umCombo", {right, row[0], 210, 26});
    labelled("CONTROL_USERjsStatic", "CONTROL_USERjsButton", row[1], 96, 26);
    labelled("CONTROL_USERysStatic", "CONTROL_USERysButton", row[2], 96, 26);
    labelled("CONTROL_USERgjStatic", "CONTROL_USERgjStaPic1", row[3], 36, 36);
    // Second picture of the pair, 8 pixels after the first, which ends at 690 + 36 = 726. It has
    // no label of its own, so it bypasses labelled.
    placed("CONTROL_USERgjStaPic2", {controlX + 44, row[3], 36, 36});
    // Controls the panel keeps hidden in every mode.
    labelled("CONTROL_JTysStatic", "CONTROL_JTysButton", row[2], 96, 26);
    // Several of these entries reuse rows 166 and 206, where user-colour controls already sit.
    // They would overlap if shown together with them.
    placed("CONTROL_FYCFStatic", {right, row[3], 110, 26});
    labelled("CONTROL_FYdjcfStatic", "CONTROL_FYdjcfStaPic", row[3], 52, 26);
    labelled("CONTROL_FYggcfStatc", "CONTROL_FYggcfStaPic", row[4], 52, 26);
    labelled("CONTROL_TSysStatic", "CONTROL_TSysButton", row[2], 96, 26);
    labelled("CONTROL_TSsjsStatic", "CONTROL_TSsjsStaPic", row[3], 52, 26);
    labelled("CONTROL_CDysStatic", "CONTROL_CDysButton", row[2], 96, 26);
    labelled("CONTROL_CDsjsStatic", "CONTROL_CDsjsStaPic", row[3], 52, 26);
}

// The column spans x 920 to 1216. Its full-width rows add up to that width: four rate buttons of
// 68 with gaps of 8, or two buttons of 144 with one gap, both make 296.
void AddRightColumn(std::vector<SkinControl>& c) {
    c.push_back({"CONTROL_UsbStatic", {920, 72, 296, 22}});
    const char* rates[] = {"1000 Hz", "500 Hz", "250 Hz", "125 Hz"};
    // The caption order fixes the meaning of the keys: FUNC_REPORT1 is 1000 Hz and FUNC_REPORT4 is
    // 125 Hz.
    for (int i = 0; i < 4; ++i) {
        c.push_back({QStringLiteral("FUNC_REPORT%1").arg(i + 1), QRect(920 + 76 * i, 96, 68, 32),
                     Look::LabelButton, FaceSet::Standard, rates[i]});
    }
    c.push_back({"CONTROL_RGBStatic", {920, 142, 40, 24}});
    const char* channels[] = {"COLOR_R", "COLOR_G", "COLOR_B"};
    for (int i = 0; i < 3; ++i) {
        c.push_back({channels[i], QRect(964 + 58 * i, 142, 52, 24)});
    }
    for (int i = 0; i < 8; ++i) {
        c.push_back(
            {QStringLiteral("CONTROL_Color%1").arg(i + 1), QRect(920 + 30 * i, 176, 24, 24)});
    }
    c.push_back({"FUNC_SWITCH", {920, 210, 144, 36}, Look::TextButton, FaceSet::Standard});
    c.push_back({"FUNC_MACRO", {1072, 210, 144, 36}, Look::TextButton, FaceSet::Plain});
    c.push_back({"CONTROL2_APPLY", {920, 258, 250, 44}, Look::TextButton, FaceSet::Apply});
    // Starts 10 pixels after the apply button and shares its vertical centre: 264 + 16 and 258 +
    // 22 are both 280.
    c.push_back({"CONTROL_JDTStatic", {1180, 264, 32, 32}});
}

}  // namespace

// Shortens a full key name to what fits a cap, in two steps. "Right Shift" becomes "Shift" and
// "Num 7" becomes "7"; names that match neither form come back unchanged. Different keys can end
// up with the same legend, so a legend cannot identify a key.
QString KeyLegend(const QString& englishName) {
    QString legend = englishName;
    if (legend.startsWith("Right ")) {
        // Six is the length of "Right " with its trailing space.
        legend = legend.mid(6);
    }
    // The anchors allow just one character or "Enter" after "Num ", so "Num Lock" keeps its full
    // name. Being static, the pattern is compiled once, on the first call.
    static const QRegularExpression padKey("^Num (.|Enter)$");
    const QRegularExpressionMatch match = padKey.match(legend);
    if (match.hasMatch()) {
        legend = match.captured(1);
    }
    return legend;
}

// Searches in list order for an exact, case-sensitive key and returns the first match, or null if
// there is none. The pointer refers into the window's own vector, so it is valid only while that
// window exists and its controls are not added to or removed.
const SkinControl* FindControl(const SkinWindow& window, const QString& key) {
    for (const SkinControl& control : window.controls) {
        if (control.key == key) {
            return &control;
        }
    }
    return nullptr;
}

QRect LightingPanelCard() {
    return kLightingCard;
}
QRect KeyboardCase() {
    return kKeyboardCase;
}

// The helpers append to the same vector, so their order here is the order of the controls in the
// list.
SkinWindow MainWindow() {
    SkinWindow window{"Main.ini", "main_normal.jpg", "main_mask.bmp", {kMainWidth, kMainHeight}};
    AddHeader(window.controls);
    AddProfileColumn(window.controls);
    AddLightingPanel(window.controls);
    AddRightColumn(window.controls);
    AddKeyboard(window.controls);
    return window;
}

// The down frames have the same rectangles as LEFT_ARROW and RIGHT_ARROW in AddHeader. The up
// frames start at y 44, 4 pixels below the end of the down frames at 40, so the two do not
// overlap.
std::vector<ArrowSource> ArrowSources() {
    // Down frames where the arrows sit, up frames on the header just below them.
    return {{"DOWN_ARROW_LEFT1", {570, 16, 18, 24}, false},
            {"UP_ARROW_LEFT1", {570, 44, 18, 24}, true},
            {"DOWN_ARROW_RIGHT1", {652, 16, 18, 24}, false},
            {"UP_ARROW_RIGHT1", {652, 44, 18, 24}, true}};
}

// The controls of all four pages are in one list, in window coordinates rather than relative to
// the page panel. Pages reuse the same area, so their rectangles overlap.
SkinWindow CompositeWindow() {
    SkinWindow window{"Composite.ini", "key_normal.jpg", "key_mask.bmp", {520, 470}};
    auto& c = window.controls;
    c.push_back({"CONTROL_TITLE",
                 {20, 12, 240, 30},
                 Look::TitlePicture,
                 FaceSet::MacroOnly,
                 "Key Assignment"});
    const char* pages[] = {"CONTROL_KEY", "CONTROL_MACRO", "CONTROL_MEDIA", "CONTROL_FUNCTION"};
    // The tabs start at x 16, 140, 264 and 388; the last ends at 504, flush with the page panel.
    // Index 1, the macro tab, takes a different face set from the other three.
    for (int i = 0; i < 4; ++i) {
        c.push_back({pages[i], QRect(16 + 124 * i, 52, 116, 34), Look::TextButton,
                     i == 1 ? FaceSet::KeySet : FaceSet::MacroOnly});
    }
    c.push_back({"CONTROL_MASK", {16, 94, 488, 316}, Look::PagePanel, FaceSet::KeySet});
    c.push_back({"CONTROL_CLEAR",
                 {16, 422, 40, 34},
                 Look::IconButton,
                 FaceSet::MacroOnly,
                 {},
                 Glyph::Eraser});
    c.push_back(
        {"CONTROL_OSK", {62, 422, 40, 34}, Look::IconButton, FaceSet::KeySet, {}, Glyph::Keyboard});
    c.push_back({"CONTROL_OK", {288, 422, 104, 34}, Look::TextButton, FaceSet::KeySet});
    c.push_back({"CONTROL_CANCEL", {400, 422, 104, 34}, Look::TextButton, FaceSet::KeySet});

    const auto placed = [&c](const char* key, QRect rect) { c.push_back({key, rect}); };
    // Inside the page panel: the heading, then the page's own controls.
    placed("KEY_SETTING", {32, 104, 456, 24});
    // Single-key page.
    placed("TISHI_SINGLE_STATIC", {32, 140, 456, 22});
    placed("FUNC_KEY_INPUT", {32, 170, 300, 44});
    placed("FUNC_KEY_RADIO_KB", {32, 232, 20, 20});
    placed("FUNC_KEY_RADIO_KB_STATIC", {58, 230, 200, 24});
    placed("FUNC_KEY_RADIO_MOU", {32, 268, 20, 20});
    placed("FUNC_KEY_RADIO_MOU_STATIC", {58, 266, 200, 24});
    // Multimedia and function pages.
    placed("MEDIA_SETTING_TISHI", {32, 140, 456, 22});
    // Same place as FUNC_FUNCTION_SELECT below, and the hint lines above both selectors also
    // coincide.
    placed("FUNC_MEDIA_SELECT", {32, 170, 300, 28});
    placed("FUNCTION_KEY_SETTING_TISHI", {32, 140, 456, 22});
    placed("FUNC_FUNCTION_SELECT", {32, 170, 300, 28});
    // Macro page: name row, action list with its buttons beside it, cycles and delay below.
    placed("MARCO_NAME_SETTING", {32, 136, 96, 26});
    placed("FUNC_MACRO_LIST", {132, 136, 276, 26});
    // Add and delete carry glyphs; the action buttons get their captions from the window.
    const auto macroButton = [&c](const char* key, QRect rect, Glyph glyph) {
        // The glyph decides the look: Glyph::None gives a text button, any other glyph an icon
        // button. The face set is the same for both.
        c.push_back({key,
                     rect,
                     glyph == Glyph::None ? Look::TextButton : Look::IconButton,
                     FaceSet::MacroSet,
                     {},
                     glyph});
    };
    macroButton("FUNC_MACRO_ADD", {416, 134, 32, 30}, Glyph::Plus);
    macroButton("FUNC_MACRO_DELETE", {456, 134, 32, 30}, Glyph::Minus);
    placed("FUNC_MACRO_LIST2", {32, 174, 320, 186});
    const char* actions[] = {"FUNC_MACRO_RECORD",     "FUNC_MACRO_DELETE2", "FUNC_MACRO_CLEAR",
                             "FUNC_MACRO_UP_TOP",     "FUNC_MACRO_UP",      "FUNC_MACRO_DOWN",
                             "FUNC_MACRO_DOWN_BOTTOM"};
    // Seven buttons of 24 pixels at a step of 27 fill the list's height: the last starts at 174 +
    // 162 = 336 and ends at 360, where the action list ends too.
    for (int i = 0; i < 7; ++i) {
        macroButton(actions[i], QRect(364, 174 + 27 * i, 124, 24), Glyph::None);
    }
    placed("FUNC_MACRO_CYCLES_PROMPT", {32, 370, 90, 26});
    placed("FUNC_MACRO_CYCLES", {126, 370, 60, 26});
    // The 20 pixel box starts 3 pixels lower than its 26 pixel text, so both are centred on y 383.
    placed("FUNC_MACRO_RECORD_DELAY", {210, 373, 20, 20});
    placed("FUNC_MACRO_RECORD_DELAY2", {236, 370, 252, 26});
    return window;
}

// Buttons sit on a 112 pixel step, 104 wide with gaps of 8. The upper row ends at 460, the list's
// right edge, and OK and Cancel stand under Delete and Apply.
SkinWindow ProfileWindow() {
    SkinWindow window{
        "Profile.ini", "Profile_normal.jpg", "Profile_mask.bmp", {480, 300}, "Profiles"};
    auto& c = window.controls;
    c.push_back({"PROGRAM_LIST", {20, 56, 440, 144}});
    const struct {
        const char* key;
        QRect rect;
        const char* text;
    } buttons[] = {
        {"FUNC_ADD", {20, 210, 104, 32}, "Add"},
        {"FUNC_LOAD", {132, 210, 104, 32}, "Load"},
        {"FUNC_DELETE", {244, 210, 104, 32}, "Delete"},
        {"CONTROL2_APPLY", {356, 210, 104, 32}, "Apply"},
        {"CONTROL_OK", {244, 254, 104, 32}, "OK"},
        {"CONTROL_CANCEL", {356, 254, 104, 32}, "Cancel"},
    };
    // Captions are given here as text, and all the buttons share one look and face set, so a new
    // button needs only a table row.
    for (const auto& b : buttons) {
        c.push_back({b.key, b.rect, Look::LabelButton, FaceSet::Dialog, b.text});
    }
    return window;
}

// The text line and the selector end at x 352, 8 pixels before the Browse button. Browse and
// Cancel both end at 460, leaving the same 20 pixel margin as on the left.
SkinWindow UpdateWindow() {
    SkinWindow window{
        "UpdateDlg.ini", "update_normal.jpg", "update_mask.bmp", {480, 210}, "Firmware Update"};
    auto& c = window.controls;
    c.push_back({"CONTROL_UPStatic", {20, 64, 332, 30}});
    c.push_back({"CONTROL_UPCombox", {20, 104, 332, 26}});
    const struct {
        const char* key;
        QRect rect;
        const char* text;
    } buttons[] = {
        {"CONTROL_OPENButton", {360, 62, 100, 34}, "Browse"},
        {"CONTROL_BACKUPButton", {20, 160, 120, 34}, "Backup"},
        {"CONTROL_UPButton", {232, 160, 110, 34}, "Update"},
        {"CONTROL_CUPButton", {350, 160, 110, 34}, "Cancel"},
    };
    for (const auto& b : buttons) {
        c.push_back({b.key, b.rect, Look::LabelButton, FaceSet::Dialog, b.text});
    }
    return window;
}

}  // namespace rx::skingen
