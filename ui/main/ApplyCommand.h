// Apply (control 1006): writes the pending key assignments and macros of the current profile to
// the keyboard while the busy indicator runs, and keeps the per-user working copy in step. Apply
// stays enabled unless both the working copy and the keyboard took the key store, so that the
// user can try again.
#pragma once

#include "ui/host/MainWindowHost.h"
#include "ui/host/MainWindowServices.h"
#include "ui/host/WindowState.h"
#include "ui/main/MainWindowPart.h"
#include "ui/main/ProgressIndicator.h"

namespace rx::ui {

class ApplyCommand final : public MainWindowPart {
  public:
    // `services` are the window's: the per-user folder is known only once it is initialised.
    ApplyCommand(MainWindowHost& host, WindowState& state, const MainWindowServices& services);

    void RegisterCommands(CommandTable& table) override;
    void OnLanguage(int) override {}
    void Cancel() override {}

    // 1 when the changes were written and Apply was disabled; 0 when nothing was pending or
    // something failed.
    int Apply();

  private:
    void ShowProgress(bool shown);

    MainWindowHost& host_;
    WindowState& state_;
    const MainWindowServices& services_;
    ProgressIndicator progress_;
};

}  // namespace rx::ui
