// Profile files as the user picks them: the file dialogs' filter and extension, and the backup of
// the key store to a chosen file.
#pragma once

#include "platform/Prompt.h"
#include "ui/host/MainWindowServices.h"

namespace rx::ui {

// The filter, extension and suggested name of every profile file dialog.
platform::FileRequest ProfileFileRequest();

inline constexpr int kBackupCancelled = -1;
// Asks for a profile file to save and writes the key store to it: 1 written, 0 not written,
// kBackupCancelled when no file was chosen.
int BackUpToChosenFile(MainWindowServices& services);

}  // namespace rx::ui
