/*
 * Keeps the lighting records, per-key colours and base flags of the profiles in step with the
 * keyboard, and the user colour sets in step with their files. LoadLighting comes first: it sets
 * the profile that the user set methods work on and fills the records. Record and single-key
 * writes go to the keyboard first and reach memory only on success. Tool changes are saved to the
 * file before memory follows, while loading a set or changing the base colour updates the colour
 * table first and then sends it whole.
 */
#include "model/LightingModel.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "model/LightingSettings.h"
#include "model/LightingSwitch.h"

namespace rx::model {

namespace {

constexpr std::size_t kColourBytes = 3;
constexpr std::size_t kChunkBytes = kKeyColourChunkEntries * kColourBytes;
constexpr int kChunkCount = kLedCount / kKeyColourChunkEntries;
// The division above must leave no remainder, or the last LEDs would never be sent.
static_assert(kChunkCount * kKeyColourChunkEntries == kLedCount);

bool IsProfile(int profile) {
    return profile >= 0 && profile < device::kProfileCount;
}

// The first result that is not success, in the order the exchanges ran.
int FirstFailure(std::initializer_list<int> results) {
    // The order of the list decides: success, 0, success gives 0, and with two failures the
    // earlier one wins.
    for (int result : results) {
        if (result != device::kResultOk) {
            return result;
        }
    }
    return device::kResultOk;
}

// Begin, the data commands of `body`, end: the keyboard applies the writes as a unit. Begin and
// end are sent whatever the data commands return.
template <typename Body>
int WriteSequence(device::CommandExchange& exchange, Body&& body) {
    const int begin = device::BeginConfigWrite(exchange);
    // Three separate statements fix the order of the exchanges; the results are compared only
    // after the end has been sent.
    const int data = std::forward<Body>(body)();
    const int end = device::EndConfigWrite(exchange);
    return FirstFailure({begin, data, end});
}

}  // namespace

LightingModel::LightingModel(device::CommandExchange& exchange, LightingFiles files)
    : exchange_(&exchange), files_(std::move(files)) {}

int LightingModel::LoadLighting(int profile, UserSets userSets) {
    if (!IsProfile(profile)) {
        return device::kResultBadProfile;
    }
    // Cleared before the read, so that a failed read leaves no modes on offer from an earlier
    // keyboard. The records and the profile stay as they were in that case.
    std::fill_n(settings_.begin() + kSettingsModesOffset, kSettingsModeCount, 0);
    modes_ = LightingModeList();
    std::array<std::uint8_t, device::kSettingsBlockSize> block{};
    if (device::ReadSettingsBlock(*exchange_, block) != device::kResultOk) {
        return -1;
    }
    settings_ = block;
    modes_ = LightingModeList::FromSettingsBlock(settings_);
    // Must be set before the user set is loaded, because CurrentUserFile picks the file's profile
    // from it.
    profile_ = profile;

    const int begin = device::BeginConfigWrite(*exchange_);
    int userSet = device::kResultOk;
    // Loading the user set also sends its colours to the keyboard, so it is skipped for a keyboard
    // that does not offer the user-colour mode.
    if (userSets == UserSets::kLoad && modes_.OffersUserColourMode()) {
        ReadUserSetNames();
        userSet = LoadUserSet();
    }
    int records = device::kResultOk;
    for (int p = 0; p < device::kProfileCount; ++p) {
        std::array<std::uint8_t, device::kMaxDataLength> data{};
        const int read =
            device::ReadLightingData(*exchange_, device::kMaxDataLength,
                                     static_cast<std::uint16_t>(p * kLightingRecordStride), data);
        // A failed read keeps that profile's old record and does not stop the others; the first
        // failure is remembered.
        if (read == device::kResultOk) {
            std::copy_n(data.begin(), kLightingRecordSize, records_[p].begin());
        } else if (records == device::kResultOk) {
            records = read;
        }
    }
    const int end = device::EndConfigWrite(*exchange_);

    // Runs even after a failed read, and then decodes whatever record the model already held.
    DecodeLightingRecord(records_[profile], state_);
    // The edit mode comes from the settings file, not from the keyboard's record.
    state_.lightingEditMode = ReadLightingSwitch(files_.settingsFile);
    return FirstFailure({begin, userSet, records, end});
}

const LightingRecord& LightingModel::Record(int profile) const {
    // An out-of-range profile is clamped rather than refused: -1 gives profile 0 and 7 gives
    // profile 2.
    return records_[static_cast<std::size_t>(std::clamp(profile, 0, device::kProfileCount - 1))];
}

int LightingModel::WriteLightingField(int profile, std::size_t offset,
                                      std::span<const std::uint8_t> bytes) {
    const LightingFieldWrite write{offset, bytes};
    return WriteLightingFields(profile, std::span(&write, 1));
}

// All fields are checked before the first exchange, so a bad one sends nothing. They then travel
// in one sequence, and a failed field does not hold back those after it.
int LightingModel::WriteLightingFields(int profile, std::span<const LightingFieldWrite> writes) {
    if (!IsProfile(profile)) {
        return device::kResultBadProfile;
    }
    for (const LightingFieldWrite& write : writes) {
        // The offset is tested before the subtraction, which could otherwise wrap around. At the
        // last byte of the record exactly one byte still fits.
        if (write.bytes.empty() || write.offset >= kLightingRecordSize ||
            write.bytes.size() > kLightingRecordSize - write.offset) {
            return device::kResultBadArgument;
        }
    }
    const int result = WriteSequence(*exchange_, [&] {
        int first = device::kResultOk;
        for (const LightingFieldWrite& write : writes) {
            const auto address =
                static_cast<std::uint16_t>(profile * kLightingRecordStride + write.offset);
            const int sent = device::WriteLightingData(*exchange_, address, write.bytes);
            first = FirstFailure({first, sent});
        }
        return first;
    });
    // The record takes the new bytes only when the whole sequence succeeded. state_ is not decoded
    // again here.
    if (result == device::kResultOk) {
        for (const LightingFieldWrite& write : writes) {
            std::copy(write.bytes.begin(), write.bytes.end(),
                      records_[profile].begin() + static_cast<std::ptrdiff_t>(write.offset));
        }
    }
    return result;
}

// Clears the multicolour flag in the same sequence as the colour, so that the keyboard applies
// both together.
int LightingModel::WriteColour(int profile, Colour colour) {
    const std::array<std::uint8_t, 1> singleColour{0};
    const std::array<std::uint8_t, 3> rgb = ColourBytes(colour);
    const std::array<LightingFieldWrite, 2> writes{
        LightingFieldWrite{kMulticolourOffset, singleColour},
        LightingFieldWrite{kColourOffset, rgb}};
    return WriteLightingFields(profile, writes);
}

int LightingModel::WriteDefaultLighting(int profile) {
    const auto record = DefaultLightingRecord();
    // The default record is written as one field starting at the mode byte, so it passes the same
    // bounds check and also updates the stored record.
    return WriteLightingField(profile, kModeOffset, record);
}

// Returns 0 for a profile or LED out of range, which cannot be told from a key that is black.
Colour LightingModel::KeyColour(int profile, int led) const {
    if (!IsProfile(profile) || !HasLed(led)) {
        return 0;
    }
    const auto& table = keyColours_[static_cast<std::size_t>(profile)];
    // Three bytes per LED in the order red, green, blue: LED 70 starts at byte 210.
    const std::size_t at = static_cast<std::size_t>(led) * kColourBytes;
    return RgbColour(table[at], table[at + 1], table[at + 2]);
}

// Changes memory only and checks nothing, so callers must pass a valid profile and an LED from 0
// to 125.
void LightingModel::StoreKeyColour(int profile, int led, Colour colour) {
    const auto rgb = ColourBytes(colour);
    std::copy(rgb.begin(), rgb.end(),
              keyColours_[static_cast<std::size_t>(profile)].begin() +
                  static_cast<std::ptrdiff_t>(static_cast<std::size_t>(led) * kColourBytes));
}

// Sends the table as it stands in memory, chunk by chunk. Unlike the record fields, it stops at
// the first chunk that fails, though the end of the sequence is still sent.
int LightingModel::WriteKeyColours(int profile) {
    if (!IsProfile(profile)) {
        return device::kResultBadProfile;
    }
    const KeyColourTable& table = keyColours_[static_cast<std::size_t>(profile)];
    return WriteSequence(*exchange_, [&] {
        for (int chunk = 0; chunk < kChunkCount; ++chunk) {
            const auto bytes = std::span(table).subspan(
                static_cast<std::size_t>(chunk) * kChunkBytes, kChunkBytes);
            const int sent =
                device::WriteKeyColours(*exchange_, profile, chunk * kKeyColourChunkEntries, bytes);
            if (sent != device::kResultOk) {
                return sent;
            }
        }
        return device::kResultOk;
    });
}

int LightingModel::WriteKeyColour(int profile, int led, Colour colour) {
    if (!IsProfile(profile)) {
        return device::kResultBadProfile;
    }
    // Catches the layout's values for keys without a colour, such as 255 and Home's 560, before
    // they are used as an index.
    if (!HasLed(led)) {
        return 0;
    }
    const auto rgb = ColourBytes(colour);
    const int result = WriteSequence(
        *exchange_, [&] { return device::WriteKeyColours(*exchange_, profile, led, rgb); });
    // The table follows the keyboard, so after a failure it still holds the previous colour.
    if (result == device::kResultOk) {
        StoreKeyColour(profile, led, colour);
    }
    return result;
}

bool LightingModel::BaseFlag(int profile, int led) const {
    return IsProfile(profile) && HasLed(led) &&
           baseFlags_[static_cast<std::size_t>(profile)][static_cast<std::size_t>(led)];
}

// Rebuilds the flags from what is in memory, so the records and key colours must be loaded first.
// A key whose colour equals its profile's reference colour exactly is marked; any other key is
// unmarked. Nothing is sent or saved.
void LightingModel::MarkBaseFlagsFromReferenceColours() {
    for (int profile = 0; profile < device::kProfileCount; ++profile) {
        const Colour reference = ColourAt(records_[profile], kReferenceColourOffset);
        for (int led = 0; led < kLedCount; ++led) {
            if (IsKeyLed(led)) {
                baseFlags_[static_cast<std::size_t>(profile)][static_cast<std::size_t>(led)] =
                    KeyColour(profile, led) == reference;
            }
        }
    }
}

// Built anew for each use, so it follows the profile of the latest successful settings read in
// LoadLighting.
UserColourFile LightingModel::CurrentUserFile() const {
    return UserColourFile(files_.userColourPrefix, profile_);
}

void LightingModel::ReadUserSetNames() {
    const UserColourFile file = CurrentUserFile();
    for (int set = 0; set < kUserSetCount; ++set) {
        setNames_[static_cast<std::size_t>(set)] = file.UserSetName(set);
    }
}

// Makes the file's current set the model's: tools, key colours and base flags are replaced in
// memory, then the whole table is sent. Memory keeps the new set even when sending fails, and the
// result is that of the sending.
int LightingModel::LoadUserSet() {
    const UserColourFile file = CurrentUserFile();
    currentSet_ = file.CurrentUserSet();
    const UserSet set = file.ReadUserSet(currentSet_);
    tools_ = set.tools;
    for (int led = 0; led < kLedCount; ++led) {
        // LEDs that belong to no key keep what they hold.
        if (IsKeyLed(led)) {
            const UserKeyColour& entry = set.keys[static_cast<std::size_t>(led)];
            StoreKeyColour(profile_, led, entry.colour);
            baseFlags_[static_cast<std::size_t>(profile_)][static_cast<std::size_t>(led)] =
                entry.baseFlag;
        }
    }
    return WriteKeyColours(profile_);
}

int LightingModel::SelectUserSet(int set) {
    UserColourFile file = CurrentUserFile();
    // Saved before loading, because LoadUserSet takes the set number from the file and not from a
    // parameter.
    if (file.SetCurrentUserSet(set) != 1) {
        return 0;
    }
    return LoadUserSet();
}

int LightingModel::RenameUserSet(int set, std::u16string_view name) {
    UserColourFile file = CurrentUserFile();
    if (file.SetUserSetName(set, name) != 1) {
        return 0;
    }
    // Read back from the file rather than copied from `name`, so the cached name is the one the
    // file gives. The index is used only after the file has accepted it.
    setNames_[static_cast<std::size_t>(set)] = file.UserSetName(set);
    return 1;
}

int LightingModel::SetTool(int tool) {
    UserSetTools tools = tools_;
    // Every value other than kToolBaseColour is taken as the second-colour tool, so no unknown
    // tool number is saved.
    tools.tool = tool == kToolBaseColour ? kToolBaseColour : kToolSecondColour;
    if (CurrentUserFile().SaveUserSetTools(currentSet_, tools) != 1) {
        return 0;
    }
    tools_ = tools;
    return 1;
}

int LightingModel::SetSecondColour(Colour colour) {
    // Changed in a copy that replaces tools_ only once it is saved, so a failed save leaves the
    // model matching the old settings.
    UserSetTools tools = tools_;
    tools.secondColour = colour;
    if (CurrentUserFile().SaveUserSetTools(currentSet_, tools) != 1) {
        return 0;
    }
    tools_ = tools;
    return 1;
}

// Recolours the keys that follow the base colour. With a base of red changed to green, a flagged
// key turns green, while an unflagged key that happens to be red stays red.
int LightingModel::SetBaseColour(Colour colour) {
    // An unchanged colour counts as success without touching the file or the keyboard.
    if (colour == tools_.baseColour) {
        return 1;
    }
    UserSetTools tools = tools_;
    tools.baseColour = colour;
    // Collected before anything changes, as the same list serves the file and then the table in
    // memory.
    std::vector<UserLedEntry> followers;
    for (int led = 0; led < kLedCount; ++led) {
        if (IsKeyLed(led) && BaseFlag(profile_, led)) {
            followers.push_back({led, {colour, true}});
        }
    }
    // Tools and every following key in one write of the file.
    if (CurrentUserFile().SaveUserSetEntries(currentSet_, tools, followers) != 1) {
        return 0;
    }
    tools_ = tools;
    // The base flags need no update here, since each follower already had its flag set.
    for (const UserLedEntry& follower : followers) {
        StoreKeyColour(profile_, follower.led, colour);
    }
    return WriteKeyColours(profile_);
}

// Gives one key the colour of the current tool. The order is keyboard, memory, file: a key the
// keyboard refuses is not saved, while a failed save leaves the new colour on the keyboard and in
// memory.
int LightingModel::PaintKey(int led) {
    if (!HasLed(led)) {
        return 0;
    }
    const bool base = tools_.tool == kToolBaseColour;
    const Colour colour = base ? tools_.baseColour : tools_.secondColour;
    const int written = WriteKeyColour(profile_, led, colour);
    if (written != device::kResultOk) {
        return written;
    }
    // WriteKeyColour has already stored the colour, so only the flag is left. Painting with the
    // second colour clears it, and later base colour changes then pass the key by.
    baseFlags_[static_cast<std::size_t>(profile_)][static_cast<std::size_t>(led)] = base;
    return CurrentUserFile().SaveKeyColour(currentSet_, led, colour, base);
}

int LightingModel::SetLightingSwitch(bool on) {
    // The namespace is needed: without it the name would find this member function and not the one
    // that writes the settings file.
    const int result = model::SetLightingSwitch(files_.settingsFile, on);
    if (result == 1) {
        state_.lightingEditMode = on;
    }
    return result;
}

}  // namespace rx::model
