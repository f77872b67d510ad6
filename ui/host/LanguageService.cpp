/*
 * Looks texts up in the language the stored callback names at each call; no index is cached here.
 */
#include "ui/host/LanguageService.h"

#include <utility>

#include "lang/LanguageTables.h"
#include "ui/dialogs/FixedText.h"

namespace rx::ui {

LanguageService::LanguageService(std::function<int()> currentIndex)
    : currentIndex_(std::move(currentIndex)) {}

std::u16string LanguageService::Text(std::u16string_view key) const {
    return skin::LoadText(key, Index());
}

std::u16string LanguageService::TextOr(std::u16string_view key, std::u16string_view fixed) const {
    // Qualified, because the member of the same name hides the free function.
    return ui::TextOr(key, fixed, Index());
}

}  // namespace rx::ui
