/*
 * Connects two menu commands, the language change and the closing sequence to one About box, which
 * it is handed and does not own.
 */
#include "ui/main/AboutBoxOpener.h"

#include "ui/main/CommandTable.h"
#include "ui/main/MainWindowMessages.h"

namespace rx::ui {

void AboutBoxOpener::RegisterCommands(CommandTable& table) {
    const auto open = [this](int) { about_.Open(&host_.Window()); };
    table.Add(kTrayAboutCommand, open);
    table.Add(kSystemCommandAbout, open);
}

void AboutBoxOpener::OnLanguage(int languageIndex) {
    about_.SendLanguage(languageIndex);
}

void AboutBoxOpener::Cancel() {
    about_.Close();
}

}  // namespace rx::ui
