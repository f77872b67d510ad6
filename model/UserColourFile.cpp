/*
 * Stores per-key colours for numbered user sets in an INI file, one section per set, plus sections
 * for set names and the current set. UserColourFile holds only the path, so each call reads or
 * writes the file afresh and nothing is cached between calls. Set and LED numbers are checked
 * before any file access. Colours pass through the Format functions on the way out and the
 * tolerant Parse functions on the way in, where a bad field falls back alone instead of spoiling
 * its whole line.
 */
#include "model/UserColourFile.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/RegularFile.h"
#include "platform/TextCodec.h"

namespace rx::model {

namespace {

constexpr std::u16string_view kDefaultSetName = u"0";
constexpr std::u16string_view kDefaultTool = u"0";
constexpr std::u16string_view kDefaultColourText = u"0,0,0";
constexpr std::u16string_view kDefaultKeyColourText = u"255,0,0,1";
constexpr int kChannelMax = 255;
// The shipped default is copied whole or not at all, up to the size an INI file may have.
constexpr std::size_t kLargestUserColourFile = platform::kLargestIniFile;

bool IsSet(int set) {
    return set >= 0 && set < kUserSetCount;
}

std::u16string Decimal(int value) {
    return platform::FromUtf8(std::to_string(value));
}

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t';
}

// A leading decimal number of `field` (spaces, optional sign, digits), saturated to 0..255;
// nullopt when the field holds no digits there.
std::optional<int> LeadingChannel(std::u16string_view field) {
    std::size_t i = 0;
    while (i < field.size() && IsSpace(field[i])) {
        ++i;
    }
    bool negative = false;
    if (i < field.size() && (field[i] == u'-' || field[i] == u'+')) {
        negative = field[i] == u'-';
        ++i;
    }
    const std::size_t digitsStart = i;
    int value = 0;
    for (; i < field.size() && field[i] >= u'0' && field[i] <= u'9'; ++i) {
        // Capping at 256 on each step keeps a long run of digits from overflowing: "9999" goes 9,
        // 99, 256, 256 and comes back as 255.
        value = std::min(value * 10 + (field[i] - u'0'), kChannelMax + 1);
    }
    if (i == digitsStart) {
        return std::nullopt;
    }
    // Any negative number becomes 0. Text after the digits is ignored, so "12abc" reads as 12.
    return negative ? 0 : std::min(value, kChannelMax);
}

// Up to `count` comma-separated fields of `text`, each read with LeadingChannel.
template <std::size_t count>
std::array<std::optional<int>, count> Channels(std::u16string_view text) {
    // Every field starts out as nullopt and stays so when the text ends early. "10,,30" gives 10,
    // nullopt and 30; fields beyond `count` are ignored.
    std::array<std::optional<int>, count> channels;
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t comma = text.find(u',');
        channels[n] = LeadingChannel(text.substr(0, comma));
        if (comma == std::u16string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    return channels;
}

Colour ColourOf(const std::optional<int>& red, const std::optional<int>& green,
                const std::optional<int>& blue, Colour fallback) {
    // Each channel falls back separately, so one unreadable number does not discard the other two.
    return RgbColour(static_cast<std::uint8_t>(red.value_or(RedOf(fallback))),
                     static_cast<std::uint8_t>(green.value_or(GreenOf(fallback))),
                     static_cast<std::uint8_t>(blue.value_or(BlueOf(fallback))));
}

int ParseTool(std::u16string_view text) {
    const std::optional<int> tool = LeadingChannel(text);
    // An empty optional equals no number, so text without digits selects the second colour, as
    // does any number other than kToolBaseColour.
    return tool == kToolBaseColour ? kToolBaseColour : kToolSecondColour;
}

// ReadUserSet takes values straight from the loaded document, so the limit on their length is
// applied here: at most kIniValueCapacity - 1 characters are kept.
std::u16string CutToCapacity(std::u16string value) {
    if (value.size() >= platform::kIniValueCapacity) {
        value.resize(platform::kIniValueCapacity - 1);
    }
    return value;
}

}  // namespace

std::filesystem::path UserColourFilePath(const std::filesystem::path& prefix, int number) {
    std::filesystem::path file = prefix;
    // Appends to the last path component without a separator: prefix "data/colours" and number 2
    // give "data/colours2.userd".
    file += std::to_string(number) + ".userd";
    return file;
}

std::u16string UserSetSection(int set) {
    return u"Mode" + Decimal(set);
}

std::u16string LedKey(int led) {
    return Decimal(led);
}

std::u16string FormatColour(Colour colour) {
    return Decimal(RedOf(colour)) + u"," + Decimal(GreenOf(colour)) + u"," +
           Decimal(BlueOf(colour));
}

std::u16string FormatKeyColour(UserKeyColour entry) {
    return FormatColour(entry.colour) + (entry.baseFlag ? u",1" : u",0");
}

Colour ParseColour(std::u16string_view text, Colour fallback) {
    const auto channels = Channels<3>(text);
    return ColourOf(channels[0], channels[1], channels[2], fallback);
}

UserKeyColour ParseKeyColour(std::u16string_view text) {
    const UserKeyColour fallback;
    const auto fields = Channels<4>(text);
    UserKeyColour entry;
    entry.colour = ColourOf(fields[0], fields[1], fields[2], fallback.colour);
    // Only 0 and 1 decide the flag; a missing field or another number takes the default. Since
    // LeadingChannel turns negatives into 0, "-3" clears the flag.
    entry.baseFlag = fields[3] == 0 ? false : fields[3] == 1 ? true : fallback.baseFlag;
    return entry;
}

UserColourFile::UserColourFile(std::filesystem::path file) : file_(std::move(file)) {}

UserColourFile::UserColourFile(const std::filesystem::path& prefix, int number)
    : file_(UserColourFilePath(prefix, number)) {}

std::u16string UserColourFile::UserSetName(int set) const {
    if (!IsSet(set)) {
        return {};
    }
    return platform::IniReadString(file_, kSetNameSection, Decimal(set), kDefaultSetName);
}

int UserColourFile::SetUserSetName(int set, std::u16string_view name) {
    if (!IsSet(set)) {
        return 0;
    }
    std::u16string oneLine(name);
    // A line break inside the name would end its INI line and leave the rest to be read as a
    // separate line. Each one becomes a space, so a CR LF pair gives two.
    for (char16_t& c : oneLine) {
        if (c == u'\r' || c == u'\n') {
            c = u' ';
        }
    }
    return platform::IniWriteString(file_, kSetNameSection, Decimal(set), oneLine);
}

int UserColourFile::CurrentUserSet() const {
    const std::u16string text =
        platform::IniReadString(file_, kCurrentSetSection, kCurrentSetKey, u"0");
    const std::optional<int> set = LeadingChannel(text);
    // The number is tested before use because a hand-edited file may name a set that does not
    // exist; set 0 then stands in.
    return set && IsSet(*set) ? *set : 0;
}

int UserColourFile::SetCurrentUserSet(int set) {
    if (!IsSet(set)) {
        return 0;
    }
    return platform::IniWriteString(file_, kCurrentSetSection, kCurrentSetKey, Decimal(set));
}

UserSetTools UserColourFile::ReadUserSetTools(int set) const {
    // Parses the whole set, keys included, to return its tools; a caller that needs both should
    // call ReadUserSet once.
    return ReadUserSet(set).tools;
}

int UserColourFile::SaveUserSetTools(int set, const UserSetTools& tools) {
    // With no entries, the list to write holds just the tool and its two colours.
    return SaveUserSetEntries(set, tools, {});
}

int UserColourFile::SaveUserSetEntries(int set, const UserSetTools& tools,
                                       std::span<const UserLedEntry> entries) {
    // Every LED number is checked before anything is written, so one bad entry refuses the whole
    // save and leaves the file as it was. An empty list passes.
    if (!IsSet(set) || !std::all_of(entries.begin(), entries.end(),
                                    [](const UserLedEntry& e) { return HasLed(e.led); })) {
        return 0;
    }
    platform::IniKeyValues values = {
        {std::u16string(kToolKey), Decimal(tools.tool == kToolBaseColour ? 1 : 0)},
        {std::u16string(kBaseColourKey), FormatColour(tools.baseColour)},
        {std::u16string(kSecondColourKey), FormatColour(tools.secondColour)}};
    values.reserve(values.size() + entries.size());
    for (const UserLedEntry& e : entries) {
        values.emplace_back(LedKey(e.led), FormatKeyColour(e.entry));
    }
    // All values go out in one call for the set's section instead of one file write per key.
    return platform::IniWriteStrings(file_, UserSetSection(set), values);
}

UserKeyColour UserColourFile::KeyColour(int set, int led) const {
    if (!IsSet(set) || !HasLed(led)) {
        return {};
    }
    // A missing key reads as the default text "255,0,0,1", which is red with the base flag set;
    // ReadUserSet uses the same default, so both give the same colour.
    return ParseKeyColour(
        platform::IniReadString(file_, UserSetSection(set), LedKey(led), kDefaultKeyColourText));
}

int UserColourFile::SaveKeyColour(int set, int led, Colour colour, bool baseFlag) {
    if (!IsSet(set) || !HasLed(led)) {
        return 0;
    }
    return platform::IniWriteString(file_, UserSetSection(set), LedKey(led),
                                    FormatKeyColour({colour, baseFlag}));
}

UserSet UserColourFile::ReadUserSet(int set) const {
    UserSet result;
    if (!IsSet(set)) {
        return result;
    }
    // The file is loaded once and every key is looked up in that copy. This avoids opening it for
    // each LED and keeps the whole set from one state of the file.
    const platform::IniDocument document = platform::IniDocument::Load(file_);
    const std::u16string section = UserSetSection(set);
    const auto value = [&](std::u16string_view key, std::u16string_view fallback) {
        return CutToCapacity(document.Value(section, key).value_or(std::u16string(fallback)));
    };
    result.tools.tool = ParseTool(value(kToolKey, kDefaultTool));
    result.tools.baseColour = ParseColour(value(kBaseColourKey, kDefaultColourText), 0);
    result.tools.secondColour = ParseColour(value(kSecondColourKey, kDefaultColourText), 0);
    for (int led = 0; led < kLedCount; ++led) {
        // Every slot is filled, from the file or from the default text, so callers need not ask
        // whether a key was stored.
        result.keys[static_cast<std::size_t>(led)] =
            ParseKeyColour(value(LedKey(led), kDefaultKeyColourText));
    }
    return result;
}

int CopyDefaultUserColourFile(const std::filesystem::path& defaultPrefix,
                              const std::filesystem::path& userPrefix, int profile) {
    const auto bytes =
        platform::ReadRegularFile(UserColourFilePath(defaultPrefix, kDefaultUserColourFileNumber),
                                  kLargestUserColourFile + 1);
    if (!bytes || bytes->size() > kLargestUserColourFile) {
        return 0;
    }
    return platform::WriteFileAtomically(UserColourFilePath(userPrefix, profile), *bytes);
}

}  // namespace rx::model
