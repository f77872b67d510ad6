// Runs a shell command line as a separate process and collects what it printed (standard error
// too when the command line sends it there) and its exit code.
#pragma once

#include <array>
#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace rx::test {

struct ToolRun {
    int exitCode;  // -1 when the process did not exit normally
    std::string out;
};

inline ToolRun RunCommandLine(const std::string& commandLine) {
    FILE* pipe = ::popen(commandLine.c_str(), "r");
    if (pipe == nullptr) {
        return {-1, {}};
    }
    std::string out;
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        out.append(buffer.data(), n);
    }
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace rx::test
