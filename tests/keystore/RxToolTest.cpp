// rx07b-tool as people run it: the built program beside the device-service library, talking to
// the simulated keyboard, which keeps its memory in a state file between runs.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#include "model/ProfileFile.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ToolProcess.h"

namespace rx::model {
namespace {

using rx::test::ToolRun;

// Each test gets a new folder, so the simulated keyboard starts without a state file, while the
// runs within one test share it.
class RxTool : public ::testing::Test {
  protected:
    // Builds one shell line: the variables before the program apply to that run alone, and 2>&1
    // puts error text into the same output the tests read. Paths stand in single quotes so that
    // spaces in them survive the shell.
    ToolRun Tool(const std::string& args, const std::string& device = "sim",
                 const std::filesystem::path& tool = std::filesystem::path(RX_DIST_DIR) /
                                                     "rx07b-tool") {
        const std::string command = "RX07B_DEVICE=" + device + " RX07B_SIM_STATE='" +
                                    (folder_.Path() / "sim.state").string() + "' '" +
                                    tool.string() + "' " + args + " 2>&1";
        return rx::test::RunCommandLine(command);
    }
    // Quoted for the shell, so use it in Tool's arguments and not for file calls made by the test
    // itself.
    std::string File(const char* name) { return "'" + (folder_.Path() / name).string() + "'"; }

    rx::test::TempFolder folder_;
};

TEST_F(RxTool, CheckGivesTheVerdictInItsExitCode) {
    ASSERT_EQ(NewKeyStoreFile(folder_.Path() / "empty.vnp"), 1);
    folder_.Write("bad.vnp", std::string(40000, 'x'));
    EXPECT_EQ(Tool("check " + File("empty.vnp")).exitCode, 0);
    const ToolRun bad = Tool("check " + File("bad.vnp"));
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.out.find("is not a valid profile file\n"), std::string::npos) << bad.out;
    // A missing argument gives 2, which keeps a mistake in the command apart from a file that was
    // checked and found bad.
    EXPECT_EQ(Tool("check").exitCode, 2);
}

// Takes one key and one macro from a profile file to the keyboard and back into another file. Each
// step is a process of its own, so the data gets from one to the next through the state file.
TEST_F(RxTool, RestoreBackupAndDumpRoundTrip) {
    KeyStore store;
    KeyEntry entry;
    entry.type = KeyActionType::SingleKey;
    entry.value = 48;  // B
    store.SetEntry(1, 30, entry);
    MacroRecord macro;
    macro.SetId(1);
    macro.SetName(u"hello");
    macro.SetCycles(2);
    ASSERT_EQ(macro.AppendAction({120, 30, KeyDirection::Press}), 1);
    ASSERT_EQ(store.SetMacros({macro}), 1);
    ASSERT_EQ(WriteProfileFile(folder_.Path() / "mine.vnp", store), 1);

    ASSERT_EQ(Tool("restore " + File("mine.vnp")).exitCode, 0);
    const ToolRun matrix = Tool("matrix 2");
    EXPECT_EQ(matrix.exitCode, 0);
    // The tool counts pages from 1, so this is page 1 of the store. The nine characters are the
    // first line, three hex bytes; 05 is the HID usage of B, which the entry holds as 48.
    EXPECT_EQ(matrix.out.substr(0, 9), "02 02 05\n");
    EXPECT_EQ(std::count(matrix.out.begin(), matrix.out.end(), '\n'), 126);

    ASSERT_EQ(Tool("backup " + File("back.vnp")).exitCode, 0);
    const ToolRun dump = Tool("dump --json " + File("back.vnp"));
    EXPECT_EQ(dump.exitCode, 0);
    // Key names come from the language file beside the tool; the assignment itself is fixed.
    EXPECT_TRUE(
        std::regex_search(dump.out, std::regex("\"page\": 1, \"slot\": 30, \"key\": \"[^\"]*\", "
                                               "\"type\": \"SingleKey\", \"value\": 48,")))
        << dump.out;
    EXPECT_NE(dump.out.find("\"name\": \"hello\", \"cycles\": 2"), std::string::npos) << dump.out;

    EXPECT_EQ(Tool("profile 3").exitCode, 0);
    // Extra words are a mistake, not something to ignore: nothing is selected.
    EXPECT_EQ(Tool("profile 2 3").exitCode, 2);
    // Still 3 from the accepted call, which shows that the refused one changed nothing.
    EXPECT_EQ(Tool("profile").out, "3\n");
    // 44 bytes, each printed as two hex digits and one separator.
    EXPECT_EQ(Tool("settings").out.size(), 44u * 3);
}

TEST_F(RxTool, FailsWithOneLineWhenTheKeyboardOrLibraryIsMissing) {
    // The hid device looks for a real keyboard, so this expects a machine with none plugged in.
    const ToolRun absent = Tool("settings", "hid");
    EXPECT_EQ(absent.exitCode, 1);
    EXPECT_EQ(absent.out, "rx07b-tool: no keyboard found\n");

    const auto alone = folder_.Path() / "rx07b-tool";
    // The tool is copied without the library that normally lies beside it, so loading has to fail.
    std::filesystem::copy_file(std::filesystem::path(RX_DIST_DIR) / "rx07b-tool", alone);
    const ToolRun noLibrary = Tool("backup " + File("x.vnp"), "sim", alone);
    EXPECT_EQ(noLibrary.exitCode, 1);
    EXPECT_EQ(std::count(noLibrary.out.begin(), noLibrary.out.end(), '\n'), 1) << noLibrary.out;
    // A failed backup must not leave a file behind that could pass for a real one.
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "x.vnp"));
}

}  // namespace
}  // namespace rx::model
