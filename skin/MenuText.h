// The texts of the program's two menus: each item's text is looked up in section TEXT by command
// number just before the menu is shown. An item the menu does not hold is skipped by the caller;
// that is not an error.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rx::skin {

inline constexpr int kTrayMenu = 140;  // the notification-area menu
inline constexpr int kMainMenu = 144;  // the main window's drop-down menu

struct MenuItemTextKey {
    int command;
    std::u16string_view textKey;
};

// The commands of `menu` with their text keys, in the order their texts are set; empty for any
// other menu.
std::span<const MenuItemTextKey> MenuTextKeys(int menu);

struct MenuItemText {
    int command;
    std::u16string text;
};

// The texts of `menu`'s items in the language of `languageIndex`.
std::vector<MenuItemText> LoadMenuTexts(int menu, int languageIndex);

}  // namespace rx::skin
