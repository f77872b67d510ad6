// Starting a program detached: a program that cannot execute is seen as not started, whether the
// check before the start or the exec itself refuses it.
#include "platform/BackgroundProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/TestFiles.h"

namespace rx::platform {
namespace {

using test::TempFolder;
using test::WriteBytes;

TEST(BackgroundProgram, ReportsWhetherTheProgramReallyStarted) {
    TempFolder folder;
    const auto mark = folder / "ran";
    const std::string marking = "#!/bin/sh\ntouch '" + mark.string() + "'\n";
    std::filesystem::create_directory(folder / "folder");
    const struct {
        const char* name;
        std::string content;  // empty: no file of that name
        bool executable;
        bool runnable;
        int started;  // no case runs: the mark never appears
    } cases[] = {
        {"no execute bit", marking, false, false, 0},
        {"missing", "", true, false, 0},
        {"folder", "", true, false, 0},
        // Both pass the check and fail only at exec.
        {"missing interpreter", "#!/nonexistent/interpreter\ntouch '" + mark.string() + "'\n", true,
         true, -1},
        {"no executable format",
         std::string("\x7f"
                     "ELF-not-really\n"),
         true, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(mark);
        const auto program = folder / c.name;
        if (!c.content.empty()) {
            WriteBytes(program, c.content);
            std::filesystem::permissions(program, c.executable
                                                      ? std::filesystem::perms::owner_all
                                                      : std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_write);
        }
        EXPECT_EQ(IsRunnableProgram(program), c.runnable);
        EXPECT_EQ(StartBackgroundProgram(program), c.started);
        EXPECT_FALSE(std::filesystem::exists(mark));
    }
    // A program that runs; it is not waited for, so its mark is awaited here.
    const auto script = folder / "script";
    WriteBytes(script, marking);
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    EXPECT_TRUE(IsRunnableProgram(script));
    ASSERT_EQ(StartBackgroundProgram(script), 1);
    for (int i = 0; i < 500 && !std::filesystem::exists(mark); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(std::filesystem::exists(mark));
}

}  // namespace
}  // namespace rx::platform
