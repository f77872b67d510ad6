// The user colour files: one INI file per profile ("UserDengColor_" + number + ".userd") holding
// ten named per-key colour sets for the user-colour mode, with each set's painting tool, base
// colour and second colour. Missing files and entries read as the defaults below; garbage values
// read as clamped numbers or defaults.
#pragma once

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "model/LedLayout.h"
#include "model/LightingColour.h"

namespace rx::model {

inline constexpr int kUserSetCount = 10;
// The program's own file "Skins/UserDengColor_3.userd" seeds the per-user files 0 to 2.
inline constexpr int kDefaultUserColourFileNumber = 3;

inline constexpr std::u16string_view kCurrentSetSection = u"PRESENTMODE";
inline constexpr std::u16string_view kCurrentSetKey = u"mode";
inline constexpr std::u16string_view kSetNameSection = u"MODENAME";
inline constexpr std::u16string_view kToolKey = u"tool";
inline constexpr std::u16string_view kBaseColourKey = u"jcolor";
inline constexpr std::u16string_view kSecondColourKey = u"color";

inline constexpr int kToolSecondColour = 0;  // paints with the second colour, own colour
inline constexpr int kToolBaseColour = 1;    // paints with the base colour, follows it

struct UserSetTools {
    int tool = kToolSecondColour;
    Colour baseColour = 0;
    Colour secondColour = 0;
};

// One LED's entry: its colour and whether it takes (and follows) the base colour.
struct UserKeyColour {
    Colour colour = RgbColour(255, 0, 0);
    bool baseFlag = true;
};

// The entry of one LED of a set, for saving many at once.
struct UserLedEntry {
    int led = 0;
    UserKeyColour entry;
};

struct UserSet {
    UserSetTools tools;
    std::array<UserKeyColour, kLedCount> keys;
};

// prefix + number + ".userd", e.g. ".../UserDengColor_" and 2 give ".../UserDengColor_2.userd".
std::filesystem::path UserColourFilePath(const std::filesystem::path& prefix, int number);

// The texts of the file's values, shared with the generator of the shipped file.
std::u16string UserSetSection(int set);               // "Mode" + set
std::u16string LedKey(int led);                       // the decimal LED index
std::u16string FormatColour(Colour colour);           // "red,green,blue"
std::u16string FormatKeyColour(UserKeyColour entry);  // "red,green,blue,flag"
// Each comma-separated field is read as a leading decimal number clamped to 0..255; a field that
// is missing or not a number takes its part of `fallback`.
Colour ParseColour(std::u16string_view text, Colour fallback);
// As ParseColour; the flag field counts only as 0 or 1, anything else takes the default (1).
UserKeyColour ParseKeyColour(std::u16string_view text);

class UserColourFile {
  public:
    explicit UserColourFile(std::filesystem::path file);
    UserColourFile(const std::filesystem::path& prefix, int number);

    const std::filesystem::path& File() const { return file_; }

    // Name of set 0..9 ("0" when missing); empty for a set outside 0..9.
    std::u16string UserSetName(int set) const;
    // Line breaks in `name` become spaces so that the file stays one entry per line.
    [[nodiscard]] int SetUserSetName(int set, std::u16string_view name);
    // The current set 0..9; 0 when missing or out of range.
    int CurrentUserSet() const;
    [[nodiscard]] int SetCurrentUserSet(int set);
    // Tool, base colour and second colour of a set (defaults 0, black, black).
    UserSetTools ReadUserSetTools(int set) const;
    [[nodiscard]] int SaveUserSetTools(int set, const UserSetTools& tools);
    // The set's tools and then each LED's entry, in one write of the file: the file ends as
    // SaveUserSetTools and one SaveKeyColour per entry, in order, would leave it. 0 and the file
    // unchanged for a set outside 0..9, an LED outside 0..125 or a failed write.
    [[nodiscard]] int SaveUserSetEntries(int set, const UserSetTools& tools,
                                         std::span<const UserLedEntry> entries);
    // The entry of one LED of a set; the default (red, base flag) when missing.
    UserKeyColour KeyColour(int set, int led) const;
    // Saves one LED's entry; 0 for a set outside 0..9 or an LED outside 0..125.
    [[nodiscard]] int SaveKeyColour(int set, int led, Colour colour, bool baseFlag);
    // A whole set read in one pass: tools and the entries of every LED 0..125.
    UserSet ReadUserSet(int set) const;

  private:
    std::filesystem::path file_;
};

// Copies the program's default colour file (number 3 under `defaultPrefix`) over the per-user file
// of `profile` under `userPrefix`. 1 on success; the old file stays when the copy fails.
[[nodiscard]] int CopyDefaultUserColourFile(const std::filesystem::path& defaultPrefix,
                                            const std::filesystem::path& userPrefix, int profile);

}  // namespace rx::model
