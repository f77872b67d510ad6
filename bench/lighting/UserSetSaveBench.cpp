// Saving a whole user colour set (tools and 126 LED entries) into a file holding all ten sets:
// one write of the file against one IniWriteString per key, as saves were made before. Reported
// as the ratio of the key-by-key time to the one-write time.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "model/UserColourFile.h"
#include "platform/IniFile.h"

namespace rx::model {
namespace {

constexpr int kSavedSet = 4;

// The round shifts each shade, so that successive rounds save different colours. The shade wraps
// at 256: LED 100 in round 200 gives 300 - 256 = 44, and so the colour parts 44, 211 and 7.
std::vector<UserLedEntry> EntriesOfRound(int round) {
    std::vector<UserLedEntry> entries;
    for (int led = 0; led < kLedCount; ++led) {
        const auto shade = static_cast<std::uint8_t>(led + round);
        entries.push_back({led, {RgbColour(shade, 255 - shade, 7), led % 2 == 0}});
    }
    return entries;
}

UserSetTools ToolsOfRound(int round) {
    const auto shade = static_cast<std::uint8_t>(round);
    return {round % 2, RgbColour(shade, 0, 0), RgbColour(0, shade, 0)};
}

// The same keys and values as SaveUserSetEntries, one write of the file each.
int SaveKeyByKey(const std::filesystem::path& file, const UserSetTools& tools,
                 const std::vector<UserLedEntry>& entries) {
    const std::u16string section = UserSetSection(kSavedSet);
    bool saved = true;
    const auto write = [&](std::u16string_view key, const std::u16string& value) {
        // The write stands to the left of &&, so it runs even after an earlier one has failed;
        // `saved` stays false from the first failure on.
        saved = platform::IniWriteString(file, section, key, value) == 1 && saved;
    };
    write(kToolKey, tools.tool == kToolBaseColour ? u"1" : u"0");
    write(kBaseColourKey, FormatColour(tools.baseColour));
    write(kSecondColourKey, FormatColour(tools.secondColour));
    for (const UserLedEntry& e : entries) {
        write(LedKey(e.led), FormatKeyColour(e.entry));
    }
    return saved ? 1 : 0;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SaveUserSetOf126Keys(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("rx-lighting-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    UserColourFile file(folder / "UserDengColor_0.userd");
    // All sets are filled first, so that both ways of saving work on a file of full size from the
    // first iteration.
    for (int set = 0; set < kUserSetCount; ++set) {
        if (file.SetUserSetName(set, u"Set " + LedKey(set)) != 1 ||
            file.SaveUserSetEntries(set, ToolsOfRound(set), EntriesOfRound(set)) != 1) {
            state.SkipWithError("the file cannot be seeded");
            return;
        }
    }

    double batchSeconds = 0;
    double keyByKeySeconds = 0;
    int round = 0;
    for (auto _ : state) {
        // Each way of saving gets a round of its own, so neither rewrites the values the other has
        // just stored: the first iteration uses round 1 for the batch and round 2 for the single
        // keys.
        const UserSetTools batchTools = ToolsOfRound(++round);
        const std::vector<UserLedEntry> batchEntries = EntriesOfRound(round);
        const UserSetTools singleTools = ToolsOfRound(++round);
        const std::vector<UserLedEntry> singleEntries = EntriesOfRound(round);
        auto start = std::chrono::steady_clock::now();
        const int batch = file.SaveUserSetEntries(kSavedSet, batchTools, batchEntries);
        const double batchTime = SecondsSince(start);
        start = std::chrono::steady_clock::now();
        const int keyByKey = SaveKeyByKey(file.File(), singleTools, singleEntries);
        const double keyByKeyTime = SecondsSince(start);
        // Checked before the sums are updated, so a failed pair adds no time to them.
        if (batch != 1 || keyByKey != 1) {
            state.SkipWithError("a save failed");
            break;
        }
        // The benchmark's own time is the batch save alone; the key-by-key time shows only in the
        // counters.
        state.SetIterationTime(batchTime);
        batchSeconds += batchTime;
        keyByKeySeconds += keyByKeyTime;
    }
    std::filesystem::remove_all(folder);
    const double iterations = static_cast<double>(state.iterations());
    state.counters["batch_ms"] = batchSeconds / iterations * 1000;
    state.counters["key_by_key_ms"] = keyByKeySeconds / iterations * 1000;
    // Both sums cover the same iterations, so the count cancels out: 300 ms against 20 ms gives
    // 15.
    state.counters["key_by_key_per_batch"] = keyByKeySeconds / batchSeconds;
}
// The count is fixed because the library would otherwise choose it from the batch time alone,
// while each iteration also pays for the key-by-key save.
BENCHMARK(BM_SaveUserSetOf126Keys)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rx::model

BENCHMARK_MAIN();
