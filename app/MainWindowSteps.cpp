/*
 * Start-up and shutdown steps of the main window, which meet in the process-wide State(). Start-up
 * leaves the window, the command exchange, the window mark and the named events there, and
 * RunShutdown closes the last two again. Binding the device service ends the process on failure,
 * so the steps after it can count on a bound exchange.
 */
#include "app/MainWindowSteps.h"

#include <mutex>

#include "app/PerUserFolder.h"
#include "app/SingleInstance.h"
#include "app/StartupState.h"
#include "platform/AppPaths.h"
#include "platform/StoreLocks.h"

namespace rx::app {

namespace {

void RunHook(const std::function<void()>& hook) {
    if (hook) {
        hook();
    }
}

}  // namespace

void RecordMainWindow(QWidget* window) {
    State().mainWindow = window;
}

int BindDeviceServiceOrEnd(device::ReportHandler onEventReport,
                           device::CountHandler onCountChanged) {
    device::CommandExchange* exchange = nullptr;
    int keyboards = 0;
    if (device::BindDeviceService(platform::Paths().programFolder, std::move(onEventReport),
                                  std::move(onCountChanged), exchange, keyboards) != 1) {
        EndProcessAtOnce();
    }
    State().exchange = exchange;
    State().keyboardCountAtStart = keyboards;
    return keyboards;
}

// The paths are completed in a copy, which replaces the shared table before the folder is seeded
// from it.
void PreparePerUserFolder() {
    platform::AppPaths paths = platform::Paths();
    platform::BuildPerUserPaths(paths, platform::LocalAppDataFolder());
    platform::SetPaths(paths);
    SeedPerUserFolder(paths);
}

int SetWindowMark(QWidget* window) {
    const QString socket = WindowMarkSocket();
    if (socket.isEmpty()) {
        return 0;
    }
    auto& mark = State().windowMark;
    mark = std::make_unique<platform::RunningCopyChannel>(window);
    return mark->Listen(socket);
}

int CreateNamedEvents() {
    return State().namedEvents.Create();
}

// An empty hook is skipped, so a caller fills in just those it needs; endRun comes last, once
// everything else is released.
void RunShutdown(QWidget* window, const ShutdownHooks& hooks) {
    StartupState& state = State();
    RunHook(hooks.cancelDialogs);
    state.instanceLock.Close();
    state.namedEvents.Close();
    RunHook(hooks.removeTrayIcon);
    window->setEnabled(false);
    {
        // This lock is released before the send lock is taken, so the two are never nested here.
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

}  // namespace rx::app
