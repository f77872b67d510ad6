#include "ui/main/ApplyCommand.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "controls/ControlId.h"
#include "model/KeyStoreTransfer.h"
#include "model/WorkingCopy.h"
#include "platform/ProgramMessages.h"
#include "platform/StoreLocks.h"
#include "ui/main/CommandTable.h"
#include "ui/main/MainWindowControlIds.h"
#include "ui/notices/ResultNotices.h"

namespace rx::ui {

namespace {

constexpr int kProgressPeriodMs = 50;
constexpr auto kBeforeProgress = std::chrono::milliseconds(100);

}  // namespace

ApplyCommand::ApplyCommand(MainWindowHost& host, WindowState& state,
                           const MainWindowServices& services)
    : host_(host),
      state_(state),
      services_(services),
      progress_(host.Window(), [this](bool shown) { ShowProgress(shown); }) {}

void ApplyCommand::RegisterCommands(CommandTable& table) {
    table.Add(kApplyId, [this](int) { Apply(); });
}

int ApplyCommand::Apply() {
    progress_.Start();
    std::this_thread::sleep_for(kBeforeProgress);
    progress_.Post(kProgressShowMessage);

    int written = 0;
    model::SendNotice notice = model::SendNotice::None;
    if (state_.ChangesPending()) {
        std::lock_guard lock(platform::KeyStoreLock());
        const int saved = model::SaveWorkingCopy(services_.keyStore, services_.paths.perUserFolder);
        const model::SendOutcome sent =
            model::SendKeyStore(services_.keyStore, model::SendScope::CurrentProfile,
                                services_.keyboardState, host_.Exchange());
        notice = sent.notice;
        written = saved == 1 && sent.result == 1 ? 1 : 0;
    }
    if (written == 1) {
        state_.SetChangesPending(false);
    }
    progress_.Post(kProgressHideMessage);
    // The box waits for the user; the key store lock is released by now.
    ShowSendNotice(notice);
    return written;
}

void ApplyCommand::ShowProgress(bool shown) {
    if (QWidget* picture = controls::FindControl(host_.Window(), kProgressPictureId)) {
        picture->setVisible(shown);
    }
    if (shown) {
        host_.StartTimer(kProgressTimer, kProgressPeriodMs);
    } else {
        host_.KillTimer(kProgressTimer);
    }
}

}  // namespace rx::ui
