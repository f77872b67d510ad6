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

// What the user is to be told after a send.
enum class SendNotice {
    None,
    MacrosTooLong,  // nothing was sent
    NamesLeftOut,   // keys and macros were sent, the macro names did not fit
};

struct SendOutcome {
    int result = 0;  // 1 when the last key matrix was written
    SendNotice notice = SendNotice::None;
};

// Sends `store` to the keyboard. The caller holds the key store lock; the send copy is made and
// encoded under the send lock. A macro list too large for the keyboard's macro space sends
// nothing; names that do not fit are left out. Sending the current profile when it cannot be
// read sends nothing. The caller shows the notice once the key store
// lock is released: a message box waits for the user, and device threads need the lock.
SendOutcome SendKeyStore(KeyStore& store, SendScope scope, KeyboardState& keyboard,
                         device::CommandExchange& exchange);

// Releases the send copy (at shutdown), under the send lock.
void ReleaseSendCopy();

// Reads the keyboard's three key matrices and macro block and writes them to `file` as a
// serialised key store, whole or not at all. 1, or 0 when a read or the write fails.
[[nodiscard]] int ReadKeyboardToFile(const std::filesystem::path& file, KeyboardState& keyboard,
                                     device::CommandExchange& exchange);

}  // namespace rx::model
