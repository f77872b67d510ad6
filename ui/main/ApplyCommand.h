// Apply (control 1006): writes the pending key assignments and macros of the current profile to
// the keyboard on the keyboard worker, and keeps the per-user working copy in step. Apply stays
// enabled unless both the working copy and the keyboard took the key store, so that the user can
// try again. The write is split so that Default and the profile switch can run it inside their
// own keyboard job: the request is taken on the UI thread, the write runs on the worker, the
// result is shown on the UI thread.
#pragma once

#include <filesystem>

#include "device/CommandExchange.h"
#include "model/KeyStoreTransfer.h"
#include "ui/host/MainWindowHost.h"
#include "ui/host/MainWindowServices.h"
#include "ui/host/WindowState.h"
#include "ui/main/MainWindowPart.h"

namespace rx::ui {

// What Apply writes, as the window stood when it was asked for.
struct ApplyRequest {
    bool changesPending = false;
    std::filesystem::path perUserFolder;
};

struct ApplyResult {
    // 1 when the working copy and the keyboard both took the key store.
    int written = 0;
    model::SendNotice notice = model::SendNotice::None;
};

ApplyRequest MakeApplyRequest(const WindowState& state, const MainWindowServices& services);
// Saves the working copy and sends the current profile under the key store lock; nothing when
// no change waits. Keyboard worker.
ApplyResult WriteApply(const ApplyRequest& request, const MainWindowServices& services,
                       device::CommandExchange& exchange);
// Disables Apply when written, then tells the notice. UI thread, no lock held.
void FinishApply(WindowState& state, const MainWindowServices& services, const ApplyResult& result);

class ApplyCommand final : public MainWindowPart {
  public:
    // `services` are the window's: the per-user folder is known only once it is initialised.
    ApplyCommand(MainWindowHost& host, WindowState& state, const MainWindowServices& services);

    void RegisterCommands(CommandTable& table) override;
    void OnLanguage(int) override {}
    void Cancel() override {}

    // Hands the write to the keyboard worker; 1 when taken, kKeyboardBusy while another write
    // runs.
    int Apply();

  private:
    MainWindowHost& host_;
    WindowState& state_;
    const MainWindowServices& services_;
};

}  // namespace rx::ui
