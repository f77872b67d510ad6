/*
 * Creates the key assignment dialog on first use, keeps it for later clicks, and mirrors whether
 * it is open into the window state.
 */
#include "ui/main/KeyAssignmentOpener.h"

#include "platform/ProgramMessages.h"
#include "platform/qt/WindowMessage.h"

namespace rx::ui {

KeyAssignmentOpener::KeyAssignmentOpener(MainWindowHost& host, WindowState& state,
                                         const MainWindowServices& services)
    : host_(host), state_(state), services_(services) {}

KeyAssignmentOpener::~KeyAssignmentOpener() = default;

Vantor_DlgComposite& KeyAssignmentOpener::Dialog() {
    if (!dialog_) {
        dialog_ = std::make_unique<Vantor_DlgComposite>(host_, state_, services_);
    }
    return *dialog_;
}

void KeyAssignmentOpener::Open(int controlId) {
    // Told to the window state, so that what waits for the dialog learns when it closed.
    state_.SetKeyDialogOpen(true);
    Dialog().OpenForControl(controlId);
    // Read back from the dialog's open count instead of being set to false, so the state stays
    // true while the count is above zero.
    state_.SetKeyDialogOpen(IsOpen());
}

void KeyAssignmentOpener::OnLanguage(int languageIndex) {
    if (IsOpen()) {
        platform::SendWindowMessage(dialog_.get(), {kLanguageMessage, kLanguageTag, languageIndex});
    }
}

void KeyAssignmentOpener::ReleasePictures() {
    // Tests the pointer instead of calling Dialog(), which would create the dialog just to release
    // its pictures.
    if (dialog_) {
        dialog_->ReleasePictures();
    }
}

void KeyAssignmentOpener::Cancel() {
    if (dialog_) {
        dialog_->CancelEditing();
    }
}

}  // namespace rx::ui
