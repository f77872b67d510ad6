#include "ui/main/KeyAssignmentOpener.h"

#include "platform/ProgramMessages.h"
#include "platform/qt/WindowMessage.h"

namespace rx::ui {

KeyAssignmentOpener::KeyAssignmentOpener(MainWindowHost& host, WindowState& state,
                                         const MainWindowServices& services)
    : dialog_(std::make_unique<Vantor_DlgComposite>(host, state, services)) {}

KeyAssignmentOpener::~KeyAssignmentOpener() = default;

void KeyAssignmentOpener::Open(int controlId) {
    dialog_->OpenForControl(controlId);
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
