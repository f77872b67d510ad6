// The main window's part of start-up and shutdown that belongs to the application shell. The
// main window calls the start-up steps during its initialisation in the order they are declared,
// between its own steps, and RunShutdown from its exit commands after hiding itself.
#pragma once

#include <QWidget>
#include <functional>
#include <span>

#include <filesystem>

#include "device/KorvelBinding.h"
#include "platform/AppPaths.h"

namespace rx::shell {

// The bound device-service library: the command exchange over it and the number of keyboards it
// reported.
struct BoundDevice {
    device::CommandExchange* exchange = nullptr;
    int keyboards = 0;
};

// Binds the device-service library in `programFolder`, registers its reads and sets up the
// command exchange. On any failure the process ends at once with exit code 0 and no message.
BoundDevice BindDeviceServiceOrEnd(const std::filesystem::path& programFolder,
                                   device::ReportHandler onEventReport,
                                   device::CountHandler onCountChanged);
// The same for the library beside this program (the path table's program folder).
BoundDevice BindProgramDeviceServiceOrEnd(device::ReportHandler onEventReport,
                                          device::CountHandler onCountChanged);
// Sends the G-bank indicator report through the bound library: 1, or 0 when it failed.
int WriteBankIndicator(std::span<const std::uint8_t> report);

// `paths` with the per-user entries added; the process's path table gets them too (the language
// lookups of other threads read it). Seeds the per-user folder on the first run.
platform::AppPaths PreparePerUserFolder(platform::AppPaths paths);

// Marks `window` as this copy's main window: from now on a second copy's OPEN and KILL reach it
// as window messages. 1, or 0 when this user has no run-time folder or the mark cannot be set.
int SetWindowMark(QWidget* window);

// Creates the 208 named events. 1, or 0 when some could not be created (not reported).
int CreateNamedEvents();

// What shutdown asks of the parts of the program that exist beside the shell. Empty hooks are
// skipped.
struct ShutdownHooks {
    // Cancels the open child dialogs: About box, profile manager, key assignment dialog.
    std::function<void()> cancelDialogs;
    std::function<void()> removeTrayIcon;
    // Releases the string table, the macro list and the key-assignment image; runs under the key
    // store lock.
    std::function<void()> releaseKeyStore;
    // Releases the send copy; runs under the send lock.
    std::function<void()> releaseSendCopy;
    // Ends the main window's run.
    std::function<void()> endRun;
};

// The shutdown, for the exit commands: dialogs cancelled, the instance lock and the named events
// closed, the tray icon removed and the window disabled, the key store and the send copy released
// under their locks, the window mark removed, and the run ended. The device-service library is not
// told.
void RunShutdown(QWidget* window, const ShutdownHooks& hooks);

}  // namespace rx::shell
