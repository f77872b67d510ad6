#include "ui/notices/ResultNotices.h"

#include <string>
#include <string_view>

#include "lang/LanguageTables.h"
#include "lang/TextFormat.h"
#include "model/ProfileFile.h"
#include "platform/Prompt.h"

namespace rx::ui {

void ShowSendNotice(model::SendNotice notice) {
    if (notice == model::SendNotice::None) {
        return;
    }
    const std::u16string_view textKey = notice == model::SendNotice::MacrosTooLong
                                            ? u"EXTRA_MACRO_TOO_LONG"
                                            : u"EXTRA_PROFILE_SPACE_TIGHT";
    platform::CurrentPrompt().Message(skin::LoadText(textKey, skin::GetLanguageIndex()), u"",
                                      platform::PromptButtons::Ok, platform::PromptIcon::Warning,
                                      true);
}

void ShowProfileCheckNotice(const std::filesystem::path& file, int checkResult) {
    if (checkResult != model::kProfileFileMismatch) {
        return;
    }
    const std::u16string format = skin::LoadText(u"PROFILE_FORMAT_ERROR", skin::GetLanguageIndex());
    platform::CurrentPrompt().Message(skin::FormatText(format, {file.u16string()}), u"",
                                      platform::PromptButtons::Ok, platform::PromptIcon::Error,
                                      true);
}

}  // namespace rx::ui
