/*
 * Switches start at login on or off through one desktop entry in the user's autostart folder, and
 * finds out whether it is on by reading such entries back. A user entry masks the system-wide one
 * of the same name, so the query looks at the user's file first and at the system folders only
 * when that file does not exist. Switching off depends on the same masking. No state is kept
 * between calls: each one works from the environment and the files as they are then.
 */
#include "platform/Autostart.h"

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"

namespace rx::platform {

namespace {

namespace fs = std::filesystem;

constexpr const char* kEntryName = "rx07b.desktop";
constexpr std::string_view kWhitespace = " \t";

// The XDG rules ignore relative values.
std::optional<fs::path> AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    // An empty value is not absolute either, so it counts as unset.
    if (value == nullptr || !fs::path(value).is_absolute()) {
        return std::nullopt;
    }
    return fs::path(value);
}

// Keeps the order of the list, which is the order of precedence: "/etc/xdg:local:/opt/xdg" gives
// /etc/xdg/autostart, then /opt/xdg/autostart.
std::vector<fs::path> SystemAutostartFolders() {
    std::vector<fs::path> folders;
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    std::istringstream list(dirs != nullptr && *dirs != '\0' ? dirs : "/etc/xdg");
    for (std::string dir; std::getline(list, dir, ':');) {
        if (fs::path(dir).is_absolute()) {
            folders.push_back(fs::path(dir) / "autostart");
        }
    }
    return folders;
}

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kWhitespace);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kWhitespace) - first + 1);
}

// Desktop entries are a few hundred bytes; a larger one is not an entry this program wrote.
constexpr std::size_t kLargestEntry = 64 * 1024;

// An entry in effect starts the program unless its main group says Hidden=true or turns GNOME's
// autostart off; an entry that cannot be read (or is no regular file) starts nothing.
bool EntryStartsProgram(const fs::path& entry) {
    // Asking for one byte above the limit lets the size check tell an oversized file from one of
    // exactly 65536 bytes, which is still accepted.
    const auto bytes = ReadRegularFile(entry, kLargestEntry + 1);
    if (!bytes || bytes->size() > kLargestEntry) {
        return false;
    }
    std::istringstream in(std::string(bytes->begin(), bytes->end()));
    bool mainGroup = false;
    for (std::string line; std::getline(in, line);) {
        const std::string_view text = Trim(line);
        if (text.starts_with('[')) {
            // Any other group header ends the main group, so a Hidden key further down in another
            // group has no effect.
            mainGroup = text == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = text.find('=');
        if (!mainGroup || equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = Trim(text.substr(0, equals));
        const std::string_view value = Trim(text.substr(equals + 1));
        if ((key == "Hidden" && value == "true") ||
            (key == "X-GNOME-Autostart-enabled" && value == "false")) {
            return false;
        }
    }
    return true;
}

// The first folder holding the entry wins, even if that entry is disabled; later folders are then
// not consulted. A folder that cannot be examined counts as having none.
std::optional<fs::path> SystemEntry() {
    std::error_code error;
    for (const fs::path& folder : SystemAutostartFolders()) {
        if (fs::exists(folder / kEntryName, error)) {
            return folder / kEntryName;
        }
    }
    return std::nullopt;
}

int WriteEntry(const fs::path& file, const std::string& text) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    // The error is tested, not the return value, which is also false when the folder already
    // exists.
    if (error) {
        return 0;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return WriteFileAtomically(file, std::span(bytes, text.size()));
}

}  // namespace

fs::path AutostartEntryFile() {
    if (const auto config = AbsoluteEnv("XDG_CONFIG_HOME")) {
        return *config / "autostart" / kEntryName;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        return {};
    }
    return fs::path(home) / ".config" / "autostart" / kEntryName;
}

bool IsAutostartOn() {
    std::error_code error;
    const fs::path user = AutostartEntryFile();
    if (!user.empty() && fs::exists(user, error)) {
        return EntryStartsProgram(user);
    }
    const auto system = SystemEntry();
    return system && EntryStartsProgram(*system);
}

std::string AutostartExecValue(const fs::path& program) {
    if (!program.is_absolute()) {
        return {};
    }
    // The path is always one quoted argument, so no character of it can split or redirect the
    // command. Inside the quotes " ` $ \ take a backslash; the value's own escaping then doubles
    // every backslash; % is a field code everywhere and is written %%.
    std::string value = "\"";
    for (const char c : program.string()) {
        // Without the cast, UTF-8 bytes above 0x7F could be negative and be refused as control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return {};
        }
        if (c == '"' || c == '`' || c == '$') {
            value += "\\\\";
        } else if (c == '\\') {
            // With the character itself added below, one backslash becomes four: two from the
            // quoting, each doubled by the value's escaping. Likewise /opt/a$b%c becomes
            // "/opt/a\\$b%%c".
            value += "\\\\\\";
        } else if (c == '%') {
            value += '%';
        }
        value += c;
    }
    return value + "\" /Start";
}

int SetAutostart(bool on, const fs::path& program) {
    const fs::path user = AutostartEntryFile();
    if (user.empty()) {
        return 0;
    }
    if (on) {
        const std::string exec = AutostartExecValue(program);
        // A path that cannot be expressed is refused before the existing entry is touched.
        if (exec.empty()) {
            return 0;
        }
        return WriteEntry(user,
                          "[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=RX07B Keyboard\n"
                          "Comment=Keeps the RX07B keyboard program in the notification area\n"
                          "Exec=" +
                              exec +
                              "\n"
                              "Icon=rx07b\n"
                              "Terminal=false\n"
                              "X-GNOME-Autostart-enabled=true\n");
    }
    // Deleting the user's entry would uncover this system-wide one and the program would still
    // start, so a hiding entry is written instead.
    if (const auto system = SystemEntry(); system && EntryStartsProgram(*system)) {
        return WriteEntry(user,
                          "[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=RX07B Keyboard\n"
                          "Hidden=true\n");
    }
    std::error_code error;
    // Removing a file that does not exist sets no error, so switching off twice still returns 1.
    fs::remove(user, error);
    return error ? 0 : 1;
}

}  // namespace rx::platform
