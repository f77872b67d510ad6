// Runs a command against a virtual keyboard on the real device path: fake /sys and /dev/hidraw
// nodes for the keyboard (umockdev), answered by the simulated keyboard, with the command under
// the umockdev preload and without RX07B_DEVICE, so it finds the keyboard as it would a real one.
//
//   rx07b-virtual-keyboard [--refuse-nodes] [--user NAME] COMMAND [ARGS...]
//
// RX07B_SIM_STATE names the simulated keyboard's memory file, as for RX07B_DEVICE=sim, and
// `rx07b-tool sim` steers it (unplug, plug, profile, faults) over the same control socket.
// --refuse-nodes gives the nodes mode 000; --user runs the command as that user (root only), so
// the mode refuses it. Ends with the command's exit code (128 + signal when it was killed).

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "KeyboardLink.h"
#include "VirtualKeyboardTree.h"
#include "korvel/SimControlServer.h"

namespace {

constexpr int kUsageExit = 2;
constexpr int kStartFailedExit = 125;
constexpr int kExecFailedExit = 127;
constexpr const char* kPreload = "libumockdev-preload.so.0";

volatile sig_atomic_t gChild = 0;

void Forward(int signal) {
    if (gChild > 0) {
        kill(gChild, signal);
    }
}

int Usage() {
    std::fprintf(stderr,
                 "usage: rx07b-virtual-keyboard [--refuse-nodes] [--user NAME] COMMAND "
                 "[ARGS...]\n");
    return kUsageExit;
}

bool UnderPreload() {
    const char* preload = std::getenv("LD_PRELOAD");
    return preload && std::strstr(preload, kPreload);
}

// The fake tree's udev announcements are sent from inside the mock environment, so the runner
// itself runs under the preload (the command inherits it): starts this program again under it
// when it is not yet. Returns only when that fails.
void EnterMockEnvironment(char** argv) {
    if (UnderPreload()) {
        return;
    }
    const char* preload = std::getenv("LD_PRELOAD");
    const std::string preloads =
        preload && *preload ? std::string(kPreload) + ":" + preload : std::string(kPreload);
    setenv("LD_PRELOAD", preloads.c_str(), 1);
    execv("/proc/self/exe", argv);
    std::perror("rx07b-virtual-keyboard: cannot start under the umockdev preload");
}

// In the child: the command's environment and user, then the command. Never returns.
[[noreturn]] void Exec(char** command, const passwd* user) {
    unsetenv("RX07B_DEVICE");
    if (user &&
        (setgroups(0, nullptr) != 0 || setgid(user->pw_gid) != 0 || setuid(user->pw_uid) != 0)) {
        std::perror("rx07b-virtual-keyboard: cannot become the user");
        std::_Exit(kExecFailedExit);
    }
    execvp(command[0], command);
    std::fprintf(stderr, "rx07b-virtual-keyboard: cannot run %s: %s\n", command[0],
                 std::strerror(errno));
    std::_Exit(kExecFailedExit);
}

int ExitCodeOf(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : kStartFailedExit;
}

}  // namespace

int main(int argc, char** argv) {
    EnterMockEnvironment(argv);
    if (!UnderPreload()) {
        return kStartFailedExit;
    }
    bool refuse = false;
    const passwd* user = nullptr;
    int first = 1;
    for (; first < argc && argv[first][0] == '-'; ++first) {
        const std::string option = argv[first];
        if (option == "--refuse-nodes") {
            refuse = true;
        } else if (option == "--user" && first + 1 < argc) {
            user = getpwnam(argv[++first]);
            if (!user) {
                std::fprintf(stderr, "rx07b-virtual-keyboard: no user %s\n", argv[first]);
                return kUsageExit;
            }
        } else if (option == "--") {
            ++first;
            break;
        } else {
            return Usage();
        }
    }
    if (first >= argc) {
        return Usage();
    }

    virtual_keyboard::VirtualKeyboardTree tree;
    if (refuse) {
        tree.RefuseNodes();
    }
    const char* stateFile = std::getenv("RX07B_SIM_STATE");
    virtual_keyboard::KeyboardLink link(tree, stateFile ? stateFile : "");
    if (!link.Started()) {
        std::fprintf(stderr, "rx07b-virtual-keyboard: the virtual keyboard did not start\n");
        return kStartFailedExit;
    }
    // `rx07b-tool sim` steers this keyboard as it steers the program's simulated one; without the
    // socket the keyboard still works, only unsteered.
    korvel::SimControlServer control(korvel::SimKeyboard::Instance(),
                                     korvel::SimControlSocketPath());
    if (control.Start() < 0) {
        std::fprintf(stderr, "rx07b-virtual-keyboard: no control socket for rx07b-tool sim\n");
    }

    struct sigaction forward {};
    forward.sa_handler = Forward;
    sigemptyset(&forward.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        sigaction(signal, &forward, nullptr);
    }
    const pid_t child = fork();
    if (child < 0) {
        std::perror("rx07b-virtual-keyboard: fork");
        return kStartFailedExit;
    }
    if (child == 0) {
        Exec(argv + first, user);
    }
    gChild = child;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return ExitCodeOf(status);
}
