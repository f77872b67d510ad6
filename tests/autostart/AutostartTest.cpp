// The per-user autostart entry: its Exec line runs the program's path with /Start whatever the
// path holds, the entry passes desktop-file-validate, and turning start at login on and off leaves
// exactly the expected file, with or without a system-wide entry.
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Autostart.h"
#include "tests/support/TestFiles.h"

namespace rx::platform {
namespace {

namespace fs = std::filesystem;
using rx::test::ReadBytes;
using rx::test::ScopedEnv;
using rx::test::TempFolder;
using rx::test::WriteBytes;

// The command the desktop runs for an entry: Exec read as a key-file string, %% folded, then split
// by the shell quoting rules, as GLib's launcher does.
std::vector<std::string> LaunchedCommand(const fs::path& entry) {
    std::vector<std::string> argv;
    GKeyFile* file = g_key_file_new();
    if (g_key_file_load_from_file(file, entry.c_str(), G_KEY_FILE_NONE, nullptr)) {
        gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
        std::string command = exec != nullptr ? exec : "";
        g_free(exec);
        for (std::size_t at = command.find("%%"); at != std::string::npos;
             at = command.find("%%", at + 1)) {
            command.erase(at, 1);
        }
        gchar** words = nullptr;
        if (g_shell_parse_argv(command.c_str(), nullptr, &words, nullptr)) {
            for (gchar** word = words; *word != nullptr; ++word) {
                argv.emplace_back(*word);
            }
            g_strfreev(words);
        }
    }
    g_key_file_free(file);
    return argv;
}

// desktop-file-validate's verdict and complaints; skips the test when the tool is missing.
bool Validates(const fs::path& entry, std::string& complaints) {
    const std::string command =
        std::string(DESKTOP_FILE_VALIDATE) + " '" + entry.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        complaints += buffer;
    }
    const int status = ::pclose(pipe);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && complaints.empty();
}

class Autostart : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::string(DESKTOP_FILE_VALIDATE).find("NOTFOUND") != std::string::npos) {
            GTEST_SKIP() << "desktop-file-validate is missing (apt-get install desktop-file-utils)";
        }
    }
    // The files in the user's autostart folder.
    std::vector<std::string> UserFolder() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(config_ / "autostart", error)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    TempFolder folder_;
    fs::path config_ = folder_ / "config";
    fs::path system_ = folder_ / "xdg";
    ScopedEnv configHome_{"XDG_CONFIG_HOME", config_.c_str()};
    ScopedEnv configDirs_{"XDG_CONFIG_DIRS", ("/nonexistent:" + system_.string()).c_str()};
};

TEST_F(Autostart, TheEntryStartsTheProgramWhateverItsPathHolds) {
    const struct {
        const char* program;
        const char* exec;
    } cases[] = {
        {"/usr/lib/rx07b/rx07b", R"("/usr/lib/rx07b/rx07b" /Start)"},
        {"/home/a user/My Programs/rx07b", R"("/home/a user/My Programs/rx07b" /Start)"},
        {R"(/tmp/it's "here"/rx07b)", R"("/tmp/it's \\"here\\"/rx07b" /Start)"},
        {"/tmp/$HOME/`id`;x|y&z/rx07b", R"("/tmp/\\$HOME/\\`id\\`;x|y&z/rx07b" /Start)"},
        {R"(/tmp/back\slash/rx07b)", R"("/tmp/back\\\\slash/rx07b" /Start)"},
        {"/tmp/100% %f/rx07b", R"("/tmp/100%% %%f/rx07b" /Start)"},
        {"/tmp/naïve/rx07b", R"("/tmp/naïve/rx07b" /Start)"},
    };
    const fs::path entry = AutostartEntryFile();
    ASSERT_EQ(entry, config_ / "autostart" / "rx07b.desktop");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(AutostartExecValue(c.program), c.exec);
        ASSERT_EQ(SetAutostart(true, c.program), 1);
        EXPECT_NE(ReadBytes(entry).find(std::string("\nExec=") + c.exec + "\n"), std::string::npos);
        EXPECT_EQ(LaunchedCommand(entry), std::vector<std::string>({c.program, "/Start"}));
        std::string complaints;
        EXPECT_TRUE(Validates(entry, complaints)) << complaints;
    }
}

TEST_F(Autostart, PathsThatCannotBeWrittenLeaveTheEntryAlone) {
    ASSERT_EQ(SetAutostart(true, "/usr/lib/rx07b/rx07b"), 1);
    const std::string before = ReadBytes(AutostartEntryFile());
    for (const char* program : {"rx07b", "lib/rx07b", "/tmp/new\nline/rx07b", "/tmp/tab\t/rx07b"}) {
        EXPECT_EQ(AutostartExecValue(program), "") << program;
        EXPECT_EQ(SetAutostart(true, program), 0) << program;
    }
    EXPECT_EQ(ReadBytes(AutostartEntryFile()), before);
    EXPECT_EQ(UserFolder(), std::vector<std::string>{"rx07b.desktop"});
}

TEST_F(Autostart, OnAndOffLeaveExactlyTheExpectedEntry) {
    const std::string program = "/usr/lib/rx07b/rx07b";
    const fs::path entry = AutostartEntryFile();
    // Without a system-wide entry, off is no file at all.
    EXPECT_FALSE(IsAutostartOn());
    ASSERT_EQ(SetAutostart(true, program), 1);
    EXPECT_TRUE(IsAutostartOn());
    EXPECT_EQ(UserFolder(), std::vector<std::string>{"rx07b.desktop"});
    ASSERT_EQ(SetAutostart(false, program), 1);
    EXPECT_FALSE(IsAutostartOn());
    EXPECT_TRUE(UserFolder().empty());
    EXPECT_EQ(SetAutostart(false, program), 1);  // already off

    // A system-wide entry starts the program for everyone until the user's entry hides it.
    fs::create_directories(system_ / "autostart");
    WriteBytes(system_ / "autostart" / "rx07b.desktop",
               "[Desktop Entry]\nType=Application\nName=RX07B Keyboard\nExec=rx07b /Start\n");
    EXPECT_TRUE(IsAutostartOn());
    ASSERT_EQ(SetAutostart(false, program), 1);
    EXPECT_FALSE(IsAutostartOn());
    EXPECT_EQ(UserFolder(), std::vector<std::string>{"rx07b.desktop"});
    EXPECT_NE(ReadBytes(entry).find("\nHidden=true\n"), std::string::npos);
    std::string complaints;
    EXPECT_TRUE(Validates(entry, complaints)) << complaints;

    ASSERT_EQ(SetAutostart(true, program), 1);
    EXPECT_TRUE(IsAutostartOn());
    EXPECT_EQ(ReadBytes(entry).find("Hidden"), std::string::npos);
    EXPECT_EQ(LaunchedCommand(entry), std::vector<std::string>({program, "/Start"}));
    EXPECT_EQ(UserFolder(), std::vector<std::string>{"rx07b.desktop"});
}

TEST_F(Autostart, HiddenOrGnomeSwitchCountsOnlyInTheMainGroup) {
    fs::create_directories(config_ / "autostart");
    const struct {
        const char* entry;
        bool on;
    } cases[] = {
        {"[Desktop Entry]\nExec=x\nHidden = true\n", false},
        {"[Desktop Entry]\nExec=x\nHidden=false\n", true},
        {"[Desktop Entry]\nExec=x\n[Desktop Action a]\nHidden=true\n", true},
        {"[Desktop Entry]\nExec=x\nX-Hidden=true\n", true},
        {"[Desktop Entry]\nExec=x\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nExec=x\nX-GNOME-Autostart-enabled=true\n", true},
    };
    for (const auto& c : cases) {
        WriteBytes(AutostartEntryFile(), c.entry);
        EXPECT_EQ(IsAutostartOn(), c.on) << c.entry;
    }
    // An entry that is no regular file, or far larger than any entry, starts nothing; a FIFO is
    // never opened, so asking does not wait for a writer.
    WriteBytes(AutostartEntryFile(), "[Desktop Entry]\nExec=x\n" + std::string(70000, '#'));
    EXPECT_FALSE(IsAutostartOn());
    fs::remove(AutostartEntryFile());
    ASSERT_EQ(::mkfifo(AutostartEntryFile().c_str(), 0600), 0);
    EXPECT_FALSE(IsAutostartOn());
}

}  // namespace
}  // namespace rx::platform
