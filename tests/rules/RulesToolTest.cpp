// `rx07b-tool rules` as people run it: each command edits the per-user settings file of the home
// it runs in, and bad input is refused with one line and leaves the file as it was.
#include <algorithm>

#include <gtest/gtest.h>

#include "tests/support/TestFiles.h"
#include "tests/support/ToolProcess.h"

namespace rx::tool {
namespace {

// Runs the built tool through a shell, once per command, with the configuration home pointed at a
// temporary folder. Each run is a new process, so the settings file in that folder is all that
// carries state from one command to the next within a test. Results are judged by exit code, by
// printed text and by the bytes of that file.
class RulesTool : public ::testing::Test {
  protected:
    // The arguments go into the command line as they are, so the shell splits them and quotes in a
    // test case work as typed: 'My Editor' arrives as one argument. Error output is merged into
    // the captured text, which lets the tests check refusals too.
    test::ToolRun Tool(const std::string& args) {
        const std::string command = "XDG_CONFIG_HOME='" + folder_.Path().string() + "' '" +
                                    (std::filesystem::path(RX_DIST_DIR) / "rx07b-tool").string() +
                                    "' rules " + args + " 2>&1";
        return test::RunCommandLine(command);
    }
    std::string SettingsFile() { return test::ReadBytes(folder_ / "RX07B/settings.ini"); }

    test::TempFolder folder_;
};

TEST_F(RulesTool, CommandsEditWhatListShows) {
    struct Step {
        const char* args;
        const char* listed;
    };
    // The steps build on each other and cannot be reordered. "add BARSGAME 1" finds the rule made
    // two steps earlier and changes its profile from 2 to 1, keeping the place and the lower-case
    // spelling.
    const Step steps[] = {
        {"list", "off\ndefault leave\n"},
        {"add barsgame 2", "off\ndefault leave\nrule 2 barsgame\n"},
        {"add 'My Editor' 3", "off\ndefault leave\nrule 2 barsgame\nrule 3 My Editor\n"},
        {"add BARSGAME 1", "off\ndefault leave\nrule 1 barsgame\nrule 3 My Editor\n"},
        {"default 1", "off\ndefault 1\nrule 1 barsgame\nrule 3 My Editor\n"},
        {"on", "on\ndefault 1\nrule 1 barsgame\nrule 3 My Editor\n"},
        {"remove barsgame", "on\ndefault 1\nrule 3 My Editor\n"},
        {"default leave", "on\ndefault leave\nrule 3 My Editor\n"},
        {"off", "off\ndefault leave\nrule 3 My Editor\n"},
    };
    for (const Step& step : steps) {
        const test::ToolRun run = Tool(step.args);
        EXPECT_EQ(run.exitCode, 0) << step.args << ": " << run.out;
        // Listing in a second process shows that the change reached the file.
        EXPECT_EQ(Tool("list").out, step.listed) << step.args;
    }
}

TEST_F(RulesTool, BadInputGivesOneLineAndChangesNothing) {
    // One stored rule gives the refused commands something to damage, and "add barsgame 4" a rule
    // it could wrongly overwrite.
    ASSERT_EQ(Tool("add barsgame 2").exitCode, 0);
    const std::string before = SettingsFile();
    const char* bad[] = {"add barsgame 0",
                         "add barsgame 4",
                         "add barsgame two",
                         "add '' 2",
                         "add '  ' 1",
                         "add barsgame",
                         "remove nosuch",
                         "default 5",
                         "default",
                         "frobnicate",
                         "",
                         "on now"};
    for (const char* args : bad) {
        const test::ToolRun run = Tool(args);
        EXPECT_EQ(run.exitCode, 1) << args;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << args << ": " << run.out;
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(run.out.rfind("rx07b-tool rules: ", 0), 0u) << args << ": " << run.out;
        EXPECT_EQ(SettingsFile(), before) << args;
    }
}

}  // namespace
}  // namespace rx::tool
