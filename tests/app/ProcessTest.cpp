// Start-up, the single-instance rule and the fatal exits, with real processes of the program
// against the simulated keyboard. Each test has its own run-time, data and configuration folders,
// so copies of different tests never see each other.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/ProgramMessages.h"
#include "shell/SingleInstance.h"

namespace fs = std::filesystem;

namespace {

constexpr int kStartTimeoutMs = 30000;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A program copy started by a test, with everything it wrote to stderr so far.
struct Copy {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QString trace;

    // Reads stderr until `text` shows up, the copy ends or the time is up.
    bool WaitForTrace(const QString& text, int timeoutMs = kStartTimeoutMs) {
        const QDeadlineTimer deadline(timeoutMs);
        while (!trace.contains(text)) {
            if (deadline.hasExpired() || process->state() == QProcess::NotRunning) {
                trace += QString::fromUtf8(process->readAllStandardError());
                return trace.contains(text);
            }
            process->waitForReadyRead(100);
            trace += QString::fromUtf8(process->readAllStandardError());
        }
        return true;
    }
    bool WaitForCleanEnd() {
        const bool finished = process->waitForFinished(kStartTimeoutMs);
        trace += QString::fromUtf8(process->readAllStandardError());
        return finished && process->exitStatus() == QProcess::NormalExit &&
               process->exitCode() == 0;
    }
};

class ProcessTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char arg0[] = "app_process_test";
        static char* argv[] = {arg0, nullptr};
        if (!QCoreApplication::instance()) {
            new QCoreApplication(argc, argv);
        }
    }

    void SetUp() override {
        ASSERT_TRUE(temp_.isValid());
        root_ = temp_.path().toStdString();
        for (const char* folder : {"run", "data", "cfg"}) {
            fs::create_directories(root_ / folder);
        }
        chmod((root_ / "run").c_str(), 0700);
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("XDG_RUNTIME_DIR", QString::fromStdString((root_ / "run").string()));
        env_.insert("XDG_DATA_HOME", QString::fromStdString((root_ / "data").string()));
        env_.insert("XDG_CONFIG_HOME", QString::fromStdString((root_ / "cfg").string()));
        env_.insert("RX07B_DEVICE", "sim");
        env_.insert("RX07B_TRACE", "1");
        env_.insert("QT_QPA_PLATFORM", "offscreen");
        env_.remove("RX07B_SIM_STATE");
        program_ = fs::path(RX_DIST_DIR) / "rx07b";
    }

    void TearDown() override {
        // A copy still running is ended through KILL, so that it removes its named events.
        const bool running = std::any_of(copies_.begin(), copies_.end(), [](const Copy& c) {
            return c.process->state() != QProcess::NotRunning;
        });
        if (running) {
            QProcess killer;
            killer.setProcessEnvironment(env_);
            killer.start(QString::fromStdString(program_.string()), {"/Kill"});
            killer.waitForFinished(kStartTimeoutMs);
        }
        for (Copy& copy : copies_) {
            copy.process->waitForFinished(5000);
            if (copy.process->state() != QProcess::NotRunning) {
                copy.process->kill();
                copy.process->waitForFinished(5000);
            }
        }
    }

    Copy& Start(const QStringList& arguments = {}) {
        Copy& copy = copies_.emplace_back();
        copy.process->setProcessEnvironment(env_);
        copy.process->setReadChannel(QProcess::StandardError);
        copy.process->start(QString::fromStdString(program_.string()), arguments);
        return copy;
    }

    // A copy that is up and reachable (its window mark is set).
    Copy& StartRunning(const QStringList& arguments = {}) {
        Copy& copy = Start(arguments);
        EXPECT_TRUE(copy.WaitForTrace("rx07b: ready")) << copy.trace.toStdString();
        // The simulated keyboard was found: an OPEN now shows the window, not the no-keyboard box.
        EXPECT_TRUE(copy.WaitForTrace("rx07b: icon 141")) << copy.trace.toStdString();
        return copy;
    }

    // Runs the program to its end; false when it did not end cleanly with code 0.
    bool RunToCleanEnd(const QStringList& arguments, QString* trace = nullptr) {
        Copy& copy = Start(arguments);
        const bool clean = copy.WaitForCleanEnd();
        if (trace) {
            *trace = copy.trace;
        }
        return clean;
    }

    // Switches to a copy of the program folder under the test's folder, which tests may change.
    fs::path UseProgramFolderCopy() {
        const fs::path folder = root_ / "program";
        fs::copy(RX_DIST_DIR, folder, fs::copy_options::recursive);
        program_ = folder / "rx07b";
        return folder;
    }

    // A background program that logs each start with its argument count.
    fs::path InstallBackgroundProgram(const fs::path& folder) {
        const fs::path log = root_ / "ostrane.log";
        const fs::path script = folder / "Ostrane";
        std::ofstream(script) << "#!/bin/sh\necho \"started $#\" >> '" << log.string() << "'\n";
        fs::permissions(script, fs::perms::owner_all);
        return log;
    }

    fs::path PerUserFolder() const { return root_ / "data" / "RX07B_EN"; }

    // Runs the command-line tool of the program folder with the test's environment; its exit
    // code (-1 when it did not end), with what it wrote.
    int RunTool(const QStringList& arguments, QString* out = nullptr, QString* err = nullptr) {
        QProcess tool;
        tool.setProcessEnvironment(env_);
        tool.start(QString::fromStdString((fs::path(RX_DIST_DIR) / "rx07b-tool").string()),
                   arguments);
        if (!tool.waitForFinished(kStartTimeoutMs)) {
            tool.kill();
            tool.waitForFinished(5000);
            return -1;
        }
        if (out) {
            *out = QString::fromUtf8(tool.readAllStandardOutput());
        }
        if (err) {
            *err = QString::fromUtf8(tool.readAllStandardError());
        }
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    }

    // How many reports of `command` the running program's simulated keyboard carried out; -1
    // when it cannot be asked.
    int CarriedOut(int command) {
        QString state;
        if (RunTool({"sim", "state"}, &state) != 0) {
            return -1;
        }
        const QString prefix = QString("command %1 carried out ").arg(command);
        for (const QString& line : state.split('\n')) {
            if (line.startsWith(prefix)) {
                return line.mid(prefix.size()).toInt();
            }
        }
        return 0;
    }

    QTemporaryDir temp_;
    fs::path root_;
    fs::path program_;
    QProcessEnvironment env_;
    std::deque<Copy> copies_;  // stable references while copies are added
};

// The running copies below start with "/Start": a copy that finds the keyboard opens itself once,
// and these tests look for the openings another copy causes.
TEST_F(ProcessTest, SecondStartOpensTheRunningCopyAndEnds) {
    Copy& running = StartRunning({"/Start"});
    QString second;
    EXPECT_TRUE(RunToCleanEnd({}, &second));
    EXPECT_FALSE(second.contains("ready")) << second.toStdString();
    EXPECT_TRUE(running.WaitForTrace("rx07b: OPEN"));
    EXPECT_EQ(running.process->state(), QProcess::Running);

    EXPECT_TRUE(RunToCleanEnd({"/Kill"}));
    EXPECT_TRUE(running.WaitForCleanEnd()) << running.trace.toStdString();
}

TEST_F(ProcessTest, KillSwitchClosesTheRunningCopyCleanly) {
    const QStringList cases[] = {{"/Kill"}, {"/start", "/KILL"}, {"/kill", "/Start"}};
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        Copy& running = StartRunning({"/Start"});
        QString killer;
        EXPECT_TRUE(RunToCleanEnd(arguments, &killer));
        EXPECT_FALSE(killer.contains("ready"));
        EXPECT_TRUE(running.WaitForCleanEnd()) << running.trace.toStdString();
        EXPECT_TRUE(running.trace.contains("rx07b: KILL"));
        EXPECT_FALSE(running.trace.contains("OPEN"));
    }
}

TEST_F(ProcessTest, KillSwitchWithNoCopyRunningEndsWithoutEffect) {
    const fs::path log = InstallBackgroundProgram(UseProgramFolderCopy());
    QString trace;
    EXPECT_TRUE(RunToCleanEnd({"/Kill"}, &trace));
    EXPECT_TRUE(trace.isEmpty()) << trace.toStdString();
    EXPECT_TRUE(fs::is_empty(root_ / "run"));  // no instance lock was taken
    EXPECT_FALSE(fs::exists(PerUserFolder()));
    EXPECT_FALSE(fs::exists(log));
}

TEST_F(ProcessTest, MessagesWithAWrongTagAreIgnored) {
    Copy& running = StartRunning({"/Start"});
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString((root_ / "run").string()));
    std::int64_t result = -1;
    ASSERT_EQ(rx::shell::SendToRunningCopy({rx::kOpenMessage, rx::kKillTag, 0}, &result), 1);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(rx::shell::SendToRunningCopy({rx::kKillMessage, rx::kOpenTag, 0}, &result), 1);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(rx::shell::SendToRunningCopy({rx::kOpenMessage, rx::kOpenTag, 0}, &result), 1);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(running.WaitForTrace("rx07b: OPEN"));
    EXPECT_FALSE(running.trace.contains("KILL"));
    EXPECT_EQ(running.process->state(), QProcess::Running);
}

TEST_F(ProcessTest, FailedBindingEndsSilentlyWithCodeZero) {
    const fs::path folder = UseProgramFolderCopy();
    const fs::path library = folder / "libkorvel.so";
    ASSERT_TRUE(fs::exists(library));
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"library missing", [&] { fs::remove(library); }},
#ifdef LIBRARY_MISSING_AN_EXPORT
        {"an export missing",
         [&] {
             fs::copy_file(LIBRARY_MISSING_AN_EXPORT, library,
                           fs::copy_options::overwrite_existing);
         }},
#endif
        {"Init fails",
         [&] {
             fs::copy_file(fs::path(RX_DIST_DIR) / "libkorvel.so", library,
                           fs::copy_options::overwrite_existing);
             env_.insert("RX07B_DEVICE", "fail-init");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        QString trace;
        EXPECT_TRUE(RunToCleanEnd({}, &trace));
        EXPECT_TRUE(trace.isEmpty()) << trace.toStdString();  // no message, never ready
        EXPECT_FALSE(fs::exists(PerUserFolder()));
    }
#ifndef LIBRARY_MISSING_AN_EXPORT
    GTEST_SKIP() << "the library built without one export is not available";
#endif
}

TEST_F(ProcessTest, FirstRunSeedsThePerUserFolderOnce) {
    const fs::path folder = UseProgramFolderCopy();
    const fs::path defaultColours = folder / "Skins" / "UserDengColor_3.userd";
    if (!fs::exists(defaultColours)) {
        fs::create_directories(defaultColours.parent_path());
        std::ofstream out(defaultColours, std::ios::binary);
        for (int i = 0; i < 4096; ++i) {
            out.put(static_cast<char>(i * 31 + 5));
        }
    }
    const std::string expected = ReadAll(defaultColours);
    ASSERT_FALSE(expected.empty());
    const auto userFile = [&](int i) {
        return PerUserFolder() / ("UserDengColor_" + std::to_string(i) + ".userd");
    };

    StartRunning();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ReadAll(userFile(i)), expected) << i;
    }
    ASSERT_TRUE(RunToCleanEnd({"/Kill"}));
    ASSERT_TRUE(copies_.front().WaitForCleanEnd());

    fs::remove(userFile(1));
    StartRunning();
    EXPECT_FALSE(fs::exists(userFile(1)));
    EXPECT_EQ(ReadAll(userFile(0)), expected);
    EXPECT_EQ(ReadAll(userFile(2)), expected);
}

TEST_F(ProcessTest, BackgroundProgramStartsOnceWithoutArguments) {
    const fs::path log = InstallBackgroundProgram(UseProgramFolderCopy());
    StartRunning();
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!fs::exists(log) && !deadline.hasExpired()) {
        QThread::msleep(20);
    }
    EXPECT_EQ(ReadAll(log), "started 0\n");

    // A copy that hands over to the running one starts none.
    ASSERT_TRUE(RunToCleanEnd({}));
    ASSERT_TRUE(RunToCleanEnd({"/Kill"}));
    EXPECT_EQ(ReadAll(log), "started 0\n");
}

TEST_F(ProcessTest, StartSwitchStartsHidden) {
    Copy& hidden = StartRunning({"other", "/sTaRt"});
    EXPECT_TRUE(hidden.trace.contains("ready keyboards=1 hidden")) << hidden.trace.toStdString();
    RunToCleanEnd({"/Kill"});
    ASSERT_TRUE(hidden.WaitForCleanEnd());

    Copy& shown = StartRunning({"Start"});
    EXPECT_FALSE(shown.trace.contains("hidden")) << shown.trace.toStdString();
}

TEST_F(ProcessTest, SimulatedKeyboardSteeredByTheToolIsFollowedByTheProgram) {
    Copy& running = StartRunning();
    // The tool's own short-lived simulated keyboard leaves the control socket to the program.
    ASSERT_EQ(RunTool({"matrix", "1"}), 0);
    QString state;
    ASSERT_EQ(RunTool({"sim", "state"}, &state), 0);
    EXPECT_TRUE(state.startsWith("plugged yes\n")) << state.toStdString();

    ASSERT_EQ(RunTool({"sim", "unplug"}), 0);
    EXPECT_TRUE(running.WaitForTrace("rx07b: icon 128")) << running.trace.toStdString();
    running.trace.clear();
    ASSERT_EQ(RunTool({"sim", "plug"}), 0);
    EXPECT_TRUE(running.WaitForTrace("rx07b: icon 141")) << running.trace.toStdString();

    // On the profile key's event the program reads the keyboard's settings for the new profile.
    const int settingsReads = CarriedOut(3);
    ASSERT_GT(settingsReads, 0);
    ASSERT_EQ(RunTool({"sim", "profile", "2"}), 0);
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (CarriedOut(3) == settingsReads && !deadline.hasExpired()) {
        QThread::msleep(50);
    }
    EXPECT_GT(CarriedOut(3), settingsReads);
    EXPECT_EQ(running.process->state(), QProcess::Running);
}

TEST_F(ProcessTest, SimToolWithNoProgramRunningSaysSoInOneLine) {
    for (const QStringList& arguments : {QStringList{"sim", "state"}, QStringList{"sim", "plug"}}) {
        QString out;
        QString err;
        EXPECT_NE(RunTool(arguments, &out, &err), 0);
        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
        EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
        EXPECT_TRUE(err.contains("no program")) << err.toStdString();
    }
}

}  // namespace
