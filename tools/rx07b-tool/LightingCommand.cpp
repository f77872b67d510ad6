/*
 * Parses a lighting command line, then either prints the modes and decoded records or writes one
 * field of one profile. RunLighting settles the shape of the arguments and builds a model on the
 * given exchange. Show and Set both call LoadLighting before they use the model's modes, records
 * or writes. ParseSet turns a field name and its text into a SetRequest without talking to the
 * keyboard, so a bad value is refused before the first read. Loads and writes count as done only
 * when they return 1.
 */
#include "tools/rx07b-tool/LightingCommand.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "lang/LanguageTables.h"
#include "model/LightingModeChoice.h"
#include "model/LightingModel.h"
#include "model/LightingRecordCheck.h"
#include "platform/TextCodec.h"

namespace rx::tool {

namespace {

// The last two codes divide by shape and content: a set command with the right five words but an
// unacceptable value returns 1, while a wrong number of words or an unknown verb returns 2.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// A plain decimal number within [low, high]: no sign, no spaces, nothing after it.
std::optional<int> NumberIn(std::string_view text, int low, int high) {
    int value = 0;
    // from_chars stops at the first character it cannot use, so the end pointer has to be compared
    // with the end of the text: "12a" parses as 12 but is refused. A number too large for int
    // comes back as an error and not as a wrapped value.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low ||
        value > high) {
        return std::nullopt;
    }
    return value;
}

// "R,G,B" with each part 0 to 255.
std::optional<model::Colour> ColourArgument(std::string_view text) {
    std::array<std::uint8_t, 3> parts{};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::size_t comma = text.find(',');
        const bool last = i + 1 == parts.size();
        // The first two parts must be followed by a comma and the third must not be, so "1,2"
        // fails on its second pass and "1,2,3,4" on its third.
        if (last != (comma == std::string_view::npos)) {
            return std::nullopt;
        }
        // On the last pass comma is npos, and substr then takes the whole remaining text. For
        // "255,128,0" the passes see "255", "128" and "0".
        const auto part = NumberIn(text.substr(0, comma), 0, 255);
        if (!part) {
            return std::nullopt;
        }
        parts[i] = static_cast<std::uint8_t>(*part);
        text = last ? std::string_view() : text.substr(comma + 1);
    }
    return model::RgbColour(parts[0], parts[1], parts[2]);
}

std::string ModeName(int mode, int language) {
    return platform::ToUtf8(skin::LoadModeText(platform::FromUtf8(std::to_string(mode)), language));
}

std::string ColourText(model::Colour colour) {
    return std::to_string(model::RedOf(colour)) + ',' + std::to_string(model::GreenOf(colour)) +
           ',' + std::to_string(model::BlueOf(colour));
}

const char* OnOff(bool on) {
    return on ? "on" : "off";
}

int Show(model::LightingModel& model, std::ostream& out, std::ostream& err) {
    // The load must come before Modes and Record are used below. Its result is printed in the
    // error line, so different failures can be told apart.
    const int loaded = model.LoadLighting(0, model::LightingModel::UserSets::kSkip);
    if (loaded != 1) {
        err << "rx07b-tool: reading the lighting failed (" << loaded << ")\n";
        return kExitFailed;
    }
    const int language = skin::GetLanguageIndex();
    const model::LightingModeList& modes = model.Modes();
    out << "modes offered:\n";
    for (int i = 0; i < modes.Count(); ++i) {
        out << "  " << modes.ModeAt(i) << ' ' << ModeName(modes.ModeAt(i), language) << '\n';
    }
    // The model counts profiles from 0 and people count them from 1, so record 0 is printed as
    // "profile 1".
    for (int profile = 0; profile < device::kProfileCount; ++profile) {
        model::LightingState state;
        model::DecodeLightingRecord(model.Record(profile), state);
        out << "profile " << profile + 1 << ":\n"
            << "  mode " << state.mode << ' ' << ModeName(state.mode, language) << '\n'
            << "  brightness " << state.brightness << '\n'
            << "  speed " << state.speed << '\n'
            << "  direction " << state.direction << '\n'
            << "  multicolour " << OnOff(state.multicolour) << '\n'
            << "  colour " << ColourText(state.colour) << '\n'
            << "  choice " << state.colourChoice
            << '\n'
            // The byte as the keyboard holds it: the program reads anything above 3 as 3.
            << "  rate " << int{model.Record(profile)[model::kReportRateOffset]} << '\n'
            << "  second colour " << ColourText(state.secondColour) << " multicolour "
            << OnOff(state.secondMulticolour) << '\n'
            << "  third colour " << ColourText(state.thirdColour) << " multicolour "
            << OnOff(state.thirdMulticolour) << '\n';
    }
    return kExitOk;
}

// The write a set command asks for, once its value is checked; `reason` tells why not.
struct SetRequest {
    // A request that ParseSet accepts has exactly one of offset, colour and mode filled, and Set
    // picks its write by which one it finds. The value byte has a meaning only together with
    // offset.
    std::optional<std::size_t> offset;  // a one-byte field write
    std::uint8_t value = 0;
    std::optional<model::Colour> colour;
    std::optional<int> mode;
};

std::optional<SetRequest> ParseSet(std::string_view field, std::string_view text,
                                   std::string& reason) {
    SetRequest request;
    // The fields of the range table are tried first and return from inside the loop, so a name in
    // that table would hide a branch of the same name below. Each refusal sets reason before it
    // returns an empty optional.
    for (const model::LightingByteRange& byteField : model::kLightingByteRanges) {
        if (field == byteField.name) {
            // Both bounds are inclusive. They must lie within 0 to 255, because the accepted
            // number is narrowed to one byte below.
            const auto value = NumberIn(text, byteField.low, byteField.high);
            if (!value) {
                reason = std::string(field) + " must be " + std::to_string(byteField.low) + " to " +
                         std::to_string(byteField.high);
                return std::nullopt;
            }
            request.offset = byteField.offset;
            request.value = static_cast<std::uint8_t>(*value);
            return request;
        }
    }
    if (field == "direction") {
        // The range here only makes sure that the number fits in one byte; IsLightingDirection
        // then decides which byte values are directions.
        const auto direction = NumberIn(text, 0, 255);
        if (!direction || !model::IsLightingDirection(*direction)) {
            reason = "direction must be 255 or 0";
            return std::nullopt;
        }
        request.offset = model::kDirectionOffset;
        request.value = static_cast<std::uint8_t>(*direction);
    } else if (field == "multicolour") {
        if (text != "on" && text != "off") {
            reason = "multicolour must be on or off";
            return std::nullopt;
        }
        request.offset = model::kMulticolourOffset;
        request.value = text == "on" ? 1 : 0;
    } else if (field == "colour") {
        request.colour = ColourArgument(text);
        if (!request.colour) {
            reason = "colour must be R,G,B with each part 0 to 255";
            return std::nullopt;
        }
    } else if (field == "mode") {
        // Only the byte range can be checked at this point. Whether the keyboard offers the mode
        // is known after the lighting is loaded, so Set tests that later.
        request.mode = NumberIn(text, 0, 255);
        if (!request.mode) {
            reason = "mode must be a mode number";
            return std::nullopt;
        }
    } else {
        reason = "unknown lighting field " + std::string(field);
        return std::nullopt;
    }
    return request;
}

int Set(model::LightingModel& model, const std::vector<std::string>& args, std::ostream& err) {
    // The indexes 2 to 4 exist because RunLighting lets a set command through only with five
    // words. The profile, the field and its value are checked before the keyboard is read, and
    // nothing is written until those checks and the load have passed.
    const auto profileNumber = NumberIn(args[2], 1, device::kProfileCount);
    if (!profileNumber) {
        err << "rx07b-tool: profile must be 1, 2 or 3\n";
        return kExitFailed;
    }
    // From here on the profile is zero-based: "3" on the command line becomes 2.
    const int profile = *profileNumber - 1;
    std::string reason;
    const auto request = ParseSet(args[3], args[4], reason);
    if (!request) {
        err << "rx07b-tool: " << reason << '\n';
        return kExitFailed;
    }
    // The mode list and the multicolour flag a mode write restates come from the keyboard.
    const int loaded = model.LoadLighting(profile, model::LightingModel::UserSets::kSkip);
    if (loaded != 1) {
        err << "rx07b-tool: reading the lighting failed (" << loaded << ")\n";
        return kExitFailed;
    }
    int written = 0;
    if (request->mode) {
        // A mode has to pass two separate tests before it is written: the list loaded from the
        // keyboard must offer it, and the model must know it. Either one alone would let through a
        // mode that the other refuses.
        if (!model.Modes().Offers(*request->mode)) {
            err << "rx07b-tool: the keyboard does not offer mode " << *request->mode << '\n';
            return kExitFailed;
        }
        if (!model::IsKnownLightingMode(*request->mode)) {
            err << "rx07b-tool: mode " << *request->mode << " cannot be chosen\n";
            return kExitFailed;
        }
        written = model::WriteLightingMode(model, profile, *request->mode);
    } else if (request->colour) {
        written = model.WriteColour(profile, *request->colour);
    } else {
        // With neither mode nor colour present, offset is certain to be set, so it can be
        // dereferenced here. The field write takes a run of bytes, hence the array of one.
        const std::array<std::uint8_t, 1> byte{request->value};
        written = model.WriteLightingField(profile, *request->offset, byte);
    }
    if (written != 1) {
        err << "rx07b-tool: writing " << args[3] << " failed (" << written << ")\n";
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace

int RunLighting(device::CommandExchange& exchange, const std::vector<std::string>& args,
                std::ostream& out, std::ostream& err) {
    // The exact word counts guard the indexing in Set. Any other shape ends with the usage line
    // before a model is built or the keyboard is read.
    const bool show = args.size() == 2 && args[1] == "show";
    const bool set = args.size() == 5 && args[1] == "set";
    if (!show && !set) {
        err << "usage: rx07b-tool lighting show | lighting set N FIELD VALUE\n";
        return kExitUsage;
    }
    // The tool touches neither the per-user colour files nor the lighting switch.
    model::LightingModel model(exchange, model::LightingFiles{});
    return show ? Show(model, out, err) : Set(model, args, err);
}

}  // namespace rx::tool
