#include "platform/BackgroundProgram.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace rx::platform {

namespace {

// Tells the parent through the close-on-exec pipe why the child could not go on, then ends it.
[[noreturn]] void FailChild(int reportFd) {
    const int error = errno;
    static_cast<void>(write(reportFd, &error, sizeof error));
    _exit(127);
}

}  // namespace

bool IsRunnableProgram(const std::filesystem::path& program) {
    std::error_code ec;
    return std::filesystem::is_regular_file(program, ec) && access(program.c_str(), X_OK) == 0;
}

int StartBackgroundProgram(const std::filesystem::path& program) {
    if (!IsRunnableProgram(program)) {
        return 0;
    }
    // Everything the children use is prepared here: between fork and exec only
    // async-signal-safe calls are allowed.
    const std::string file = program.string();
    char* const argv[] = {const_cast<char*>(file.c_str()), nullptr};
    // The write end closes on a successful exec: end of file without a word means the program
    // runs; an errno written by a child means it never did.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        return -1;
    }

    // Two forks, so that the program is adopted by init and never becomes our zombie; the
    // intermediate child ends at once and is the only one waited for.
    const pid_t middle = fork();
    if (middle < 0) {
        close(report[0]);
        close(report[1]);
        return -1;
    }
    if (middle == 0) {
        close(report[0]);
        setsid();
        const pid_t program = fork();
        if (program < 0) {
            FailChild(report[1]);
        }
        if (program == 0) {
            // Hidden: no terminal, and no inherited pipes that would keep a reader waiting.
            const int devNull = open("/dev/null", O_RDWR);
            if (devNull >= 0) {
                dup2(devNull, STDIN_FILENO);
                dup2(devNull, STDOUT_FILENO);
                dup2(devNull, STDERR_FILENO);
            }
            execv(file.c_str(), argv);
            FailChild(report[1]);
        }
        _exit(0);
    }
    close(report[1]);
    int childError = 0;
    ssize_t got = 0;
    do {
        got = read(report[0], &childError, sizeof childError);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    return got == 0 ? 1 : -1;
}

}  // namespace rx::platform
