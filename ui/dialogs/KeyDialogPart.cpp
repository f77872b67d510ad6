/*
 * Ties the key assignment dialog to the main window. The constructor loads the button faces, hands
 * the dialog callbacks into the window and installs an opener through which key clicks arrive.
 * Language changes and cancelling are passed on to the dialog, and the destructor takes the opener
 * out again.
 */
#include "ui/dialogs/KeyDialogPart.h"

#include "controls/ControlId.h"
#include "platform/ProgramMessages.h"
#include "platform/qt/WindowMessage.h"
#include "ui/main/CVantorDlg.h"
#include "ui/main/WebAddresses.h"

namespace rx::ui {

KeyDialogPart::KeyDialogPart(CVantorDlg& window, Services services)
    : window_(window),
      normal_(window.LoadStateSurface(u"main_normal.jpg")),
      over_(window.LoadStateSurface(u"main_over.jpg")),
      down_(window.LoadStateSurface(u"main_down.jpg")),
      disable_(window.LoadStateSurface(u"main_disable.jpg")) {
    // The fields are filled by position, so their order must match the Context declaration. The
    // keyboard capture binds to the object behind the reference, not to the services parameter,
    // which ends with the constructor.
    Vantor_DlgComposite::Context context{
        services.keyStore,
        services.settings,
        services.prompt,
        [this] { return window_.CurrentProfile(); },
        [this] { return window_.GBank(); },
        [this] { window_.SetApplyEnabled(true); },
        [this] { window_.RefreshKeyPrompts(); },
        [this](int entry) { window_.Prompts().ResetKeyPrompt(entry); },
        [this](int id) {
            return static_cast<controls::CPngButton*>(controls::FindControl(window_, id));
        },
        [this](controls::CPngButton& button, bool editing) { ShowEditingLook(button, editing); },
        [help = services.paths.helpFolder] { OpenHelpPage(help); },
        [&keyboard = services.keyboard] { return keyboard.MacroSpace(); },
        {}};
    dialog_ = std::make_unique<Vantor_DlgComposite>(&window, services.paths.compositeSkinFile,
                                                    services.paths.skinFolder, std::move(context));
    window.SetKeyDialogOpener([this](int controlId) { dialog_->OpenForControl(controlId); });
}

KeyDialogPart::~KeyDialogPart() {
    // The opener captures this part and uses dialog_. The destructor body runs before the members
    // go, so no click can reach a destroyed dialog.
    window_.SetKeyDialogOpener(nullptr);
}

void KeyDialogPart::RegisterCommands(CommandTable&) {
    // The window's key clicks reach the dialog through the opener, after the lighting switch and
    // colour-pick mode have had their say.
}

void KeyDialogPart::OnLanguage(int languageIndex) {
    // Without an open dialog there is nothing to relabel, so no message is sent.
    if (dialog_->OpenCount() > 0) {
        platform::SendWindowMessage(dialog_.get(), {kLanguageMessage, kLanguageTag, languageIndex});
    }
}

void KeyDialogPart::Cancel() {
    dialog_->CancelEditing();
}

void KeyDialogPart::ShowEditingLook(controls::CPngButton& button, bool editing) {
    if (editing) {
        // A key being edited shows the over face where it otherwise shows the normal one.
        button.SetImagesOnly({&over_, &over_, &down_, &normal_, &over_}, true);
    } else {
        button.SetImagesOnly({&normal_, &over_, &down_, &normal_, &disable_}, true);
    }
}

}  // namespace rx::ui
