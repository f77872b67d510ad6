// Apply (control 1006): writes the pending key assignments and macros of the current profile to
// the keyboard while the busy indicator runs, and keeps the per-user working copy in step. Apply
// stays enabled unless both the working copy and the keyboard took the key store, so that the
// user can try again.
#pragma once

#include <filesystem>
#include <functional>

#include "device/CommandExchange.h"
#include "model/KeyStore.h"
#include "model/KeyboardState.h"
#include "ui/main/MainWindowPart.h"
#include "ui/main/ProgressIndicator.h"

namespace rx::ui {

class CVantorDlg;

class ApplyPart final : public MainWindowPart {
  public:
    struct Context {
        model::KeyStore& keyStore;
        model::KeyboardState& keyboard;
        device::CommandExchange& exchange;
        // Known only once the window has prepared the per-user folder.
        std::function<std::filesystem::path()> perUserFolder;
    };

    ApplyPart(CVantorDlg& window, Context context);

    void RegisterCommands(CommandTable& table) override;
    void OnLanguage(int) override {}
    void Cancel() override {}

    // 1 when the changes were written and Apply was disabled; 0 when nothing was pending or
    // something failed.
    int Apply();

  private:
    void ShowProgress(bool shown);

    CVantorDlg& window_;
    Context context_;
    ProgressIndicator progress_;
};

}  // namespace rx::ui
