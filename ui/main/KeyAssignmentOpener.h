// Opens the key assignment dialog: clicks on key, G and macro buttons open it for their slot
// outside colour-pick and lighting edit modes, the language message reaches it, and the closing
// sequence cancels it. The dialog, with its pictures, is made at the first click that opens it: a
// window that never edits a key never holds it.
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
    bool IsOpen() const { return dialog_ != nullptr && dialog_->OpenCount() > 0; }
    void ReleasePictures() override;

  private:
    // Makes the dialog when it does not exist yet.
    Vantor_DlgComposite& Dialog();

    MainWindowHost& host_;
    WindowState& state_;
    const MainWindowServices& services_;
    std::unique_ptr<Vantor_DlgComposite> dialog_;
};

}  // namespace rx::ui
