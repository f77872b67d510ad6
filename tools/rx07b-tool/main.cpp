// rx07b-tool: the keyboard's profile files and memory from the command line, built from the same
// code as the program and reaching the keyboard through the same device-service library.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "device/Commands.h"
#include "device/KorvelBinding.h"
#include "korvel/control/SimControlRequest.h"
#include "lang/LanguageTables.h"
#include "model/KeyStoreTransfer.h"
#include "model/KeyboardState.h"
#include "model/ProfileFile.h"
#include "platform/AppPaths.h"
#include "platform/IniSettingsStore.h"
#include "platform/StoreLocks.h"
#include "platform/TextCodec.h"
#include "skin/KeyboardAccessText.h"
#include "tools/rx07b-tool/ConsolePrompt.h"
#include "tools/rx07b-tool/LightingCommand.h"
#include "tools/rx07b-tool/ProfileDump.h"
#include "tools/rx07b-tool/RulesCommand.h"
#include "tools/rx07b-tool/SimCommand.h"
#include "ui/notices/ResultNotices.h"

namespace {

using rx::device::CommandExchange;
using rx::model::KeyboardState;

// RunKeyboardCommand looks at the difference between these codes: after kExitFailed it asks for an
// access reason, after kExitUsage it does not.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage: rx07b-tool COMMAND\n"
    "  check FILE         check a profile file (exit 0 only when valid)\n"
    "  dump [--json] FILE  show a profile file\n"
    "  backup FILE        read the keyboard into a profile file\n"
    "  restore FILE       check a profile file and send it to the keyboard\n"
    "  profile [N]        show or select the active profile (1 to 3)\n"
    "  matrix N|default   key matrix of profile N (1 to 3) or the default matrix, in hex\n"
    "  settings           the settings block in hex\n"
    "  lighting show      the modes offered and the three profiles' lighting\n"
    "  lighting set N FIELD VALUE  set mode, brightness, speed, direction, multicolour,\n"
    "                     colour R,G,B, choice or rate of profile N (1 to 3)\n"
    "  sim COMMAND        steer the simulated keyboard of the running program: unplug, plug,\n"
    "                     latency MS, silent N, refuse N, profile N, gbank A|B, state\n"
    "  rules list|on|off  the rules that switch profiles with the application in front\n"
    "  rules add CLASS N | remove CLASS | default N|leave\n";

// Prints one line and returns the failure code, so that a command can report and leave in a single
// return statement.
int Fail(const std::string& reason) {
    std::cerr << "rx07b-tool: " << reason << '\n';
    return kExitFailed;
}

std::string HexBytes(std::span<const std::uint8_t> bytes) {
    std::string text;
    // Four characters are exactly enough for a space, two hex digits and the terminating zero. The
    // first byte is printed without the space, so the bytes 10 and 255 give "0A FF".
    char pair[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(pair, sizeof pair, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += pair;
    }
    return text;
}

// Profiles are numbered 1 to 3 for people, 0 to 2 for the keyboard.
std::optional<int> ProfileArgument(const std::string& text) {
    // Comparing whole strings refuses "01", "1 " and an empty argument. Subtracting '1' yields the
    // keyboard's number directly, so "3" gives 2.
    if (text == "1" || text == "2" || text == "3") {
        return text[0] - '1';
    }
    return std::nullopt;
}

// Why the keyboard cannot be reached when this user may not open its hidraw nodes; empty
// otherwise. The library counts what sysfs shows, so a refused keyboard may be counted and then
// not answer.
std::string AccessReason() {
    return rx::platform::ToUtf8(rx::skin::KeyboardAccessText(rx::skin::GetLanguageIndex()));
}

// The keyboard as the program finds it on arrival: bound, present, its default matrix and settings
// block read.
class Keyboard {
  public:
    // An empty optional with `error` set when the library or the keyboard is missing.
    static std::optional<Keyboard> Open(const std::filesystem::path& folder, std::string& error) {
        // Both are filled in by the binding call. The exchange is dereferenced only after the call
        // has returned 1 and the count is above zero.
        CommandExchange* exchange = nullptr;
        int count = 0;
        if (rx::device::BindDeviceService(folder, nullptr, nullptr, exchange, count) != 1) {
            error = "the device-service library could not be loaded from " + folder.string();
            return std::nullopt;
        }
        if (count <= 0) {
            // A missing keyboard and one that this user may not open can look alike here, so the
            // access reason is preferred as the message whenever there is one.
            const std::string refused = AccessReason();
            error = refused.empty() ? "no keyboard found" : refused;
            return std::nullopt;
        }
        return Keyboard(*exchange);
    }

    CommandExchange& Exchange() { return *exchange_; }
    KeyboardState& State() { return *state_; }

    // Reads what sends and reads need; false when the keyboard does not answer.
    [[nodiscard]] bool ReadArrivalState() {
        std::array<std::uint8_t, rx::device::kKeyMatrixSize> matrix{};
        std::array<std::uint8_t, rx::device::kSettingsBlockSize> settings{};
        // Both blocks are read into local arrays before either is stored. If the second read
        // fails, the state keeps its earlier matrix and settings and does not mix new with old.
        if (rx::device::ReadDefaultKeyMatrix(*exchange_, matrix) != rx::device::kResultOk ||
            rx::device::ReadSettingsBlock(*exchange_, settings) != rx::device::kResultOk) {
            return false;
        }
        state_->SetDefaultMatrix(matrix);
        state_->SetSettingsBlock(settings);
        return true;
    }

  private:
    // Private, so a Keyboard comes into being only through Open, after the library is bound and a
    // keyboard counted. The state is the process-wide one, so a second Keyboard would share it.
    explicit Keyboard(CommandExchange& exchange)
        : exchange_(&exchange), state_(&rx::model::ProcessKeyboardState()) {}
    // Neither object is owned. Moving or copying a Keyboard, as returning it in an optional does,
    // copies two pointers to the same exchange and the same state.
    CommandExchange* exchange_;
    KeyboardState* state_;
};

// The check's message box goes to standard error here: a mismatch names the file.
int CheckedProfileFile(const std::filesystem::path& file) {
    const int check = rx::model::CheckProfileFile(file);
    // The notice goes through the current prompt, so Run has to install the console prompt before
    // a file is checked. The result of the check is returned unchanged for the caller to judge.
    rx::ui::ShowProfileCheckNotice(rx::platform::CurrentPrompt(), rx::skin::GetLanguageIndex(),
                                   file, check);
    return check;
}

int Check(const std::filesystem::path& file) {
    switch (CheckedProfileFile(file)) {
        case 1:
            std::cout << "valid\n";
            return kExitOk;
        // A file that cannot be opened gets a message of its own here, apart from one whose
        // contents fail the check.
        case rx::model::kProfileFileUnreadable:
            return Fail("cannot open " + file.string());
        default:
            return Fail(file.string() + " is not a valid profile file");
    }
}

int Dump(const std::filesystem::path& file, bool json) {
    // The file must pass the check before it is loaded, so the dump starts only from a file found
    // valid. Anything but 1 stops here, an unreadable file included.
    if (CheckedProfileFile(file) != 1) {
        return Fail(file.string() + " is not a valid profile file");
    }
    // A local store is enough, since the dump only reads it; Restore loads into the process-wide
    // one instead.
    rx::model::KeyStore store;
    if (rx::model::LoadKeyStore(file, store) != 1) {
        return Fail("cannot read " + file.string());
    }
    const int language = rx::skin::GetLanguageIndex();
    std::cout << (json ? rx::tool::DumpJson(store, language) : rx::tool::DumpText(store, language));
    return kExitOk;
}

int Backup(Keyboard& keyboard, const std::filesystem::path& file) {
    // The default matrix and the settings block must be in the state before the transfer, which is
    // handed that state. This also finds a silent keyboard before the file is touched.
    if (!keyboard.ReadArrivalState()) {
        return Fail("the keyboard does not answer");
    }
    if (rx::model::ReadKeyboardToFile(file, keyboard.State(), keyboard.Exchange()) != 1) {
        return Fail("reading the keyboard into " + file.string() + " failed");
    }
    return kExitOk;
}

int Restore(Keyboard& keyboard, const std::filesystem::path& file) {
    // The order keeps the keyboard out of reach of a bad file: the check comes first, then the
    // arrival state, and only then are the file loaded and its contents sent.
    if (CheckedProfileFile(file) != 1) {
        return Fail(file.string() + " is not a valid profile file");
    }
    if (!keyboard.ReadArrivalState()) {
        return Fail("the keyboard does not answer");
    }
    // Declared outside the locked block because the notice and the result are still needed after
    // the lock is released.
    rx::model::SendOutcome sent;
    {
        // Held across both the load and the send, so that no other holder of this lock can change
        // the process-wide store between them. The early return releases it too, through the
        // guard's destructor.
        std::lock_guard lock(rx::platform::KeyStoreLock());
        rx::model::KeyStore& store = rx::model::ProcessKeyStore();
        if (rx::model::LoadKeyStore(file, store) != 1) {
            return Fail("cannot read " + file.string());
        }
        sent = rx::model::SendKeyStore(store, rx::model::SendScope::AllProfiles, keyboard.State(),
                                       keyboard.Exchange());
    }
    // Shown whatever the result was, and before the result is tested, so the notice comes ahead of
    // the failure line. The lock is already released at this point.
    rx::ui::ShowSendNotice(rx::platform::CurrentPrompt(), rx::skin::GetLanguageIndex(),
                           sent.notice);
    if (sent.result != 1) {
        return Fail("sending " + file.string() + " to the keyboard failed");
    }
    return kExitOk;
}

int Profile(Keyboard& keyboard, const std::vector<std::string>& args) {
    // Without a number the command shows the active profile, with one it selects it.
    // RunKeyboardCommand has already turned away more than two words.
    if (args.size() < 2) {
        const int profile = keyboard.State().CurrentProfile(keyboard.Exchange());
        // A negative number stands for a failed read. Valid ones start at 0, so one is added
        // before printing.
        if (profile < 0) {
            return Fail("the active profile cannot be read");
        }
        std::cout << profile + 1 << '\n';
        return kExitOk;
    }
    const auto profile = ProfileArgument(args[1]);
    if (!profile) {
        return Fail("profile must be 1, 2 or 3");
    }
    if (keyboard.State().SelectProfile(keyboard.Exchange(), *profile) != 1) {
        return Fail("selecting profile " + args[1] + " failed");
    }
    return kExitOk;
}

int Matrix(Keyboard& keyboard, const std::string& which) {
    std::array<std::uint8_t, rx::device::kKeyMatrixSize> matrix{};
    // The starting value is never tested: both reading branches overwrite it, and the remaining
    // branch returns before anything is read.
    int result = 0;
    if (which == "default") {
        result = rx::device::ReadDefaultKeyMatrix(keyboard.Exchange(), matrix);
    } else if (const auto profile = ProfileArgument(which)) {
        result = rx::device::ReadKeyMatrix(keyboard.Exchange(), *profile, matrix);
    } else {
        return Fail("matrix takes 1, 2, 3 or default");
    }
    if (result != rx::device::kResultOk) {
        return Fail("reading the key matrix failed (" + std::to_string(result) + ")");
    }
    // Prints three bytes to a line. The matrix size must be a multiple of 3, because subspan may
    // not reach past the end of the array.
    for (std::size_t at = 0; at < matrix.size(); at += 3) {
        std::cout << HexBytes(std::span(matrix).subspan(at, 3)) << '\n';
    }
    return kExitOk;
}

[[nodiscard]] int Settings(Keyboard& keyboard) {
    std::array<std::uint8_t, rx::device::kSettingsBlockSize> settings{};
    const int result = rx::device::ReadSettingsBlock(keyboard.Exchange(), settings);
    if (result != rx::device::kResultOk) {
        // The raw result code goes into the message, as it does for the key matrix, so that
        // different failures can be told apart.
        return Fail("reading the settings block failed (" + std::to_string(result) + ")");
    }
    std::cout << HexBytes(settings) << '\n';
    return kExitOk;
}

int RunOnKeyboard(Keyboard& keyboard, const std::vector<std::string>& args) {
    const std::string& command = args[0];
    if (command == "backup") {
        // Indexing args[1] here and for restore and matrix relies on RunKeyboardCommand, which has
        // already checked the number of words.
        return Backup(keyboard, args[1]);
    }
    if (command == "restore") {
        return Restore(keyboard, args[1]);
    }
    if (command == "profile") {
        return Profile(keyboard, args);
    }
    if (command == "matrix") {
        return Matrix(keyboard, args[1]);
    }
    if (command == "lighting") {
        return rx::tool::RunLighting(keyboard.Exchange(), args, std::cout, std::cerr);
    }
    // What is left can only be "settings", because RunKeyboardCommand refuses unknown names. A new
    // command has to be added in both functions, or it is either refused there or run as
    // "settings" here.
    return Settings(keyboard);
}

int RunKeyboardCommand(const std::filesystem::path& folder, const std::vector<std::string>& args) {
    const std::string& command = args[0];
    // The words are checked before the device library is loaded, so a mistyped command gets the
    // usage text even with no keyboard present. The lighting command is the exception: its words
    // are checked by RunLighting, after the keyboard has been opened.
    const bool needsFile = command == "backup" || command == "restore";
    if (((needsFile || command == "matrix") && args.size() != 2) ||
        (command == "profile" && args.size() > 2) || (command == "settings" && args.size() != 1)) {
        std::cerr << kUsage;
        return kExitUsage;
    }
    if (command != "profile" && command != "settings" && !needsFile && command != "matrix" &&
        command != "lighting") {
        std::cerr << kUsage;
        return kExitUsage;
    }
    std::string error;
    std::optional<Keyboard> keyboard = Keyboard::Open(folder, error);
    if (!keyboard) {
        return Fail(error);
    }
    const int result = RunOnKeyboard(*keyboard, args);
    // A keyboard may be counted when it is opened and still not answer, in which case the
    // command's own message does not tell why. The access reason is then added as a second line.
    // Fail is called here just for its printing, and the exit code stays that of the command.
    if (result == kExitFailed) {
        if (const std::string refused = AccessReason(); !refused.empty()) {
            Fail(refused);
        }
    }
    return result;
}

int Run(const std::vector<std::string>& args, const char* argv0) {
    if (args.empty()) {
        std::cerr << kUsage;
        return kExitUsage;
    }
    std::error_code error;
    // On Linux this link names the running executable, however it was started. If it cannot be
    // read, the first argument is resolved against the working directory instead.
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        executable = std::filesystem::absolute(argv0);
    }
    // The path table must be set before Paths is asked for the program folder at the end of this
    // function.
    rx::platform::SetPaths(rx::platform::BuildPathTable(executable));
    // Only its address is registered, so the prompt must live as long as a command may show a
    // message. As a local of Run it outlasts each command called below.
    rx::tool::ConsolePrompt prompt;
    rx::platform::SetPrompt(&prompt);

    // The commands handled from here to the rules need no keyboard, so they come before the device
    // library is loaded and work without one.
    if (args[0] == "check" && args.size() == 2) {
        return Check(args[1]);
    }
    if (args[0] == "dump" && (args.size() == 2 || (args.size() == 3 && args[1] == "--json"))) {
        // The file is the last word in both forms, and three words can only mean that --json was
        // given, because the condition above has checked it.
        return Dump(args.back(), args.size() == 3);
    }
    // RunSim and RunRules receive the whole argument list and check their own words, so no count
    // is tested here.
    if (args[0] == "sim") {
        return rx::tool::RunSim(args, korvel::SimControlSocketPath(), std::cout, std::cerr);
    }
    if (args[0] == "rules") {
        const std::filesystem::path settings = rx::platform::IniSettingsStore::DefaultFile();
        if (settings.empty()) {
            return Fail("the per-user settings folder cannot be found");
        }
        // The error-code form keeps a folder that cannot be made from throwing. The code is not
        // examined, because a failed write of the settings is reported by RunRules.
        std::error_code made;
        std::filesystem::create_directories(settings.parent_path(), made);
        rx::platform::IniSettingsStore store(settings);
        return rx::tool::RunRules(args, store, std::cout, std::cerr);
    }
    // Reached when the number of words is wrong, or when a dump with three words has something
    // other than --json in the middle.
    if (args[0] == "check" || args[0] == "dump") {
        std::cerr << kUsage;
        return kExitUsage;
    }
    // Everything else is taken as a keyboard command, with the program's folder as the place to
    // load the device-service library from.
    return RunKeyboardCommand(rx::platform::Paths().programFolder, args);
}

}  // namespace

int main(int argc, char** argv) {
    // The program name is left out of the list, so args[0] is the command throughout; it is passed
    // separately for the path fallback.
    const int result = Run(std::vector<std::string>(argv + 1, argv + argc), argv[0]);
    // As the program does, the tool tells the library nothing at exit: its reads end with the
    // process, and its own teardown is not run.
    std::cout.flush();
    // std::_Exit flushes no streams, so without these two calls any output still buffered, as when
    // it goes to a pipe or a file, would be lost.
    std::cerr.flush();
    std::_Exit(result);
}
