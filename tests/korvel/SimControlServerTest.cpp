// The simulated keyboard's control socket: the server in this process, driven through the client
// code the command-line tool uses.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>

#include "korvel/CommandReport.h"
#include "korvel/SimControlServer.h"
#include "korvel/SimKeyboard.h"
#include "korvel/control/SimControlClient.h"
#include "korvel/korvel_sim.h"
#include "tools/rx07b-tool/SimCommand.h"

namespace {

namespace fs = std::filesystem;
using korvel::SimControlOutcome;
using korvel::SimKeyboard;

// The customary ids of the unprivileged user and group on Linux, taken on by the child process in
// the last test.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// A settings read (command 3) with a right checksum, or a wrong one.
korvel::Report SettingsRead(bool goodChecksum = true) {
    korvel::Report report{};
    report[korvel::kReportIdAt] = korvel::kCommandReportId;
    report[korvel::kCommandAt] = 3;
    report[korvel::kLengthAt] = 8;
    // The checksum goes in after the fields it covers. For a wrong one, !goodChecksum adds 1 to
    // the right value.
    korvel::PutLe16(report, korvel::kChecksumAt,
                    static_cast<std::uint16_t>(korvel::ReportChecksum(report) + !goodChecksum));
    return report;
}

// Runs a real server on a socket in a new folder. The keyboard behind it is the one instance of
// the process, so it is reset before and after each test, and what it sends is collected in
// outputs_.
class SimControlServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
        // X characters.
        char folder[] = "/tmp/simctl-test-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        socket_ = folder_ / "sim.sock";
        ASSERT_EQ(keyboard().Reset(), 1);
        keyboard().Attach(
            [this](korvel::SimOutput output, std::chrono::microseconds) {
                // Locked because the keyboard may send from the server's thread while the test
                // reads the list.
                std::lock_guard guard(lock_);
                outputs_.push_back(std::move(output));
            },
            {});
        server_ = std::make_unique<korvel::SimControlServer>(keyboard(), socket_);
        ASSERT_EQ(server_->Start(), 1);
    }
    void TearDown() override {
        // The server goes first so that no command can still reach the keyboard; then the keyboard
        // lets go of the callback, which points into this fixture.
        server_.reset();
        keyboard().Detach();
        EXPECT_EQ(keyboard().Reset(), 1);
        fs::remove_all(folder_);
    }

    static SimKeyboard& keyboard() { return SimKeyboard::Instance(); }

    korvel::SimControlReply Send(const std::string& line) {
        return korvel::SendSimControl(socket_, line);
    }
    // Runs the tool's command; returns its exit code, with what it printed.
    int Tool(const std::vector<std::string>& args, std::string* out = nullptr,
             std::string* err = nullptr, const fs::path* socket = nullptr) {
        std::ostringstream o, e;
        const int code = rx::tool::RunSim(args, socket ? *socket : socket_, o, e);
        if (out) {
            *out = o.str();
        }
        if (err) {
            *err = e.str();
        }
        return code;
    }
    // Event codes and count changes the keyboard sent since the last call.
    std::vector<std::string> TakeOutputs() {
        std::lock_guard guard(lock_);
        std::vector<std::string> seen;
        for (const korvel::SimOutput& output : outputs_) {
            if (output.countChange) {
                seen.push_back("count " + std::to_string(output.count));
            } else if (output.channel == korvel::Channel::Event) {
                seen.push_back("event " + std::to_string(korvel::GetLe16(output.bytes, 0)));
            } else {
                seen.push_back("reply status " + std::to_string(output.bytes[korvel::kStatusAt]));
            }
        }
        // Emptied on each call, so every expectation covers just the steps since the one before.
        outputs_.clear();
        return seen;
    }
    // 1 means the report was taken, not that it was answered: reports dropped by the silent fault
    // also give 1.
    int Receive(const korvel::Report& report) {
        return keyboard().ReceiveCommandReport(report.data(), report.size());
    }

    fs::path folder_;
    fs::path socket_;
    std::unique_ptr<korvel::SimControlServer> server_;
    std::mutex lock_;
    std::vector<korvel::SimOutput> outputs_;
};

TEST_F(SimControlServerTest, SocketIsOwnerOnly) {
    struct stat st {};
    // lstat looks at the entry itself, so a link to a socket elsewhere would not pass.
    ASSERT_EQ(lstat(socket_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SimControlServerTest, EachCommandChangesWhatTheKeyboardReports) {
    std::string out;
    ASSERT_EQ(Tool({"sim", "unplug"}, &out), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(korvel_sim_device_count(), 0);
    EXPECT_EQ(Receive(SettingsRead()), 0);        // an unplugged keyboard takes no reports
    EXPECT_EQ(Tool({"sim", "profile", "2"}), 1);  // nor are its keys pressed
    ASSERT_EQ(Tool({"sim", "plug"}), 0);
    EXPECT_EQ(korvel_sim_device_count(), 1);
    // Just the two count changes: the report and the key press tried while unplugged sent nothing.
    EXPECT_EQ(TakeOutputs(), (std::vector<std::string>{"count 0", "count 1"}));

    ASSERT_EQ(Tool({"sim", "latency", "250"}), 0);
    // The command takes milliseconds and the state holds microseconds.
    EXPECT_EQ(keyboard().State().latencyUs, 250000u);

    ASSERT_EQ(Tool({"sim", "silent", "2"}), 0);
    ASSERT_EQ(Tool({"sim", "refuse", "1"}), 0);
    // Four reads use up both faults: two go unanswered, the third is refused with status 255 and
    // the fourth gets status 0. The silent fault is spent before the refusal.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Receive(SettingsRead()), 1);
    }
    // Two dropped, one refused, then answered again.
    EXPECT_EQ(TakeOutputs(), (std::vector<std::string>{"reply status 255", "reply status 0"}));

    ASSERT_EQ(Tool({"sim", "profile", "3"}), 0);
    std::uint8_t profile = 0;
    ASSERT_EQ(korvel_sim_read_area(KORVEL_SIM_AREA_SETTINGS, 10, &profile, 1), 1);
    // The settings count profiles from 0, so profile 3 is stored as 2.
    EXPECT_EQ(profile, 2);
    ASSERT_EQ(Tool({"sim", "gbank", "B"}), 0);
    ASSERT_EQ(Tool({"sim", "gbank", "B"}), 0);  // already there: no key press
    ASSERT_EQ(Tool({"sim", "gbank", "a"}), 0);
    // Four commands give three events. 1027 comes from the profile change; the two bank changes
    // send the same 767, so the event tells that the bank changed but not to which one.
    EXPECT_EQ(TakeOutputs(), (std::vector<std::string>{"event 1027", "event 767",
                                                       "event 767"}));  // 0x0403, 0x02FF
}

TEST_F(SimControlServerTest, BadRequestsAreRefusedAndChangeNothing) {
    // Covers an empty line, unknown words, missing and surplus arguments, and numbers that are
    // negative, too large or followed by letters. Command words must be lower case, though the
    // bank letter may be either.
    const std::string lines[] = {
        "",
        "jump",
        "latency",
        "latency -5",
        "latency 60001",
        "latency 1x",
        "silent 1 2",
        "profile 0",
        "profile 4",
        "gbank C",
        "unplug now",
        "PLUG",
        std::string(200, 'a'),
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        const korvel::SimControlReply reply = Send(line);
        EXPECT_EQ(reply.outcome, SimControlOutcome::kRefused);
        EXPECT_FALSE(reply.text.empty());
        // The answer must stay on one line, as the tool reports a mistake in one line.
        EXPECT_EQ(reply.text.find('\n'), std::string::npos);
    }
    const korvel::SimState state = keyboard().State();
    EXPECT_EQ(state.count, 1);
    EXPECT_EQ(state.latencyUs, 0u);
    EXPECT_EQ(TakeOutputs(), std::vector<std::string>{});

    // The tool names the mistake in one line before reaching any keyboard.
    const fs::path nowhere = folder_ / "none.sock";
    // Nothing listens at this path, so a tool that tried to connect first would complain of "no
    // program". The absence of that text shows that the arguments are checked before.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"sim"}, {"sim", "latency", "-1"}, {"sim", "gbank"}}) {
        std::string err;
        EXPECT_EQ(Tool(args, nullptr, &err, &nowhere), 1);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(err.find("no program"), std::string::npos) << err;
    }
}

TEST_F(SimControlServerTest, StateShowsFaultsAndCountsReportsCarriedOutPerCommand) {
    korvel::Report begin{};
    begin[korvel::kReportIdAt] = korvel::kCommandReportId;
    begin[korvel::kCommandAt] = 1;
    korvel::PutLe16(begin, korvel::kChecksumAt, korvel::ReportChecksum(begin));
    Receive(SettingsRead());
    Receive(SettingsRead());
    Receive(begin);
    Receive(SettingsRead(false));  // refused: not carried out
    // A fault for one report, used up by the read that follows. Of the four reads so far two were
    // carried out, which is the count the state shows for command 3.
    ASSERT_EQ(keyboard().SetStatusFault(korvel::kStatusRefusedRange, 1), 1);
    Receive(SettingsRead());  // refused by the fault
    // Set after the reports, so that none of them uses the faults up and the state shows the full
    // numbers.
    ASSERT_EQ(Tool({"sim", "silent", "4"}), 0);
    ASSERT_EQ(Tool({"sim", "refuse", "3"}), 0);
    ASSERT_EQ(Tool({"sim", "latency", "40"}), 0);

    std::string out;
    ASSERT_EQ(Tool({"sim", "state"}, &out), 0);
    EXPECT_EQ(out,
              "plugged yes\n"
              "latency 40 ms\n"
              "silent 4\n"
              "refuse 3 status FF\n"
              "wrong-echo 0\n"
              "refuse-send 0\n"
              "g-bank A\n"
              "command 1 carried out 1\n"
              "command 3 carried out 2\n");
    EXPECT_EQ(korvel_sim_begin_count(), 1);
}

TEST_F(SimControlServerTest, OnlyOneLiveServerHoldsThePath) {
    korvel::SimControlServer second(keyboard(), socket_);
    EXPECT_EQ(second.Start(), 0);
    // Stopping a server that never started must leave the socket file alone, since it belongs to
    // the first one.
    second.Stop();
    EXPECT_EQ(Send("state").outcome, SimControlOutcome::kDone);  // the first still serves

    server_.reset();
    std::string err;
    EXPECT_EQ(Tool({"sim", "state"}, nullptr, &err), 1);
    EXPECT_NE(err.find("no program"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;

    // A socket file whose process has gone is taken over.
    const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_.c_str());
    // Closing a bound socket leaves its file in the folder, just as a process that died would.
    // Connecting to it then fails, and that tells a second server it may take the path.
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(stale);
    EXPECT_EQ(Tool({"sim", "state"}), 1);
    // The same object that was turned away above can start once the path is free.
    ASSERT_EQ(second.Start(), 1);
    EXPECT_EQ(Tool({"sim", "unplug"}), 0);
    EXPECT_EQ(korvel_sim_device_count(), 0);
}

TEST_F(SimControlServerTest, PeerOfAnotherUserIsRefused) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to run a peer as another user";
    }
    // Opened wide, so that only the server's own check stands between nobody and the keyboard.
    ASSERT_EQ(chmod(folder_.c_str(), 0755), 0);
    ASSERT_EQ(chmod(socket_.c_str(), 0666), 0);
    // The child has only the forking thread, so the server that answers it is the one in the
    // parent.
    const pid_t child = fork();
    if (child == 0) {
        // Groups go before the user, because after setuid the process may no longer change them.
        // 125 marks a failure here, apart from 1 for a request that was not refused.
        if (setgroups(0, nullptr) != 0 || setgid(kNoGroup) != 0 || setuid(kNobody) != 0) {
            std::_Exit(125);
        }
        const korvel::SimControlReply reply = korvel::SendSimControl(socket_, "unplug");
        // _Exit skips destructors and exit handlers, so the child does not tear down the server,
        // the folder or the test run it shares with the parent.
        std::_Exit(reply.outcome == SimControlOutcome::kRefused ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Asked in the parent, where the keyboard lives: it is still plugged in, so the refused
    // command had no effect.
    EXPECT_EQ(korvel_sim_device_count(), 1);
}

}  // namespace
