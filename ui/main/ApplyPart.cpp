/*
 * Runs the whole write on the calling thread, between posting the show and hide messages to the
 * progress indicator. Apply saves and sends the key store under one lock, disables the button on
 * full success and shows the notice last. The indicator is given ShowProgress, which switches the
 * picture and its timer together.
 */
#include "ui/main/ApplyPart.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "controls/ControlId.h"
#include "model/KeyStoreTransfer.h"
#include "model/WorkingCopy.h"
#include "platform/ProgramMessages.h"
#include "platform/StoreLocks.h"
#include "ui/main/CVantorDlg.h"
#include "ui/main/CommandTable.h"
#include "ui/main/MainWindowControlIds.h"
#include "ui/notices/ResultNotices.h"

namespace rx::ui {

namespace {

constexpr int kProgressPictureId = 1177;
constexpr int kProgressPeriodMs = 50;
constexpr auto kBeforeProgress = std::chrono::milliseconds(100);

}  // namespace

ApplyPart::ApplyPart(CVantorDlg& window, Context context)
    : window_(window),
      context_(std::move(context)),
      progress_(window, [this](bool shown) { ShowProgress(shown); }) {}

void ApplyPart::RegisterCommands(CommandTable& table) {
    table.Add(kApplyId, [this](int) { Apply(); });
}

int ApplyPart::Apply() {
    progress_.Start();
    // The caller blocks for these 100 ms, between starting the indicator and asking it to show.
    std::this_thread::sleep_for(kBeforeProgress);
    progress_.Post(kProgressShowMessage);

    // Stays 0 when nothing is pending, so the button is left as it is and 0 is returned.
    int written = 0;
    model::SendNotice notice = model::SendNotice::None;
    if (window_.ChangesPending()) {
        std::lock_guard lock(platform::KeyStoreLock());
        const int saved = model::SaveWorkingCopy(context_.keyStore, context_.perUserFolder());
        const model::SendOutcome sent =
            model::SendKeyStore(context_.keyStore, model::SendScope::CurrentProfile,
                                context_.keyboard, context_.exchange);
        notice = sent.notice;
        // A failed save does not stop the send, but either failure gives 0 and leaves Apply
        // enabled.
        written = saved == 1 && sent.result == 1 ? 1 : 0;
    }
    if (written == 1) {
        window_.SetApplyEnabled(false);
    }
    progress_.Post(kProgressHideMessage);
    // The box waits for the user; the key store lock is released by now.
    ShowSendNotice(notice);
    return written;
}

void ApplyPart::ShowProgress(bool shown) {
    // The window may lack the picture; the timer is switched either way.
    if (QWidget* picture = controls::FindControl(window_, kProgressPictureId)) {
        picture->setVisible(shown);
    }
    if (shown) {
        window_.Timers().Set(kProgressTimer, kProgressPeriodMs);
    } else {
        window_.Timers().Kill(kProgressTimer);
    }
}

}  // namespace rx::ui
