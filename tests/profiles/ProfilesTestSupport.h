// What the profile tests read and write on the simulated keyboard and in the key store.
#pragma once

#include <QString>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "model/KeyEntry.h"
#include "tests/support/MainWindowSession.h"
#include "tests/support/RecordingPrompt.h"

namespace rx::profilestest {

// G2's slot in the first G bank, and an entry that gives a key an action of its own (B).
inline constexpr int kG2Slot = 257;
inline constexpr model::KeyEntry kSingleB{model::KeyActionType::SingleKey, 0, 48, 0, 0};

// Every memory area of the simulated keyboard, one after the other.
std::vector<std::uint8_t> KeyboardMemory();
std::vector<std::uint8_t> Area(int area);
int ActiveProfileOnKeyboard();
std::uint8_t LightingByte(int profile, std::size_t offset);
// How many reports with command number `command` reached the keyboard since the log was cleared.
int CommandsSent(std::uint8_t command);

using test::EntryOf;
using test::SetEntry;

// Whether a box with the text of language key `key` was shown.
bool Shown(const test::RecordingPrompt& prompt, const char16_t* key);
bool ShownText(const test::RecordingPrompt& prompt, std::u16string_view text);

void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file);

}  // namespace rx::profilestest
