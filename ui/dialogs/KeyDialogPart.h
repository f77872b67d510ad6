// The key assignment dialog as a part of the main window: clicks on key, G and macro buttons open
// it for their slot, the language message reaches it, and the closing sequence cancels it.
#pragma once

#include <memory>

#include "model/KeyStore.h"
#include "model/KeyboardState.h"
#include "platform/AppPaths.h"
#include "platform/Prompt.h"
#include "platform/SettingsStore.h"
#include "skin/qt/StateSurface.h"
#include "ui/dialogs/Vantor_DlgComposite.h"
#include "ui/main/MainWindowPart.h"

namespace rx::ui {

class CVantorDlg;

class KeyDialogPart final : public MainWindowPart {
  public:
    struct Services {
        model::KeyStore& keyStore;
        model::KeyboardState& keyboard;
        platform::SettingsStore& settings;
        platform::Prompt& prompt;
        const platform::AppPaths& paths;
    };

    KeyDialogPart(CVantorDlg& window, Services services);
    ~KeyDialogPart() override;

    void RegisterCommands(CommandTable& table) override;
    void OnLanguage(int languageIndex) override;
    void Cancel() override;

    Vantor_DlgComposite& Dialog() { return *dialog_; }

  private:
    void ShowEditingLook(controls::CPngButton& button, bool editing);

    CVantorDlg& window_;
    // The faces of the key being edited, and the ordinary ones it gets back.
    skin::StateSurface normal_, over_, down_, disable_;
    std::unique_ptr<Vantor_DlgComposite> dialog_;
};

}  // namespace rx::ui
