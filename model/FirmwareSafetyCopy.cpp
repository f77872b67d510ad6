/*
 * Stores a keyboard's keys, macros and lighting in a folder of their own and remembers on disk
 * which folder is still to be restored. Writing ends with the marker file that holds the folder's
 * name; reading starts from that marker and goes on to the folder and its files. The marker's
 * content is checked again whenever it is read.
 */
#include "model/FirmwareSafetyCopy.h"

#include <system_error>
#include <vector>

#include "model/KeyStoreTransfer.h"
#include "model/LightingRecordCheck.h"
#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"

namespace rx::model {

namespace {

constexpr const char* kRootName = "FirmwareBackups";
constexpr const char* kMarkerName = "pending";
constexpr const char* kKeysName = "keys.vnp";
constexpr const char* kLightingName = "lighting.bin";
constexpr std::size_t kLightingFileSize = kLightingRecordSize * device::kProfileCount;
// A stamp names a folder inside the root and nothing else.
constexpr std::size_t kLongestStamp = 64;

// Letters, digits, '-' and '_' leave no room for separators, dots or drive colons. The name is
// joined to the root, and an absolute path on the right of that join would replace the root.
bool StampIsPlain(const std::string& stamp) {
    if (stamp.empty() || stamp.size() > kLongestStamp || stamp == "." || stamp == "..") {
        return false;
    }
    for (char c : stamp) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                           (c >= 'a' && c <= 'z') || c == '-' || c == '_';
        if (!plain) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::filesystem::path SafetyCopyRoot(const std::filesystem::path& perUserFolder) {
    return perUserFolder / kRootName;
}

std::filesystem::path SafetyCopyKeys(const std::filesystem::path& folder) {
    return folder / kKeysName;
}

std::filesystem::path SafetyCopyLighting(const std::filesystem::path& folder) {
    return folder / kLightingName;
}

int WriteSafetyCopy(const std::filesystem::path& root, const std::string& stamp,
                    const LightingRecords& records, KeyboardState& keyboard,
                    device::CommandExchange& exchange) {
    if (!StampIsPlain(stamp)) {
        return 0;
    }
    const auto folder = root / stamp;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return 0;
    }
    std::vector<std::uint8_t> lighting;
    lighting.reserve(kLightingFileSize);
    for (const LightingRecord& record : records) {
        lighting.insert(lighting.end(), record.begin(), record.end());
    }
    // Each step runs after the one before it succeeded, so the marker follows both files. It holds
    // the bare stamp; an added line end would make StampIsPlain refuse it on reading.
    const bool written =
        ReadKeyboardToFile(SafetyCopyKeys(folder), keyboard, exchange) == 1 &&
        platform::WriteFileAtomically(SafetyCopyLighting(folder), lighting) == 1 &&
        platform::WriteFileAtomically(
            root / kMarkerName,
            std::span(reinterpret_cast<const std::uint8_t*>(stamp.data()), stamp.size())) == 1;
    if (!written) {
        std::filesystem::remove_all(folder, error);
        return 0;
    }
    return 1;
}

std::optional<std::filesystem::path> PendingSafetyCopy(const std::filesystem::path& root) {
    const auto marker = platform::ReadRegularFile(root / kMarkerName, kLongestStamp + 1);
    if (!marker) {
        return std::nullopt;
    }
    const std::string stamp(marker->begin(), marker->end());
    if (!StampIsPlain(stamp)) {
        return std::nullopt;
    }
    const auto folder = root / stamp;
    std::error_code error;
    // Tests presence alone; ReadSafetyLighting checks the lighting's content.
    if (!std::filesystem::is_regular_file(SafetyCopyKeys(folder), error) ||
        !std::filesystem::is_regular_file(SafetyCopyLighting(folder), error)) {
        return std::nullopt;
    }
    return folder;
}

int ClearPendingSafetyCopy(const std::filesystem::path& root) {
    std::error_code error;
    // Removing a marker that does not exist is no error, so clearing twice also gives 1.
    std::filesystem::remove(root / kMarkerName, error);
    return std::filesystem::exists(root / kMarkerName, error) ? 0 : 1;
}

std::optional<LightingRecords> ReadSafetyLighting(const std::filesystem::path& folder) {
    // The limit is one byte above the exact size, so the size test can tell a longer file from a
    // whole one.
    const auto bytes = platform::ReadRegularFile(SafetyCopyLighting(folder), kLightingFileSize + 1);
    if (!bytes || bytes->size() != kLightingFileSize) {
        return std::nullopt;
    }
    LightingRecords records{};
    // Record p starts at p * kLightingRecordSize, in the order WriteSafetyCopy joined them. One
    // unsound record drops the whole result.
    for (std::size_t p = 0; p < records.size(); ++p) {
        std::copy_n(bytes->begin() + static_cast<std::ptrdiff_t>(p * kLightingRecordSize),
                    kLightingRecordSize, records[p].begin());
        if (!IsSoundLightingRecord(records[p])) {
            return std::nullopt;
        }
    }
    return records;
}

}  // namespace rx::model
