// Opens the About box: the tray menu's About and the system menu's About open it, the language
// message reaches it, and the closing sequence closes it.
#pragma once

#include "shell/CAboutDlg.h"
#include "ui/host/MainWindowHost.h"
#include "ui/main/MainWindowPart.h"

namespace rx::ui {

class AboutBoxOpener final : public MainWindowPart {
  public:
    AboutBoxOpener(MainWindowHost& host, shell::AboutBox& about) : host_(host), about_(about) {}

    void RegisterCommands(CommandTable& table) override;
    void OnLanguage(int languageIndex) override;
    void Cancel() override;

  private:
    MainWindowHost& host_;
    shell::AboutBox& about_;
};

}  // namespace rx::ui
