/*
 * Finds the keyboard's hidraw nodes by the IDs in sysfs, then learns what this user may do by
 * really opening them. CheckKeyboardAccess gathers the matching node names, sorts them by number
 * and only then opens them, so both result lists inherit that order. ParseHidId does the matching
 * on the uevent text; a file that cannot be read arrives as empty text and simply does not match.
 */
#include "platform/HidrawAccess.h"

#include "platform/RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <system_error>

namespace rx::platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHidIdKey = "HID_ID=";
constexpr std::size_t kBusDigits = 4;
constexpr std::size_t kIdDigits = 8;

// One field of exactly `digits` hex digits.
bool ParseHexField(std::string_view text, std::size_t digits, std::uint32_t& value) {
    if (text.size() != digits) {
        return false;
    }
    // Parsing stops at the first character that is not a hex digit, so "12G4" would yield 0x12
    // without the check on the end.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return error == std::errc() && end == text.data() + text.size();
}

// "hidraw12" sorts after "hidraw3".
std::size_t NodeNumber(const std::string& node) {
    // For "hidraw12" the last non-digit is at 5, so parsing starts at 6 and gives 12. A name of
    // digits only wraps npos + 1 to 0; one without digits keeps 0.
    const std::size_t digits = node.find_last_not_of("0123456789") + 1;
    std::size_t number = 0;
    std::from_chars(node.data() + digits, node.data() + node.size(), number);
    return number;
}

// A uevent file is a few hundred bytes; nothing past this is read.
constexpr std::size_t kLargestUevent = 4096;

std::string ReadUevent(const fs::path& file) {
    const auto bytes = ReadRegularFile(file, kLargestUevent);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace

bool ParseHidId(const std::string& uevent, std::uint32_t& vendor, std::uint32_t& product) {
    std::istringstream lines(uevent);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.starts_with(kHidIdKey)) {
            continue;
        }
        // <bus>:<vendor>:<product>; the bus is not checked, the keyboard is the same on any.
        const std::string_view fields = std::string_view(line).substr(kHidIdKey.size());
        // In "0003:00001234:0000ABCD" the colons are at 4 and 13, which leaves 13 - 4 - 1 = 8
        // digits for the vendor.
        const std::size_t first = fields.find(':');
        const std::size_t second =
            first == std::string_view::npos ? std::string_view::npos : fields.find(':', first + 1);
        std::uint32_t bus = 0;
        if (second == std::string_view::npos ||
            !ParseHexField(fields.substr(0, first), kBusDigits, bus)) {
            return false;
        }
        // Parsed into locals first, so a malformed product leaves the caller's vendor untouched
        // too.
        std::uint32_t v = 0;
        std::uint32_t p = 0;
        if (!ParseHexField(fields.substr(first + 1, second - first - 1), kIdDigits, v) ||
            !ParseHexField(fields.substr(second + 1), kIdDigits, p)) {
            return false;
        }
        vendor = v;
        product = p;
        return true;
    }
    return false;
}

HidrawAccess CheckKeyboardAccess() {
    std::vector<std::string> nodes;
    std::error_code error;
    // An error ends the walk without an exception, and nodes found before it are still tried.
    for (fs::directory_iterator it("/sys/class/hidraw", error), end; !error && it != end;
         it.increment(error)) {
        std::uint32_t vendor = 0;
        std::uint32_t product = 0;
        if (ParseHidId(ReadUevent(it->path() / "device" / "uevent"), vendor, product) &&
            vendor == kKeyboardVendorId && product == kKeyboardProductId) {
            nodes.push_back(it->path().filename().string());
        }
    }
    std::sort(nodes.begin(), nodes.end(), [](const std::string& a, const std::string& b) {
        return NodeNumber(a) < NodeNumber(b);
    });
    HidrawAccess access;
    for (const std::string& node : nodes) {
        const std::string path = "/dev/" + node;
        // A node that may only be read counts as refused, because both directions are requested.
        const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            access.openable.push_back(path);
        } else if (errno == EACCES || errno == EPERM) {
            access.refused.push_back(path);
        }
    }
    return access;
}

}  // namespace rx::platform
