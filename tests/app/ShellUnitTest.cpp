// The application shell's Qt-free pieces and its message plumbing, in-process.
#include <gtest/gtest.h>
#include <semaphore.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/AppPaths.h"
#include "platform/NamedEvents.h"
#include "platform/qt/InstanceLock.h"
#include "platform/qt/WindowMessage.h"
#include "shell/CommandLine.h"
#include "shell/PerUserFolder.h"

namespace fs = std::filesystem;
using namespace rx;

namespace {

fs::path MakeTempFolder() {
    char pattern[] = "/tmp/rx07b-shell-XXXXXX";
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable array
    // and not a pointer to a literal. The folder is not removed on its own; each caller ends with
    // remove_all.
    return mkdtemp(pattern);
}

// A file that is missing or cannot be opened reads as an empty string, so a comparison with
// non-empty expected bytes fails instead of throwing.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const fs::path& file, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the next call reads it. Parent folders are not created.
    std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace

TEST(CommandLine, SwitchesMatchWholeArgumentsInAnyCase) {
    // The near misses pin the rule down: without the slash, with a dash, with a trailing space or
    // with extra letters, an argument is no switch; only letter case may differ.
    const struct {
        const char* argument;
        shell::CommandSwitch expected;
    } cases[] = {
        {"/Kill", shell::CommandSwitch::Kill},   {"/kill", shell::CommandSwitch::Kill},
        {"/KILL", shell::CommandSwitch::Kill},   {"/Start", shell::CommandSwitch::Start},
        {"/sTaRt", shell::CommandSwitch::Start}, {"Kill", shell::CommandSwitch::None},
        {"/Kill ", shell::CommandSwitch::None},  {"/Killer", shell::CommandSwitch::None},
        {"-Start", shell::CommandSwitch::None},  {"", shell::CommandSwitch::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shell::ClassifyArgument(QString::fromUtf8(c.argument)), c.expected)
            << '"' << c.argument << '"';
    }
}

TEST(AppPaths, LocalAppDataFollowsXdgDataHomeAndIgnoresRelativeValues) {
    const fs::path temp = MakeTempFolder();
    const char* oldData = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied because setenv and unsetenv below may invalidate what getenv returned. From here on
    // the old pointers only tell whether the variable was set.
    const std::string savedData = oldData ? oldData : "";
    const std::string savedHome = oldHome ? oldHome : "";

    setenv("XDG_DATA_HOME", (temp / "data").c_str(), 1);
    EXPECT_EQ(platform::LocalAppDataFolder(), temp / "data");
    EXPECT_TRUE(fs::is_directory(temp / "data"));  // created when missing

    // A relative value counts as no value: the result comes from HOME, exactly as in the check
    // after unsetenv.
    setenv("XDG_DATA_HOME", "relative/data", 1);
    setenv("HOME", (temp / "home").c_str(), 1);
    EXPECT_EQ(platform::LocalAppDataFolder(), temp / "home" / ".local" / "share");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(platform::LocalAppDataFolder(), temp / "home" / ".local" / "share");

    // A variable that was unset has to be unset again; writing back the empty copy would leave it
    // set for later tests.
    oldData ? setenv("XDG_DATA_HOME", savedData.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    oldHome ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
    fs::remove_all(temp);
}

class PerUserFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The skin folder and the parent data folder are made here, but not the per-user folder:
        // its absence is what makes a seeding call a first run.
        temp_ = MakeTempFolder();
        paths_ = platform::BuildPathTable(temp_ / "program" / "rx07b");
        platform::BuildPerUserPaths(paths_, temp_ / "data");
        fs::create_directories(paths_.skinFolder);
        fs::create_directories(temp_ / "data");
        defaultColours_ = paths_.defaultColourPrefix;
        // += joins text without a separator, where /= would start a new path component; the prefix
        // already holds the beginning of the file name.
        defaultColours_ += "3.userd";
    }
    void TearDown() override { fs::remove_all(temp_); }

    fs::path UserColourFile(int i) const {
        fs::path file = paths_.perUserColourPrefix;
        file += std::to_string(i) + ".userd";
        return file;
    }

    fs::path temp_;
    platform::AppPaths paths_;
    fs::path defaultColours_;
};

TEST_F(PerUserFolderTest, FirstRunCopiesColourFileThreeIntoThreeUserFiles) {
    // The bytes run through i * 7 modulo 256, so byte 0 is zero and byte 37 is 259 - 256 = 3. As 7
    // is odd, all 256 values occur, and a copy that stops at a zero byte or alters line ends would
    // not match.
    std::string colours(1000, '\0');
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = static_cast<char>(i * 7);
    }
    WriteAll(defaultColours_, colours);

    EXPECT_EQ(shell::SeedPerUserFolder(paths_), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ReadAll(UserColourFile(i)), colours) << i;
    }
    EXPECT_FALSE(fs::exists(UserColourFile(3)));
}

TEST_F(PerUserFolderTest, ExistingFolderIsLeftAloneEvenWithFilesMissing) {
    WriteAll(defaultColours_, "new colours");
    fs::create_directories(paths_.perUserFolder);
    WriteAll(UserColourFile(0), "user's own");

    // The result is 1 here as well: a folder that already exists counts as success, not as a
    // failed copy.
    EXPECT_EQ(shell::SeedPerUserFolder(paths_), 1);
    EXPECT_EQ(ReadAll(UserColourFile(0)), "user's own");
    EXPECT_FALSE(fs::exists(UserColourFile(1)));
    EXPECT_FALSE(fs::exists(UserColourFile(2)));
}

TEST_F(PerUserFolderTest, MissingDefaultColourFileStillCreatesTheFolder) {
    // 0 reports that the colours could not be copied, although the folder now exists.
    EXPECT_EQ(shell::SeedPerUserFolder(paths_), 0);
    EXPECT_TRUE(fs::is_directory(paths_.perUserFolder));
    EXPECT_FALSE(fs::exists(UserColourFile(0)));
}

TEST(NamedEvents, AllExistWhileOpenAndAreRemovedOnClose) {
    // The process id in the prefix keeps the names of test runs at the same time apart, since
    // named semaphores are visible across processes.
    platform::NamedEvents events("rx07b_test_" + std::to_string(getpid()) + "_");
    const std::string uid = std::to_string(getuid());
    EXPECT_EQ(events.Name(1), "/rx07b_test_" + std::to_string(getpid()) + "_Main_01." + uid);
    // The number is padded to two digits but not cut: 1 gives 01, 208 stays 208.
    EXPECT_EQ(events.Name(208).substr(events.Name(208).rfind("Main_")), "Main_208." + uid);

    const auto exists = [](const std::string& name) {
        // Without O_CREAT the call only opens an existing semaphore, so probing cannot create the
        // name it looks for. sem_close then drops this handle and leaves the name in place.
        sem_t* sem = sem_open(name.c_str(), 0);
        if (sem == SEM_FAILED) {
            return false;
        }
        sem_close(sem);
        return true;
    };
    ASSERT_EQ(events.Create(), 1);
    for (int n = 1; n <= platform::kNamedEventCount; ++n) {
        ASSERT_TRUE(exists(events.Name(n))) << n;
    }
    // Created unsignalled.
    sem_t* first = sem_open(events.Name(1).c_str(), 0);
    // Starts at -1 so that a failed read cannot pass for the expected count of 0.
    int value = -1;
    sem_getvalue(first, &value);
    sem_close(first);
    EXPECT_EQ(value, 0);

    events.Close();
    for (int n = 1; n <= platform::kNamedEventCount; ++n) {
        EXPECT_FALSE(exists(events.Name(n))) << n;
    }
}

TEST(InstanceLock, OnlyOneHolderUntilItCloses) {
    const fs::path temp = MakeTempFolder();
    platform::InstanceLock first;
    platform::InstanceLock second;
    EXPECT_EQ(first.Open(temp / "TQ63R25D"), platform::InstanceLock::State::Owned);
    // The lock also excludes a second object within the same process, so no child process is
    // needed. The refused object stays usable and gets the lock once the first has closed.
    EXPECT_EQ(second.Open(temp / "TQ63R25D"), platform::InstanceLock::State::HeldElsewhere);
    first.Close();
    EXPECT_EQ(second.Open(temp / "TQ63R25D"), platform::InstanceLock::State::Owned);
    // Open does not create the parent folder; that case is reported as Failed, distinct from
    // HeldElsewhere.
    EXPECT_EQ(first.Open(temp / "missing-folder" / "TQ63R25D"),
              platform::InstanceLock::State::Failed);
    second.Close();
    fs::remove_all(temp);
}

namespace {

// A window that records the messages it handles on its own thread.
class RecordingWindow : public QObject {
  public:
    bool event(QEvent* e) override {
        if (auto* m = platform::WindowMessageEvent::From(e)) {
            handledOn = QThread::currentThread();
            last = m->Message();
            // Answering wParam + 1 shows that the sender received this window's own answer: 41
            // comes back as 42, which neither a default nor an echo would give.
            m->SetResult(static_cast<std::int64_t>(m->Message().wParam) + 1);
            return true;
        }
        return QObject::event(e);
    }
    // Stays null until a message is handled, which the last test uses to show that none arrived.
    QThread* handledOn = nullptr;
    platform::WindowMessage last;
};

// QCoreApplication keeps a reference to argc and uses argv for its whole life, so both live at
// namespace scope and serve each test's application in turn.
int argc = 1;
char arg0[] = "shell_unit_test";
char* argv[] = {arg0, nullptr};

}  // namespace

TEST(WindowMessage, SendFromAnotherThreadWaitsForTheWindowsResult) {
    QCoreApplication app(argc, argv);
    RecordingWindow window;
    std::int64_t result = 0;
    std::thread sender([&] {
        // Blocks until the main thread's event loop has handled the message. The exit call
        // therefore cannot run before exec has started, where it would have no effect.
        result = platform::SendWindowMessage(&window, {0x5350, 41, -7});
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
    // Joining first makes it certain that the sender's write to result is finished and visible
    // here.
    sender.join();
    EXPECT_EQ(result, 42);
    EXPECT_EQ(window.handledOn, app.thread());
    EXPECT_EQ(window.last.message, 0x5350u);
    EXPECT_EQ(window.last.lParam, -7);

    // On the window's own thread the message is handled before the call returns.
    EXPECT_EQ(platform::SendWindowMessage(&window, {1, 9, 0}), 10);
    // Posting only queues.
    EXPECT_EQ(platform::PostWindowMessage(&window, {2, 5, 0}), 1);
    // Still the message sent before: the posted one, number 2, waits in the queue.
    EXPECT_EQ(window.last.message, 1u);
    // Delivers the queued events for this window at once, without running an event loop.
    QCoreApplication::sendPostedEvents(&window);
    EXPECT_EQ(window.last.message, 2u);
}

TEST(WindowMessage, SenderIsReleasedWithZeroWhenTheMessageIsNotHandled) {
    QCoreApplication app(argc, argv);
    RecordingWindow window;
    // A filter that swallows everything: the event is discarded without reaching the window.
    struct Swallow : QObject {
        // Returning true ends delivery, so RecordingWindow::event never runs and nobody sets a
        // result.
        bool eventFilter(QObject*, QEvent*) override { return true; }
    } swallow;
    window.installEventFilter(&swallow);
    // Starts at -1, so the 0 checked below must have come from the send call itself.
    std::int64_t result = -1;
    std::thread sender([&] {
        result = platform::SendWindowMessage(&window, {3, 1, 0});
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
    sender.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(window.handledOn, nullptr);
}
