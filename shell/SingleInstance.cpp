#include "shell/SingleInstance.h"

#include "platform/AppPaths.h"
#include "platform/BackgroundProgram.h"
#include "platform/ProgramMessages.h"
#include "platform/RuntimeFolder.h"
#include "platform/qt/RunningCopyChannel.h"
#include "shell/CommandLine.h"
#include "shell/StartupState.h"

namespace rx::shell {

namespace {

constexpr const char* kInstanceName = "TQ63R25D";

}  // namespace

std::filesystem::path InstanceLockFile() {
    const std::filesystem::path folder = platform::PerUserRuntimeFolder();
    return folder.empty() ? folder : folder / kInstanceName;
}

QString WindowMarkSocket() {
    const std::filesystem::path lock = InstanceLockFile();
    return lock.empty() ? QString() : QString::fromStdString(lock.string() + ".main");
}

int SendToRunningCopy(const platform::WindowMessage& message, std::int64_t* result) {
    const QString socket = WindowMarkSocket();
    if (socket.isEmpty()) {
        return 0;
    }
    return platform::RunningCopyChannel::SendToRunningCopy(socket, message, kRunningCopyTimeoutMs,
                                                           result);
}

bool ApplyCommandLineAndInstanceRule(const QStringList& arguments) {
    bool startHidden = false;
    for (const QString& argument : arguments) {
        switch (ClassifyArgument(argument)) {
            case CommandSwitch::Kill:
                // "/Kill" never starts a copy of its own, whether or not one was running.
                SendToRunningCopy({kKillMessage, kKillTag, 0});
                EndProcessAtOnce();
            case CommandSwitch::Start:
                startHidden = true;
                break;
            case CommandSwitch::None:
                break;
        }
    }
    const std::filesystem::path lockFile = InstanceLockFile();
    if (!lockFile.empty() &&
        State().instanceLock.Open(lockFile) == platform::InstanceLock::State::HeldElsewhere) {
        // The holder may still be starting (no window mark yet); then this copy runs as well.
        if (SendToRunningCopy({kOpenMessage, kOpenTag, 0}) == 1) {
            EndProcessAtOnce();
        }
    }
    // The program works without its background helper; nothing is shown when it cannot start.
    static_cast<void>(platform::StartBackgroundProgram(platform::Paths().backgroundProgram));
    return startHidden;
}

}  // namespace rx::shell
