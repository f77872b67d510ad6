/*
 * Chooses a constant table of command numbers and text keys by menu number, then loads one text
 * per entry in table order; an unknown menu number gives an empty list.
 */
#include "skin/MenuText.h"

#include "lang/LanguageTables.h"

namespace rx::skin {

namespace {

// Command 32773 is in both tables with different keys, MENU_22 here and MENU_3 in the main menu,
// so a text cannot be found by command number alone.
constexpr MenuItemTextKey kTrayMenuKeys[] = {{32771, u"MENU_11"},
                                             {32773, u"MENU_22"},
                                             {32790, u"MENU_AUTOSTART"},
                                             {32791, u"MENU_RULES"},
                                             {32774, u"MENU_33"}};
constexpr MenuItemTextKey kMainMenuKeys[] = {
    {32776, u"MENU_1"}, {32777, u"MENU_2"}, {32773, u"MENU_3"}, {32779, u"MENU_4"}};

}  // namespace

std::span<const MenuItemTextKey> MenuTextKeys(int menu) {
    if (menu == kTrayMenu) {
        return kTrayMenuKeys;
    }
    if (menu == kMainMenu) {
        return kMainMenuKeys;
    }
    return {};
}

std::vector<MenuItemText> LoadMenuTexts(int menu, int languageIndex) {
    std::vector<MenuItemText> texts;
    for (const MenuItemTextKey& item : MenuTextKeys(menu)) {
        texts.push_back({item.command, LoadText(item.textKey, languageIndex)});
    }
    return texts;
}

}  // namespace rx::skin
