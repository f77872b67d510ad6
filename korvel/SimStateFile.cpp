/*
 * Converts the keyboard's memory to and from a fixed-size image and keeps that image in a file.
 * SerializeSimState and ParseSimState share the kPlaces table, so both directions agree on where
 * each area lies. Saving writes the whole image every time. Any change to the layout needs a new
 * kVersion, or older images of the same size would be read with the wrong offsets.
 */
#include "korvel/SimStateFile.h"

#include <algorithm>
#include <array>

#include "korvel/CommandReport.h"
#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"

namespace korvel {

namespace {

constexpr std::array<std::uint8_t, 8> kMagic{'R', 'X', '7', 'B', 'S', 'I', 'M', 0};
constexpr std::size_t kMagicAt = 0;
constexpr std::size_t kVersionAt = 8;
constexpr std::size_t kTotalSizeAt = 12;
constexpr std::uint32_t kVersion = 1;

struct AreaPlace {
    int area;
    std::size_t offset;
};

// Each area at a fixed offset, 16-byte aligned, in area-number order.
constexpr std::array<AreaPlace, KORVEL_SIM_AREA_COUNT> kPlaces{{
    {KORVEL_SIM_AREA_SETTINGS, 16},
    {KORVEL_SIM_AREA_LIGHTING, 64},
    {KORVEL_SIM_AREA_KEY_MATRICES, 192},
    {KORVEL_SIM_AREA_DEFAULT_MATRIX, 1328},
    {KORVEL_SIM_AREA_MACRO, 1712},
    {KORVEL_SIM_AREA_KEY_COLOURS, 34352},
}};
constexpr std::size_t kTotalSize = 35888;

// Each area must end before the next begins: settings take 16 to 60 and lighting starts at 64. The
// last area must end exactly at kTotalSize: 34352 + 3 * 512 = 35888.
static_assert(kPlaces[1].offset >= kPlaces[0].offset + kSettingsSize);
static_assert(kPlaces[2].offset >= kPlaces[1].offset + kProfileCount * kLightingRecordSize);
static_assert(kPlaces[3].offset >= kPlaces[2].offset + kProfileCount * kKeyMatrixSize);
static_assert(kPlaces[4].offset >= kPlaces[3].offset + kKeyMatrixSize);
static_assert(kPlaces[5].offset >= kPlaces[4].offset + kMacroCapacity);
static_assert(kTotalSize == kPlaces[5].offset + kProfileCount * kKeyColourProfileSize);

}  // namespace

std::vector<std::uint8_t> SerializeSimState(const SimMemory& memory) {
    // Zero-filled, so the alignment gaps between areas have fixed contents.
    std::vector<std::uint8_t> bytes(kTotalSize, 0);
    std::copy(kMagic.begin(), kMagic.end(), bytes.begin() + kMagicAt);
    PutLe32(bytes, kVersionAt, kVersion);
    PutLe32(bytes, kTotalSizeAt, kTotalSize);
    for (const AreaPlace& place : kPlaces) {
        const auto area = memory.Area(place.area);
        std::copy(area.begin(), area.end(), bytes.begin() + place.offset);
    }
    return bytes;
}

int ParseSimState(const std::vector<std::uint8_t>& bytes, SimMemory& memory) {
    // The size is tested first because the later tests read at fixed offsets. All tests come
    // before the first copy, so a rejected image leaves `memory` untouched.
    if (bytes.size() != kTotalSize ||
        !std::equal(kMagic.begin(), kMagic.end(), bytes.begin() + kMagicAt) ||
        GetLe32(bytes, kVersionAt) != kVersion || GetLe32(bytes, kTotalSizeAt) != kTotalSize) {
        return 0;
    }
    for (const AreaPlace& place : kPlaces) {
        const auto area = memory.Area(place.area);
        std::copy_n(bytes.begin() + place.offset, area.size(), area.begin());
    }
    return 1;
}

int LoadSimStateFile(const std::filesystem::path& file, SimMemory& memory) {
    // One byte more than a valid image, so that a longer file is told apart without reading it.
    const auto bytes = rx::platform::ReadRegularFile(file, kTotalSize + 1);
    return bytes ? ParseSimState(*bytes, memory) : 0;
}

int SaveSimStateFile(const std::filesystem::path& file, const SimMemory& memory) {
    return rx::platform::WriteFileAtomically(file, SerializeSimState(memory));
}

}  // namespace korvel
