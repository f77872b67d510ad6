#include "ui/main/KeyAssignmentOpener.h"

#include "controls/ControlId.h"
#include "platform/ProgramMessages.h"
#include "platform/qt/WindowMessage.h"

namespace rx::ui {

KeyAssignmentOpener::KeyAssignmentOpener(MainWindowHost& host, WindowState& state,
                                         const MainWindowServices& services)
    : host_(host),
      state_(state),
      normal_(host.Window().LoadStateSurface(u"main_normal.jpg")),
      over_(host.Window().LoadStateSurface(u"main_over.jpg")),
      down_(host.Window().LoadStateSurface(u"main_down.jpg")),
      disable_(host.Window().LoadStateSurface(u"main_disable.jpg")) {
    Vantor_DlgComposite::Context context{
        services.keyStore,
        services.settings,
        services.prompt,
        [this] { return state_.CurrentProfile(); },
        [this] { return host_.GBank(); },
        [this] { state_.SetChangesPending(true); },
        [this] { host_.RefreshKeyPrompts(); },
        [this](int entry) { host_.ResetKeyPrompt(entry); },
        [this](int id) {
            return static_cast<controls::CPngButton*>(controls::FindControl(host_.Window(), id));
        },
        [this](controls::CPngButton& button, bool editing) { ShowEditingLook(button, editing); },
        [this] { host_.OpenHelp(); },
        [&keyboard = services.keyboardState] { return keyboard.MacroSpace(); },
        {}};
    dialog_ =
        std::make_unique<Vantor_DlgComposite>(&host.Window(), services.paths.compositeSkinFile,
                                              services.paths.skinFolder, std::move(context));
}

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

void KeyAssignmentOpener::ShowEditingLook(controls::CPngButton& button, bool editing) {
    if (editing) {
        button.SetImagesOnly({&over_, &over_, &down_, &normal_, &over_}, true);
    } else {
        button.SetImagesOnly({&normal_, &over_, &down_, &normal_, &disable_}, true);
    }
}

}  // namespace rx::ui
