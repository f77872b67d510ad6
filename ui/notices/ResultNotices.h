// What the user is told about a result of the model: the message boxes of a send's notice and of a
// profile file check. The model returns these results and shows nothing; the window and the tool
// show them through their prompt, in their language, once the key store lock and the send lock are
// released: a box waits for the user, and device threads need the locks meanwhile.
#pragma once

#include <filesystem>

#include "model/KeyStoreTransfer.h"
#include "platform/Prompt.h"

namespace rx::ui {

// The top-most message box of a notice: "EXTRA_MACRO_TOO_LONG" or "EXTRA_PROFILE_SPACE_TIGHT";
// nothing for None.
void ShowSendNotice(platform::Prompt& prompt, int languageIndex, model::SendNotice notice);

// "PROFILE_FORMAT_ERROR" with the path for kProfileFileMismatch, nothing for any other result of
// CheckProfileFile.
void ShowProfileCheckNotice(platform::Prompt& prompt, int languageIndex,
                            const std::filesystem::path& file, int checkResult);

}  // namespace rx::ui
