/*
 * Saves the edited key store and sends it to the keyboard in three steps on two threads. The
 * request is copied from the window state on the UI thread, the worker writes under the key store
 * lock, and the completion updates the state and shows the notice on the UI thread.
 */
#include "ui/main/ApplyCommand.h"

#include <mutex>

#include "model/WorkingCopy.h"
#include "platform/StoreLocks.h"
#include "ui/main/CommandTable.h"
#include "ui/main/MainWindowControlIds.h"
#include "ui/notices/ResultNotices.h"

namespace rx::ui {

ApplyRequest MakeApplyRequest(const WindowState& state, const MainWindowServices& services) {
    return {state.ChangesPending(), services.paths.perUserFolder};
}

ApplyResult WriteApply(const ApplyRequest& request, const MainWindowServices& services,
                       device::CommandExchange& exchange) {
    ApplyResult result;
    // Returns the default result, written 0 and no notice, so FinishApply leaves the pending flag
    // alone.
    if (!request.changesPending) {
        return result;
    }
    // Held over both calls, so that the folder and the keyboard get the same contents.
    std::lock_guard lock(platform::KeyStoreLock());
    const int saved = model::SaveWorkingCopy(services.keyStore, request.perUserFolder);
    // Takes the send lock inside, after the key store lock as the order requires.
    const model::SendOutcome sent = model::SendKeyStore(
        services.keyStore, model::SendScope::CurrentProfile, services.keyboardState, exchange);
    result.notice = sent.notice;
    // The send is tried even after a failed save; saved 0 with sent 1 gives 0, and the changes
    // stay pending.
    result.written = saved == 1 && sent.result == 1 ? 1 : 0;
    return result;
}

void FinishApply(WindowState& state, const MainWindowServices& services,
                 const ApplyResult& result) {
    if (result.written == 1) {
        state.SetChangesPending(false);
    }
    ShowSendNotice(services.prompt, services.language.Index(), result.notice);
}

ApplyCommand::ApplyCommand(MainWindowHost& host, WindowState& state,
                           const MainWindowServices& services)
    : host_(host), state_(state), services_(services) {}

void ApplyCommand::RegisterCommands(CommandTable& table) {
    table.Add(kApplyId, [this](int) { Apply(); });
}

int ApplyCommand::Apply() {
    // The captures are evaluated here, before the worker gets the job, so the job itself reads no
    // window state.
    return host_.RunKeyboardJob(
        [this, request = MakeApplyRequest(state_, services_), &exchange = host_.Exchange()] {
            const ApplyResult result = WriteApply(request, services_, exchange);
            // Takes the result by value, because the job's local is gone when the completion runs.
            return KeyboardCompletion([this, result] { FinishApply(state_, services_, result); });
        });
}

}  // namespace rx::ui
