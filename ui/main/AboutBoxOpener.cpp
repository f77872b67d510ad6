#include "ui/main/AboutBoxOpener.h"

#include "platform/ProgramMessages.h"
#include "platform/qt/WindowMessage.h"
#include "shell/CAboutDlg.h"
#include "ui/main/CommandTable.h"
#include "ui/main/MainWindowMessages.h"

namespace rx::ui {

void AboutBoxOpener::RegisterCommands(CommandTable& table) {
    const auto open = [this](int) { shell::CAboutDlg::CreateAbout(&host_.Window()); };
    table.Add(kTrayAboutCommand, open);
    table.Add(kSystemCommandAbout, open);
}

void AboutBoxOpener::OnLanguage(int languageIndex) {
    if (auto* about = shell::CAboutDlg::Instance()) {
        platform::SendWindowMessage(about, {kLanguageMessage, kLanguageTag, languageIndex});
    }
}

void AboutBoxOpener::Cancel() {
    shell::CAboutDlg::CloseAbout();
}

}  // namespace rx::ui
