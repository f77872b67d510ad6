// Speed of the key store's heavy paths: checking and loading the largest profile file, building
// its macro block, and sending a full key store to the simulated keyboard at 1 ms per report.
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <new>

#include <benchmark/benchmark.h>

#include "device/KorvelBinding.h"
#include "korvel/korvel_sim.h"
#include "model/KeyStoreTransfer.h"
#include "model/MacroBlock.h"
#include "model/ProfileFile.h"
#include "platform/StoreLocks.h"

// Heap bytes in use and their peak, to measure what loading costs in memory.
namespace {
// Kept by the replaced operators new and delete for the whole program. They are atomic because any
// thread may allocate.
std::atomic<std::size_t> heapInUse{0};
std::atomic<std::size_t> heapPeak{0};
}  // namespace

// Counts the usable size of the block, not the size asked for, because operator delete can find
// out only the former; both sides then add and take off the same amount. A request for 0 bytes
// becomes 1, since malloc(0) may return null and would look like exhausted memory.
void* operator new(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    const std::size_t now = heapInUse += malloc_usable_size(block);
    std::size_t peak = heapPeak;
    // Raises the peak only when this total exceeds it. A failed exchange reloads `peak` with the
    // value now stored, so the loop ends as soon as another thread has recorded a total at least
    // as high.
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
    return block;
}

// The replaced operator new takes its blocks from malloc, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept {
    if (block != nullptr) {
        heapInUse -= malloc_usable_size(block);
        std::free(block);
    }
}

#pragma GCC diagnostic pop

// The sized form goes through the same counting; the size passed in is not needed, as the block's
// usable size is asked for again.
void operator delete(void* block, std::size_t) noexcept {
    operator delete(block);
}

namespace rx::model {
namespace {

constexpr std::size_t kTextLength = 259;  // a full program path

// The largest store a profile file can hold: 100 macros of 2000 actions and a text in every one
// of the 2048 entries.
KeyStore LargestStore() {
    KeyStore store;
    std::vector<MacroRecord> macros(kMaxMacros);
    for (std::size_t i = 0; i < macros.size(); ++i) {
        macros[i].SetId(static_cast<std::uint16_t>(i + 1));
        macros[i].SetName(std::u16string(kMacroNameMaxChars, u'n'));
        macros[i].SetCycles(1);
        for (std::size_t a = 0; a < kMacroMaxActions; ++a) {
            // A refused action would leave a smaller store and make the measurement meaningless,
            // so the run is aborted instead.
            if (macros[i].AppendAction({static_cast<std::uint32_t>(10 * a), 30,
                                        a % 2 ? KeyDirection::Release : KeyDirection::Press}) !=
                1) {
                std::abort();
            }
        }
    }
    if (store.SetMacros(std::move(macros)) != 1) {
        std::abort();
    }
    for (int index = 0; index < kEntryCount; ++index) {
        KeyEntry entry;
        entry.type = index % 2 ? KeyActionType::LaunchProgram : KeyActionType::TextBlock;
        store.SetEntry(index / kEntriesPerPage, index % kEntriesPerPage, entry);
        // SetText takes the running index, while SetEntry takes the page and slot split from it.
        // The letters repeat after 26 entries: index 27 gives a text of 'b'.
        store.SetText(index, std::u16string(kTextLength, u'a' + index % 26));
    }
    return store;
}

// Written once, on the first call, so callers fetch it before their timed loop. The process id in
// the name keeps runs at the same time apart.
const std::filesystem::path& LargestFile() {
    static const std::filesystem::path file = [] {
        const auto path = std::filesystem::temp_directory_path() /
                          ("rx-keystore-bench-" + std::to_string(::getpid()) + ".vnp");
        KeyStore store = LargestStore();
        if (WriteProfileFile(path, store) != 1) {
            std::abort();
        }
        return path;
    }();
    return file;
}

void BM_CheckAndLoadLargestFile(benchmark::State& state) {
    const auto& file = LargestFile();
    const double fileSize = static_cast<double>(std::filesystem::file_size(file));
    double peakRatio = 0;
    for (auto _ : state) {
        KeyStore store;
        const std::size_t before = heapInUse;
        // The peak restarts at the present use, so that the difference below is what checking and
        // loading add at their highest point. The empty store is already counted in `before`. With
        // 2 MB before, a peak of 8 MB and a 3 MB file the ratio is 2.0; the last iteration's value
        // is the one reported.
        heapPeak = before;
        if (CheckProfileFile(file) != 1 || LoadKeyStore(file, store) != 1) {
            state.SkipWithError("the largest file does not load");
            return;
        }
        peakRatio = static_cast<double>(heapPeak - before) / fileSize;
        benchmark::DoNotOptimize(store);
    }
    state.counters["file_bytes"] = fileSize;
    state.counters["peak_heap_per_file_byte"] = peakRatio;
}
BENCHMARK(BM_CheckAndLoadLargestFile)->Unit(benchmark::kMillisecond);

void BM_BuildMacroBlockOfLargestStore(benchmark::State& state) {
    // Built before the loop, so that only making the block is timed.
    const KeyStore store = LargestStore();
    for (auto _ : state) {
        benchmark::DoNotOptimize(BuildMacroBlock(store.Macros(), true));
    }
}
BENCHMARK(BM_BuildMacroBlockOfLargestStore)->Unit(benchmark::kMillisecond);

// Binds on the first call and returns the same exchange afterwards. A failed bind aborts, since a
// reference has no way to report it.
device::CommandExchange& SimulatedKeyboard() {
    static device::CommandExchange* exchange = [] {
        ::setenv("RX07B_DEVICE", "sim", 1);
        device::CommandExchange* bound = nullptr;
        int count = 0;
        if (device::BindDeviceService(RX_DIST_DIR, nullptr, nullptr, bound, count) != 1) {
            std::abort();
        }
        return bound;
    }();
    return *exchange;
}

// A store that fills the largest macro space the keyboard can have, with keys assigned in every
// profile.
KeyStore FullSendableStore(std::size_t macroSpace) {
    KeyStore store;
    std::vector<MacroRecord> macros;
    for (std::uint16_t id = 1;; ++id) {
        MacroRecord macro;
        macro.SetId(id);
        macro.SetName(u"macro");
        for (int a = 0; a < 200; ++a) {
            if (macro.AppendAction(
                    {100, 30, a % 2 ? KeyDirection::Release : KeyDirection::Press}) != 1) {
                std::abort();
            }
        }
        macros.push_back(macro);
        // The size is taken for the whole list with the new macro in it. The first macro that
        // overflows the space is removed again, so the list ends at the last size that fits, and
        // stays empty if even one macro is too large.
        if (MacroBlockSize(macros, true) > macroSpace) {
            macros.pop_back();
            break;
        }
    }
    if (store.SetMacros(std::move(macros)) != 1) {
        std::abort();
    }
    for (int page = 0; page < 3; ++page) {
        for (int slot = 1; slot < 128; ++slot) {
            KeyEntry entry;
            entry.type = KeyActionType::SingleKey;
            // The values run from 2 to 51 and then repeat: slot 49 gives 51, slot 50 gives 2.
            entry.value = static_cast<std::uint32_t>(slot % 50 + 2);
            store.SetEntry(page, slot, entry);
        }
    }
    return store;
}

void BM_SendAllProfilesAt1msPerReport(benchmark::State& state) {
    device::CommandExchange& exchange = SimulatedKeyboard();
    korvel_sim_reset();
    const std::uint8_t units = 255;
    // Written before the settings are read back below, so that the keyboard state is built from a
    // block that already holds this value.
    korvel_sim_write_area(KORVEL_SIM_AREA_SETTINGS, 11, &units, 1);
    korvel_sim_set_latency_us(1000);
    KeyboardState keyboard;
    std::vector<std::uint8_t> block(44);
    korvel_sim_read_area(KORVEL_SIM_AREA_SETTINGS, 0, block.data(), 44);
    keyboard.SetSettingsBlock(std::span<const std::uint8_t, 44>(block.data(), 44));
    std::vector<std::uint8_t> defaults(kMatrixSize);
    korvel_sim_read_area(KORVEL_SIM_AREA_DEFAULT_MATRIX, 0, defaults.data(), kMatrixSize);
    keyboard.SetDefaultMatrix(
        std::span<const std::uint8_t, kMatrixSize>(defaults.data(), kMatrixSize));
    // The macro space comes from the keyboard state, so the state has to be filled in before the
    // store is made.
    KeyStore store = FullSendableStore(static_cast<std::size_t>(keyboard.MacroSpace()));

    double reports = 0;
    double seconds = 0;
    for (auto _ : state) {
        // Cleared for each send, so that the count read afterwards covers that send alone.
        korvel_sim_clear_command_log();
        const auto start = std::chrono::steady_clock::now();
        // Held until the end of the loop body, so the send runs under the key store lock. The
        // clock is already running, so taking the lock counts too.
        std::lock_guard lock(platform::KeyStoreLock());
        if (SendKeyStore(store, SendScope::AllProfiles, keyboard, exchange).result != 1) {
            state.SkipWithError("the send failed");
            break;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        reports += korvel_sim_command_count();
    }
    korvel_sim_set_latency_us(0);
    const double iterations = static_cast<double>(state.iterations());
    state.counters["reports"] = reports / iterations;
    // The protocol's own floor: one millisecond per report and the 10 ms pause before the end.
    state.counters["ratio_to_floor"] =
        (seconds / iterations) / (reports / iterations * 0.001 + 0.010);
}
BENCHMARK(BM_SendAllProfilesAt1msPerReport)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace rx::model

BENCHMARK_MAIN();
