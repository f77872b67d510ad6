// Opens the About box: the tray menu's About and the system menu's About open it, the language
// message reaches it, and the closing sequence closes it.
#pragma once

#include "ui/host/MainWindowHost.h"
#include "ui/main/MainWindowPart.h"

namespace rx::ui {

class AboutBoxOpener final : public MainWindowPart {
  public:
    explicit AboutBoxOpener(MainWindowHost& host) : host_(host) {}

    void RegisterCommands(CommandTable& table) override;
    void OnLanguage(int languageIndex) override;
    void Cancel() override;

  private:
    MainWindowHost& host_;
};

}  // namespace rx::ui
