/*
 * Turns result codes of the model into modal messages: each function returns silently for results
 * that need no message, otherwise loads the text for the given language and shows it through the
 * prompt with an OK button.
 */
#include "ui/notices/ResultNotices.h"

#include <string>
#include <string_view>

#include "lang/LanguageTables.h"
#include "lang/TextFormat.h"
#include "model/ProfileFile.h"
#include "platform/Prompt.h"

namespace rx::ui {

void ShowSendNotice(platform::Prompt& prompt, int languageIndex, model::SendNotice notice) {
    if (notice == model::SendNotice::None) {
        return;
    }
    // Whatever is neither None nor MacrosTooLong gets the space text, so a new SendNotice value
    // needs its own case here.
    const std::u16string_view textKey = notice == model::SendNotice::MacrosTooLong
                                            ? u"EXTRA_MACRO_TOO_LONG"
                                            : u"EXTRA_PROFILE_SPACE_TIGHT";
    prompt.Message(skin::LoadText(textKey, languageIndex), u"", platform::PromptButtons::Ok,
                   platform::PromptIcon::Warning, true);
}

void ShowProfileCheckNotice(platform::Prompt& prompt, int languageIndex,
                            const std::filesystem::path& file, int checkResult) {
    if (checkResult != model::kProfileFileMismatch) {
        return;
    }
    // The loaded text is a format, and the file's path is filled in as its one argument.
    const std::u16string format = skin::LoadText(u"PROFILE_FORMAT_ERROR", languageIndex);
    prompt.Message(skin::FormatText(format, {file.u16string()}), u"", platform::PromptButtons::Ok,
                   platform::PromptIcon::Error, true);
}

}  // namespace rx::ui
