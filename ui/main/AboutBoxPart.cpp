/*
 * Reaches the About box through CAboutDlg's static functions and keeps no pointer to it, so each
 * call works on whatever box exists then.
 */
#include "ui/main/AboutBoxPart.h"

#include "platform/ProgramMessages.h"
#include "platform/qt/WindowMessage.h"
#include "shell/CAboutDlg.h"
#include "ui/main/CommandTable.h"
#include "ui/main/MainWindowMessages.h"

namespace rx::ui {

void AboutBoxPart::RegisterCommands(CommandTable& table) {
    const auto open = [this](int) { shell::CAboutDlg::CreateAbout(&window_); };
    table.Add(kTrayAboutCommand, open);
    table.Add(kSystemCommandAbout, open);
}

void AboutBoxPart::OnLanguage(int languageIndex) {
    // With no box there is nobody to tell, and the message is dropped.
    if (auto* about = shell::CAboutDlg::Instance()) {
        platform::SendWindowMessage(about, {kLanguageMessage, kLanguageTag, languageIndex});
    }
}

void AboutBoxPart::Cancel() {
    shell::CAboutDlg::CloseAbout();
}

}  // namespace rx::ui
