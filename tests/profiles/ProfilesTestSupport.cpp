/*
 * Reads the simulated keyboard's memory and command log, searches the texts a recording prompt
 * kept, and moves whole files to and from disk as raw bytes. The readers of single values go
 * through Area, which copies a whole memory area out at each call. A result is therefore a
 * snapshot: after the code under test has written again, the caller has to read again.
 */
#include "ProfilesTestSupport.h"

#include <fstream>
#include <iterator>
#include <mutex>

#include "korvel/korvel_sim.h"
#include "lang/LanguageTables.h"
#include "model/KeyStore.h"
#include "model/LightingRecord.h"
#include "platform/StoreLocks.h"

namespace rx::profilestest {

std::vector<std::uint8_t> Area(int area) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(korvel_sim_area_size(area)));
    korvel_sim_read_area(area, 0, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

std::vector<std::uint8_t> KeyboardMemory() {
    std::vector<std::uint8_t> all;
    for (int area = 0; area < KORVEL_SIM_AREA_COUNT; ++area) {
        const auto bytes = Area(area);
        all.insert(all.end(), bytes.begin(), bytes.end());
    }
    return all;
}

int ActiveProfileOnKeyboard() {
    return Area(KORVEL_SIM_AREA_SETTINGS)[10];
}

// Records lie back to back, so with records of 42 bytes, profile 2 and offset 3 give byte 2 * 42 +
// 3 = 87. Profiles count from 0.
std::uint8_t LightingByte(int profile, std::size_t offset) {
    return Area(
        KORVEL_SIM_AREA_LIGHTING)[static_cast<std::size_t>(profile) * model::kLightingRecordSize +
                                  offset];
}

// The command number is byte 3 of a report.
int CommandsSent(std::uint8_t command) {
    int count = 0;
    std::uint8_t report[KORVEL_SIM_REPORT_SIZE];
    for (int i = 0; i < korvel_sim_command_count(); ++i) {
        korvel_sim_command_report(static_cast<std::uint32_t>(i), report);
        count += report[3] == command ? 1 : 0;
    }
    return count;
}

// Compares whole texts, so a box that shows more than `text` does not count.
bool ShownText(const test::RecordingPrompt& prompt, std::u16string_view text) {
    for (const auto& shown : prompt.Texts()) {
        if (shown == text) {
            return true;
        }
    }
    return false;
}

bool Shown(const test::RecordingPrompt& prompt, const char16_t* key) {
    return ShownText(prompt, skin::LoadText(key, 0));
}

void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    // Truncating keeps the tail of a longer, older file from surviving behind shorter new bytes.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Stream buffer iterators do not skip white space, and a file that cannot be opened gives an
    // empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace rx::profilestest
