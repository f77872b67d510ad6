// What the desktop tells about the window in front: its window class and the file name of its
// program, where the desktop gives the process.
#pragma once

#include <string>

namespace rx::platform {

struct FrontApplication {
    std::u16string instance;     // first part of the window class
    std::u16string windowClass;  // second part
    std::u16string program;      // file name of the window's program; empty when not told

    bool operator==(const FrontApplication&) const = default;
};

// The file name of process `pid`'s program (/proc/PID/exe); empty when it cannot be read.
std::u16string ProgramOfProcess(long pid);

}  // namespace rx::platform
