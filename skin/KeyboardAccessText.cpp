/*
 * Asks the platform layer which device nodes refuse to open, joins them with ", " and puts the
 * list into a translated sentence. The notice adds one flag for the whole process on top of the
 * plain text call, which neither reads nor sets that flag.
 */
#include "skin/KeyboardAccessText.h"

#include <atomic>

#include "lang/LanguageTables.h"
#include "lang/TextFormat.h"
#include "platform/HidrawAccess.h"
#include "platform/TextCodec.h"

namespace rx::skin {

std::u16string KeyboardAccessText(int languageIndex) {
    const platform::HidrawAccess access = platform::CheckKeyboardAccess();
    if (!access.PresentButRefused()) {
        return {};
    }
    std::string nodes;
    for (const std::string& node : access.refused) {
        nodes += (nodes.empty() ? "" : ", ") + node;
    }
    const std::u16string nodeText = platform::FromUtf8(nodes);
    return FormatText(LoadText(u"MAIN_NO_ACCESS_PROMPT", languageIndex),
                      {std::u16string_view(nodeText)});
}

std::u16string KeyboardAccessNotice(int languageIndex) {
    static std::atomic<bool> said{false};
    if (said.load()) {
        return {};
    }
    std::u16string text = KeyboardAccessText(languageIndex);
    // An empty text is tested first, so a look that finds nothing refused leaves the flag unset.
    // The exchange lets one thread win when several pass the load above together.
    if (text.empty() || said.exchange(true)) {
        return {};
    }
    return text;
}

}  // namespace rx::skin
