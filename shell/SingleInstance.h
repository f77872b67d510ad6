// The command line and the single-instance rule, run by the main window's constructor before any
// window exists. A second copy hands over to the running one (OPEN, or KILL with "/Kill") and
// ends; a running copy is the one whose main window carries the window mark.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <filesystem>

#include "platform/qt/WindowMessage.h"

namespace rx::shell {

// How long a second copy waits for the running copy to handle its message.
inline constexpr int kRunningCopyTimeoutMs = 10000;

// The per-user instance lock file ("TQ63R25D") and the socket behind the window mark; empty when
// this user has no private run-time folder.
std::filesystem::path InstanceLockFile();
QString WindowMarkSocket();

// Sends `message` to the running copy. 1 when one was found (its window's result in `result`), 0
// when none runs.
int SendToRunningCopy(const platform::WindowMessage& message, std::int64_t* result = nullptr);

// `arguments` are those after the program name. "/Kill" asks a running copy to exit and ends
// this process. When another copy holds the instance lock and answers, it is sent OPEN and this
// process ends. Otherwise the background program is started and the function returns whether
// "/Start" asked to start hidden: this copy runs.
bool ApplyCommandLineAndInstanceRule(const QStringList& arguments);

}  // namespace rx::shell
