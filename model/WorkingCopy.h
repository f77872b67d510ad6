// The per-user working copy of the keyboard's contents: a profile file named "$Profile0" in the
// per-user folder, shared by the three profiles. It is filled from the keyboard when one arrives,
// rewritten after every apply, and read back when edits are discarded.
#pragma once

#include <filesystem>

#include "device/CommandExchange.h"
#include "model/KeyStore.h"
#include "model/KeyboardState.h"

namespace rx::model {

// All three profiles share one working copy: its content is the whole key store either way.
std::filesystem::path WorkingCopyPath(const std::filesystem::path& perUserFolder);

// Creates the per-user folder when it does not exist, seeding the user colour files 0 to 2 as
// copies of the program's file number 3 (`defaultColourPrefix` + "3.userd"). An existing folder is
// left as it is. 1 when the folder exists afterwards.
[[nodiscard]] int EnsurePerUserFolder(const std::filesystem::path& perUserFolder,
                                      const std::filesystem::path& defaultColourPrefix);

// Rewrites the working copy from `store`, only when the file already exists. 1 when written.
[[nodiscard]] int SaveWorkingCopy(KeyStore& store, const std::filesystem::path& perUserFolder);

// Fills the working copy from the keyboard and loads it into `store`; when the keyboard cannot be
// read, `store` becomes the empty store. Takes the key store lock. 1 when loaded from the
// keyboard, 0 when emptied.
[[nodiscard]] int ReloadFromKeyboard(KeyStore& store, KeyboardState& keyboard,
                                     device::CommandExchange& exchange,
                                     const std::filesystem::path& perUserFolder,
                                     const std::filesystem::path& defaultColourPrefix);

// The file side of a profile switch: profile 3 or more becomes 0; with `discardEdits` and a known
// current profile the key store is restored from the working copy; then the keyboard's profile
// is selected (a negative profile selects none). 1, or 0 when the working copy could not be
// restored (nothing is selected then) or the selection failed.
[[nodiscard]] int SwitchProfile(int profile, bool discardEdits, KeyStore& store,
                                KeyboardState& keyboard, device::CommandExchange& exchange,
                                const std::filesystem::path& perUserFolder);

}  // namespace rx::model
