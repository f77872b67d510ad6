#include "platform/BackgroundProgram.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace rx::platform {

int StartBackgroundProgram(const std::filesystem::path& program) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(program, ec) || access(program.c_str(), X_OK) != 0) {
        return 0;
    }
    // Everything the children use is prepared here: between fork and exec only
    // async-signal-safe calls are allowed.
    const std::string file = program.string();
    char* const argv[] = {const_cast<char*>(file.c_str()), nullptr};

    // Two forks, so that the program is adopted by init and never becomes our zombie; the
    // intermediate child ends at once and is the only one waited for.
    const pid_t middle = fork();
    if (middle < 0) {
        return 0;
    }
    if (middle == 0) {
        setsid();
        if (fork() == 0) {
            // Hidden: no terminal, and no inherited pipes that would keep a reader waiting.
            const int devNull = open("/dev/null", O_RDWR);
            if (devNull >= 0) {
                dup2(devNull, STDIN_FILENO);
                dup2(devNull, STDOUT_FILENO);
                dup2(devNull, STDERR_FILENO);
            }
            execv(file.c_str(), argv);
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    return 1;
}

}  // namespace rx::platform
