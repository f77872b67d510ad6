// The About box as a part of the main window: the tray menu's About and the system menu's About
// open it, the language message reaches it, and the closing sequence closes it.
#pragma once

#include <QWidget>

#include "ui/main/MainWindowPart.h"

namespace rx::ui {

class AboutBoxPart final : public MainWindowPart {
  public:
    explicit AboutBoxPart(QWidget& window) : window_(window) {}

    void RegisterCommands(CommandTable& table) override;
    void OnLanguage(int languageIndex) override;
    void Cancel() override;

  private:
    QWidget& window_;
};

}  // namespace rx::ui
