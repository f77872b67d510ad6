/*
 * Ties the main window to the device library, the per-user folder and the process-wide start-up
 * record. SetWindowMark and CreateNamedEvents fill that record during start-up; RunShutdown closes
 * what it holds, calling the window's own parts through hooks between those steps.
 */
#include "shell/MainWindowSteps.h"

#include <mutex>

#include "platform/AppPaths.h"
#include "platform/StoreLocks.h"
#include "shell/PerUserFolder.h"
#include "shell/SingleInstance.h"
#include "shell/StartupState.h"

namespace rx::shell {

namespace {

void RunHook(const std::function<void()>& hook) {
    if (hook) {
        hook();
    }
}

}  // namespace

BoundDevice BindDeviceServiceOrEnd(const std::filesystem::path& programFolder,
                                   device::ReportHandler onEventReport,
                                   device::CountHandler onCountChanged) {
    BoundDevice bound;
    // The call fills `bound` through its last two arguments; a result other than 1 never returns
    // from here, so callers need no check.
    if (device::BindDeviceService(programFolder, std::move(onEventReport),
                                  std::move(onCountChanged), bound.exchange,
                                  bound.keyboards) != 1) {
        EndProcessAtOnce();
    }
    return bound;
}

BoundDevice BindProgramDeviceServiceOrEnd(device::ReportHandler onEventReport,
                                          device::CountHandler onCountChanged) {
    return BindDeviceServiceOrEnd(platform::Paths().programFolder, std::move(onEventReport),
                                  std::move(onCountChanged));
}

int WriteBankIndicator(std::span<const std::uint8_t> report) {
    return device::KorvelBinding::Instance().WriteIndicator(report);
}

platform::AppPaths PreparePerUserFolder(platform::AppPaths paths) {
    // The per-user entries must be in `paths` before it is published and before seeding, which
    // reads its folder and colour prefix.
    platform::BuildPerUserPaths(paths, platform::LocalAppDataFolder());
    platform::SetPaths(paths);
    SeedPerUserFolder(paths);
    return paths;
}

int SetWindowMark(QWidget* window) {
    const QString socket = WindowMarkSocket();
    if (socket.isEmpty()) {
        return 0;
    }
    auto& mark = State().windowMark;
    // The record owns the channel before it listens, so it outlives this call and RunShutdown can
    // close it.
    mark = std::make_unique<platform::RunningCopyChannel>(window);
    return mark->Listen(socket);
}

int CreateNamedEvents() {
    return State().namedEvents.Create();
}

void RunShutdown(QWidget* window, const ShutdownHooks& hooks) {
    StartupState& state = State();
    RunHook(hooks.cancelDialogs);
    // From here on a newly started copy can take the lock and run by itself instead of handing
    // over to this one.
    state.instanceLock.Close();
    state.namedEvents.Close();
    RunHook(hooks.removeTrayIcon);
    window->setEnabled(false);
    {
        // Each lock covers its own release and is dropped before the next is taken, so the two are
        // never nested here.
        std::lock_guard keyStore(platform::KeyStoreLock());
        RunHook(hooks.releaseKeyStore);
    }
    {
        std::lock_guard send(platform::SendLock());
        RunHook(hooks.releaseSendCopy);
    }
    // Stops new connections only: a KILL being answered keeps its connection.
    if (state.windowMark) {
        state.windowMark->Close();
    }
    RunHook(hooks.endRun);
}

}  // namespace rx::shell
