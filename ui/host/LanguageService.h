// The language the window and its dialogs speak, handed down by the composition root: the index
// of the current choice, asked anew on every call so that a new choice shows at once, and the
// texts of its language file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace rx::ui {

class LanguageService {
  public:
    // `currentIndex` gives the position of the current language in the supported-language table.
    explicit LanguageService(std::function<int()> currentIndex);

    int Index() const { return currentIndex_(); }
    // Section TEXT's `key` in the current language.
    std::u16string Text(std::u16string_view key) const;
    // The same, or `fixed` when the language file lacks the key.
    std::u16string TextOr(std::u16string_view key, std::u16string_view fixed) const;

  private:
    std::function<int()> currentIndex_;
};

}  // namespace rx::ui
