#include "ui/main/KeyAssignmentOpener.h"

#include "platform/ProgramMessages.h"
#include "platform/qt/WindowMessage.h"

namespace rx::ui {

KeyAssignmentOpener::KeyAssignmentOpener(MainWindowHost& host, WindowState& state,
                                         const MainWindowServices& services)
    : state_(state), dialog_(std::make_unique<Vantor_DlgComposite>(host, state, services)) {}

KeyAssignmentOpener::~KeyAssignmentOpener() = default;

void KeyAssignmentOpener::Open(int controlId) {
    // Told to the window state, so that what waits for the dialog learns when it closed.
    state_.SetKeyDialogOpen(true);
    dialog_->OpenForControl(controlId);
    state_.SetKeyDialogOpen(IsOpen());
}

void KeyAssignmentOpener::OnLanguage(int languageIndex) {
    if (dialog_->OpenCount() > 0) {
        platform::SendWindowMessage(dialog_.get(), {kLanguageMessage, kLanguageTag, languageIndex});
    }
}

void KeyAssignmentOpener::Cancel() {
    dialog_->CancelEditing();
}

}  // namespace rx::ui
