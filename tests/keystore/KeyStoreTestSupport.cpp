/*
 * Gives the key store tests surroundings that need neither a user nor a device: a small language
 * file, a prompt that records messages and answers at once, and one simulated keyboard for the
 * whole process. Events from the bound device service pass through SimKeyboard to whichever
 * handlers a test has set. A lock guards those handlers, and another guards the recorded texts,
 * since calls may come from other threads.
 */
#include "tests/keystore/KeyStoreTestSupport.h"

#include <cstdlib>
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "device/KorvelBinding.h"
#include "korvel/korvel_sim.h"
#include "platform/AppPaths.h"
#include "platform/TextCodec.h"

namespace rx::testing {

void InstallTestLanguage() {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("rx-keystore-lang-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the paths that lead to it are set.
    std::ofstream(folder / "Lang0409.ini", std::ios::binary)
        << "[TEXT]\n"
        << "MACRO_NEW_PREFIX=\"" << platform::ToUtf8(kMacroPrefix) << "\"\n"
        << "EXTRA_MACRO_TOO_LONG=" << platform::ToUtf8(kTooLongText) << "\n"
        << "EXTRA_PROFILE_SPACE_TIGHT=" << platform::ToUtf8(kSpaceTightText) << "\n"
        << "PROFILE_FORMAT_ERROR=\"" << platform::ToUtf8(kFormatErrorText) << "%s\"\n"
        << "MAIN_DEFAULT_MATRIX_PROMPT=" << platform::ToUtf8(kMatrixPromptText) << "\n";
    platform::AppPaths paths = platform::BuildPathTable(folder / "rx07b");
    platform::SetPaths(paths);
}

// Puts itself in place of the current prompt and keeps the old one for the destructor. Nested
// recorders must therefore end in reverse order, or a destroyed prompt would be put back.
RecordingPrompt::RecordingPrompt() : previous_(platform::SetPrompt(this)) {}

RecordingPrompt::~RecordingPrompt() { platform::SetPrompt(previous_); }

std::vector<std::u16string> RecordingPrompt::Texts() {
    // The texts are copied out under the lock, so the caller's list does not change when further
    // messages arrive.
    std::lock_guard lock(lock_);
    return texts_;
}

platform::PromptAnswer RecordingPrompt::Message(const std::u16string& text, const std::u16string&,
                                                platform::PromptButtons, platform::PromptIcon,
                                                bool) {
    std::lock_guard lock(lock_);
    // Only the text is kept; title, buttons, icon and the last flag are dropped, and the answer is
    // Ok whichever buttons were offered.
    texts_.push_back(text);
    return platform::PromptAnswer::Ok;
}

std::optional<std::filesystem::path> RecordingPrompt::OpenFile(const std::u16string&,
                                                               const std::filesystem::path&,
                                                               const std::u16string&) {
    // Behaves like a cancelled dialog and records nothing, as do SaveFile and PickColour.
    return std::nullopt;
}

std::optional<std::filesystem::path> RecordingPrompt::SaveFile(const std::u16string&,
                                                               const std::filesystem::path&,
                                                               const std::u16string&) {
    return std::nullopt;
}

std::optional<std::uint32_t> RecordingPrompt::PickColour(std::uint32_t) { return std::nullopt; }

SimKeyboard& SimKeyboard::Instance() {
    // The binding happens once, on first use, and later calls return the same object. It is never
    // deleted, because the callbacks keep a plain pointer to it and may still run while the
    // process shuts down.
    static SimKeyboard* keyboard = [] {
        auto* sim = new SimKeyboard;
        ::setenv("RX07B_DEVICE", "sim", 1);
        int count = 0;
        const int bound = device::BindDeviceService(
            RX_DIST_DIR,
            [sim](std::span<const std::uint8_t> report) {
                // The handler runs with the lock held, so SetHandlers waits for a running one to
                // finish. For the same reason a handler must not call SetHandlers itself.
                std::lock_guard lock(sim->handlersLock);
                // No handler may be set yet, and calling an empty std::function throws.
                if (sim->onEvent) {
                    sim->onEvent(report);
                }
            },
            [sim](int newCount) {
                std::lock_guard lock(sim->handlersLock);
                if (sim->onCount) {
                    sim->onCount(newCount);
                }
            },
            sim->exchange, count);
        if (bound != 1) {
            ADD_FAILURE() << "the simulated keyboard could not be bound from " << RX_DIST_DIR;
            // ADD_FAILURE alone would let the tests go on without a bound keyboard, so the process
            // ends here.
            std::abort();
        }
        return sim;
    }();
    return *keyboard;
}

void SimKeyboard::Reset(std::uint8_t macroUnits) {
    // The reset comes first so that it cannot undo the macro space written to byte 11 of the
    // settings. Handlers set by a test stay in place.
    korvel_sim_reset();
    korvel_sim_write_area(KORVEL_SIM_AREA_SETTINGS, 11, &macroUnits, 1);
}

// Returns a snapshot; later writes to the keyboard do not show in it, so tests call this again
// after each send.
std::vector<std::uint8_t> SimKeyboard::Area(int area) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(korvel_sim_area_size(area)));
    korvel_sim_read_area(area, 0, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

// Writes from the start of the area. The length is not compared with the area's size here, so that
// is up to the caller.
void SimKeyboard::SetArea(int area, std::span<const std::uint8_t> bytes) {
    korvel_sim_write_area(area, 0, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void SimKeyboard::SetHandlers(std::function<void(std::span<const std::uint8_t>)> event,
                              std::function<void(int)> count) {
    // Both handlers change under one lock, so no event meets a mixed pair. Passing empty functions
    // disconnects them, which a test has to do before objects its handlers refer to go away.
    std::lock_guard lock(handlersLock);
    onEvent = std::move(event);
    onCount = std::move(count);
}

}  // namespace rx::testing
