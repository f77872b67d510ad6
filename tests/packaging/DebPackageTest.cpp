// The Debian package as cpack builds it from this build folder: the files it installs, the
// libraries it depends on, the maintainer scripts that make udev apply the keyboard rule, and the
// desktop entries and rule it carries. The package is built once, into a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// exitCode stays -1 when the shell could not be started or the command was ended by a signal, so a
// check for 0 cannot pass by accident. out holds normal and error output in one string.
struct CommandRun {
    int exitCode = -1;
    std::string out;
};

// Runs one shell line and waits for it. The appended redirection binds to the last command of the
// line, so in "cd ... && cpack ..." it is cpack's error output that lands in out.
CommandRun Shell(const std::string& command) {
    CommandRun run;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 4096> buffer;
    // fread gives 0 at the end of the output, which ends the loop. Reading to the end before
    // pclose matters: a command still writing into a closed pipe would be killed.
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        run.out.append(buffer.data(), n);
    }
    // pclose returns a wait status, not the exit code: on Linux a command that exits with 1 gives
    // 256, which WEXITSTATUS turns back into 1.
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Single quotes keep spaces and dollar signs literal for the shell. The path itself must contain
// no single quote, as that would end the quoting.
std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// A file that cannot be opened reads as an empty string and raises no error, so where absence
// matters the caller checks for existence itself.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class DebPackage : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The process id keeps test processes running side by side out of each other's folder;
        // remove_all clears what an earlier process with the same id may have left.
        work_ = fs::temp_directory_path() / ("rx-deb-test-" + std::to_string(::getpid()));
        fs::remove_all(work_);
        fs::create_directories(work_);
        const CommandRun pack = Shell("cd " + Quoted(work_) + " && " + Quoted(RX_CPACK) +
                                      " -G DEB -B " + Quoted(work_ / "out") + " --config " +
                                      Quoted(fs::path(RX_BINARY_DIR) / "CPackConfig.cmake"));
        packLog_ = pack.out;
        // The full package name is not fixed here, so the package is found by its extension.
        for (const auto& entry : fs::directory_iterator(work_ / "out")) {
            if (entry.path().extension() == ".deb") {
                deb_ = entry.path();
            }
        }
        // Leaving deb_ empty is the failure signal: SetUp then fails each test and shows the cpack
        // log.
        if (deb_.empty()) {
            return;
        }
        // -x unpacks the installed file tree and -e the control files with the maintainer scripts.
        // Neither installs the package or runs its scripts.
        Shell(Quoted(RX_DPKG_DEB) + " -x " + Quoted(deb_) + " " + Quoted(work_ / "root"));
        Shell(Quoted(RX_DPKG_DEB) + " -e " + Quoted(deb_) + " " + Quoted(work_ / "control"));
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        // The error_code overload reports a failed removal without throwing, so cleanup cannot
        // fail the suite.
        fs::remove_all(work_, ignored);
    }
    // A fatal failure in SetUp keeps the test body from running, so the tests use deb_ without
    // checking it again.
    void SetUp() override { ASSERT_FALSE(deb_.empty()) << "cpack made no package:\n" << packLog_; }

    static fs::path Root() { return work_ / "root"; }
    static fs::path Control() { return work_ / "control"; }

    static fs::path work_;
    static fs::path deb_;
    static std::string packLog_;
};

fs::path DebPackage::work_;
fs::path DebPackage::deb_;
std::string DebPackage::packLog_;

TEST_F(DebPackage, InstallsTheProgramFolderLaunchersRuleMenuEntryAndIcons) {
    // rfind with position 0 can match only at the very start, which makes it a prefix test.
    EXPECT_EQ(deb_.filename().string().rfind("rx07b_", 0), 0u) << deb_;
    const fs::path program = Root() / "usr/lib/rx07b";
    // Every file of the runnable program folder, at the same place in the installed one.
    int distFiles = 0;
    for (const auto& entry : fs::recursive_directory_iterator(RX_DIST_DIR)) {
        if (entry.is_regular_file()) {
            ++distFiles;
            const fs::path relative = fs::relative(entry.path(), RX_DIST_DIR);
            EXPECT_TRUE(fs::is_regular_file(program / relative)) << relative;
        }
    }
    // Guards the loop above, which would pass without checking anything if the program folder were
    // empty.
    EXPECT_GT(distFiles, 100);
    const struct {
        const char* path;
        mode_t mode;
    } files[] = {
        {"usr/lib/rx07b/rx07b", 0755},
        {"usr/lib/rx07b/rx07b-tool", 0755},
        {"usr/lib/rx07b/libkorvel.so", 0644},
        {"usr/lib/rx07b/Lang0409.ini", 0644},
        {"usr/lib/rx07b/Skins/Main.ini", 0644},
        {"usr/lib/rx07b/Skins/main_normal@2x.jpg", 0644},
        {"usr/lib/rx07b/Skins/UserDengColor_3.userd", 0644},
        {"usr/lib/rx07b/Help/index.html", 0644},
        {"usr/lib/udev/rules.d/70-rx07b.rules", 0644},
        {"usr/share/applications/rx07b.desktop", 0644},
        {"usr/share/rx07b/rx07b-autostart.desktop", 0644},
    };
    for (const auto& [path, mode] : files) {
        struct stat info {};
        // lstat does not follow links, so a symlink in place of a file fails the S_ISREG check.
        // The assertion stops the test before an unfilled info is read.
        ASSERT_EQ(::lstat((Root() / path).c_str(), &info), 0) << path;
        EXPECT_TRUE(S_ISREG(info.st_mode)) << path;
        // The mask drops the file type but keeps setuid, setgid and sticky: 0100644 becomes 0644,
        // while a setuid 04755 would not equal 0755.
        EXPECT_EQ(info.st_mode & 07777, mode) << path;
    }
    for (const char* size : {"16", "22", "32", "48", "64", "128", "256"}) {
        const fs::path icon = Root() / "usr/share/icons/hicolor" /
                              (std::string(size) + "x" + size) / "apps/rx07b.png";
        EXPECT_EQ(ReadText(icon),
                  ReadText(fs::path(RX_SOURCE_ICONS) / ("icon-141-" + std::string(size) + ".png")))
            << size;
    }
    // The launchers are relative links into the program folder.
    for (const char* launcher : {"rx07b", "rx07b-tool"}) {
        const fs::path link = Root() / "usr/bin" / launcher;
        ASSERT_TRUE(fs::is_symlink(link)) << launcher;
        // The target counts from usr/bin, so ../lib/rx07b/rx07b is usr/lib/rx07b/rx07b both here
        // and once installed. An absolute link would lead out of the unpacked tree.
        EXPECT_EQ(fs::read_symlink(link), fs::path("../lib/rx07b") / launcher);
        EXPECT_EQ(fs::canonical(link), fs::canonical(program / launcher));
    }
    // Nothing anyone may write.
    for (const auto& entry : fs::recursive_directory_iterator(Root())) {
        // Links are passed over because status() follows them to their target, and a link's own
        // mode bits carry no meaning on Linux.
        if (!entry.is_symlink()) {
            EXPECT_EQ(entry.status().permissions() & fs::perms::others_write, fs::perms::none)
                << entry.path();
        }
    }
}

TEST_F(DebPackage, DependsOnTheLibrariesItsProgramsLink) {
    const CommandRun depends = Shell(Quoted(RX_DPKG_DEB) + " -f " + Quoted(deb_) + " Depends");
    ASSERT_EQ(depends.exitCode, 0) << depends.out;
    for (const char* library : {"libqt6widgets6", "libqt6gui6", "libqt6core6", "libqt6dbus6",
                                "libhidapi-hidraw0", "libstdc++6", "libc6"}) {
        // The trailing " (" demands a version bound and a complete name: "libc6 (>= 2.34)"
        // matches, "libc6-dev" does not.
        EXPECT_NE(depends.out.find(std::string(library) + " ("), std::string::npos)
            << library << " in " << depends.out;
    }
    // The programs talk to each other over their own local socket, not through Qt Network.
    EXPECT_EQ(depends.out.find("libqt6network6"), std::string::npos) << depends.out;
}

// The maintainer scripts against a stand-in udevadm that records its calls and then succeeds or
// fails as asked, and against a machine without udevadm: the package installs and removes either
// way.
TEST_F(DebPackage, MaintainerScriptsMakeUdevApplyTheRule) {
    const fs::path bin = work_ / "fake-bin";
    const fs::path calls = work_ / "udevadm-calls";
    fs::create_directories(bin);
    for (const char* script : {"postinst", "postrm"}) {
        SCOPED_TRACE(script);
        const fs::path file = Control() / script;
        ASSERT_TRUE(fs::exists(file));
        EXPECT_NE(fs::status(file).permissions() & fs::perms::owner_exec, fs::perms::none);
        for (const int udevadmExit : {0, 1}) {
            // The temporary stream closes at the end of this statement, so the script is complete
            // before it runs. It appends each call's arguments as one line, which preserves their
            // order.
            std::ofstream(bin / "udevadm") << "#!/bin/sh\necho \"$*\" >> '" << calls.string()
                                           << "'\nexit " << udevadmExit << "\n";
            fs::permissions(bin / "udevadm", fs::perms::owner_all);
            fs::remove(calls);
            const CommandRun run =
                Shell("PATH=" + Quoted(bin) + ":/usr/bin:/bin sh " + Quoted(file) +
                      (std::string(script) == "postinst" ? " configure" : " remove"));
            EXPECT_EQ(run.exitCode, 0) << run.out;
            // The order counts: the trigger replays change events against the rules udev has
            // loaded, so the reload must come first.
            EXPECT_EQ(ReadText(calls),
                      "control --reload-rules\ntrigger --subsystem-match=hidraw --action=change\n");
        }
        fs::remove(bin / "udevadm");
        fs::remove(calls);
        // No udevadm on the path at all: /bin/sh alone runs the script.
        const CommandRun bare =
            Shell("PATH=" + Quoted(bin) + " /bin/sh " + Quoted(file) + " remove");
        EXPECT_EQ(bare.exitCode, 0) << bare.out;
        EXPECT_FALSE(fs::exists(calls));
    }
}

TEST_F(DebPackage, DesktopEntriesAndRuleAreWellFormed) {
    const std::string rule = ReadText(Root() / "usr/lib/udev/rules.d/70-rx07b.rules");
    // ATTRS also searches the parent devices, which is needed because the vendor and product ids
    // belong to the USB device above the hidraw node.
    EXPECT_NE(rule.find("KERNEL==\"hidraw*\", ATTRS{idVendor}==\"0c45\", "
                        "ATTRS{idProduct}==\"7631\", TAG+=\"uaccess\""),
              std::string::npos)
        << rule;
    EXPECT_EQ(rule.find("MODE"), std::string::npos) << rule;  // access by seat, not by mode
    // Autosuspend off on the USB device itself (not its interfaces), set only where it exists.
    EXPECT_NE(rule.find("\nACTION==\"add\", SUBSYSTEM==\"usb\", ATTR{idVendor}==\"0c45\", "
                        "ATTR{idProduct}==\"7631\", TEST==\"power/control\", "
                        "ATTR{power/control}=\"on\"\n"),
              std::string::npos)
        << rule;

    const std::string menu = ReadText(Root() / "usr/share/applications/rx07b.desktop");
    const std::string autostart = ReadText(Root() / "usr/share/rx07b/rx07b-autostart.desktop");
    // The closing line break tells the two entries apart: "Exec=rx07b /Start" would not match
    // here.
    EXPECT_NE(menu.find("\nExec=rx07b\n"), std::string::npos) << menu;
    EXPECT_NE(autostart.find("\nExec=rx07b /Start\n"), std::string::npos) << autostart;
    for (const std::string& entry : {menu, autostart}) {
        EXPECT_NE(entry.find("\nIcon=rx07b\n"), std::string::npos) << entry;
    }
    // CMake's find_program leaves a value ending in NOTFOUND when the tool is missing. The skip
    // comes after the text checks, so those still count on such a machine.
    if (std::string(DESKTOP_FILE_VALIDATE).find("NOTFOUND") != std::string::npos) {
        GTEST_SKIP() << "desktop-file-validate is missing (apt-get install desktop-file-utils)";
    }
    for (const char* entry :
         {"usr/share/applications/rx07b.desktop", "usr/share/rx07b/rx07b-autostart.desktop"}) {
        const CommandRun validate =
            Shell(Quoted(DESKTOP_FILE_VALIDATE) + " " + Quoted(Root() / entry));
        EXPECT_EQ(validate.exitCode, 0) << entry << "\n" << validate.out;
        // The validator can print warnings and still exit with 0, so its output must be empty as
        // well.
        EXPECT_EQ(validate.out, "") << entry;
    }
}

}  // namespace
