// Opens the key assignment dialog: clicks on key, G and macro buttons open it for their slot
// outside colour-pick and lighting edit modes, the language message reaches it, and the closing
// sequence cancels it.
#pragma once

#include <memory>

#include "ui/dialogs/Vantor_DlgComposite.h"
#include "ui/host/MainWindowHost.h"
#include "ui/host/MainWindowServices.h"
#include "ui/host/WindowState.h"
#include "ui/main/MainWindowPart.h"

namespace rx::ui {

class KeyAssignmentOpener final : public MainWindowPart {
  public:
    KeyAssignmentOpener(MainWindowHost& host, WindowState& state,
                        const MainWindowServices& services);
    ~KeyAssignmentOpener() override;

    // The window's key clicks reach the dialog through Open, after the lighting switch and
    // colour-pick mode have had their say.
    void RegisterCommands(CommandTable&) override {}
    void OnLanguage(int languageIndex) override;
    void Cancel() override;

    // Runs the dialog modally for the slot of key, G or macro button `controlId`.
    void Open(int controlId);
    bool IsOpen() const { return dialog_->OpenCount() > 0; }
    Vantor_DlgComposite& Dialog() { return *dialog_; }

  private:
    WindowState& state_;
    std::unique_ptr<Vantor_DlgComposite> dialog_;
};

}  // namespace rx::ui
