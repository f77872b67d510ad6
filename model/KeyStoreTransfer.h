// Moving the key store to and from the keyboard: sending it through a send copy (the macro block
// and the key matrices of one or all profiles between begin and end), and reading the keyboard's
// three key matrices and macro block into a profile file.
#pragma once

#include <filesystem>

#include "device/CommandExchange.h"
#include "model/KeyStore.h"
#include "model/KeyboardState.h"

namespace rx::model {

enum class SendScope { AllProfiles, CurrentProfile };

// Sends `store` to the keyboard. The caller holds the key store lock; the send copy is made and
// encoded under the send lock. A macro list too large for the keyboard's macro space shows
// "EXTRA_MACRO_TOO_LONG" and sends nothing; names that do not fit are left out and
// "EXTRA_PROFILE_SPACE_TIGHT" is shown after the send. 1 when the last key matrix was written.
// Sending the current profile when it cannot be read sends nothing and returns 0.
int SendKeyStore(KeyStore& store, SendScope scope, KeyboardState& keyboard,
                 device::CommandExchange& exchange);

// Releases the send copy (at shutdown), under the send lock.
void ReleaseSendCopy();

// Reads the keyboard's three key matrices and macro block and writes them to `file` as a
// serialised key store, whole or not at all. 1, or 0 when a read or the write fails.
int ReadKeyboardToFile(const std::filesystem::path& file, KeyboardState& keyboard,
                       device::CommandExchange& exchange);

}  // namespace rx::model
