#include "model/WorkingCopy.h"

#include <mutex>
#include <system_error>

#include "device/Commands.h"
#include "model/KeyStoreTransfer.h"
#include "model/ProfileFile.h"
#include "model/UserColourFile.h"
#include "platform/StoreLocks.h"

namespace rx::model {

namespace {

constexpr const char16_t* kWorkingCopyName = u"$Profile0";
constexpr int kSeededColourFiles = 3;

}  // namespace

std::filesystem::path WorkingCopyPath(const std::filesystem::path& perUserFolder) {
    return perUserFolder / kWorkingCopyName;
}

int EnsurePerUserFolder(const std::filesystem::path& perUserFolder,
                        const std::filesystem::path& defaultColourPrefix) {
    std::error_code error;
    if (std::filesystem::is_directory(perUserFolder, error)) {
        return 1;
    }
    if (!std::filesystem::create_directories(perUserFolder, error)) {
        return 0;
    }
    // A missing default colour file is not reported: the lighting model reads defaults then.
    const auto source = UserColourFilePath(defaultColourPrefix, kDefaultUserColourFileNumber);
    for (int number = 0; number < kSeededColourFiles; ++number) {
        std::filesystem::copy_file(source,
                                   UserColourFilePath(perUserFolder / u"UserDengColor_", number),
                                   std::filesystem::copy_options::overwrite_existing, error);
    }
    return 1;
}

int SaveWorkingCopy(KeyStore& store, const std::filesystem::path& perUserFolder) {
    const auto file = WorkingCopyPath(perUserFolder);
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        return 0;
    }
    return WriteProfileFile(file, store);
}

int ReloadFromKeyboard(KeyStore& store, KeyboardState& keyboard, device::CommandExchange& exchange,
                       const std::filesystem::path& perUserFolder,
                       const std::filesystem::path& defaultColourPrefix) {
    // Without the folder the working copy cannot be written, and the read below fails for that.
    static_cast<void>(EnsurePerUserFolder(perUserFolder, defaultColourPrefix));
    const auto file = WorkingCopyPath(perUserFolder);
    const bool read =
        keyboard.CurrentProfile(exchange) >= 0 && ReadKeyboardToFile(file, keyboard, exchange) == 1;
    std::lock_guard lock(platform::KeyStoreLock());
    if (read && LoadKeyStore(file, store) == 1) {
        return 1;
    }
    store.Clear();
    return 0;
}

int SwitchProfile(int profile, bool discardEdits, KeyStore& store, KeyboardState& keyboard,
                  device::CommandExchange& exchange, const std::filesystem::path& perUserFolder) {
    if (profile >= device::kProfileCount) {
        profile = 0;
    }
    if (discardEdits && keyboard.CachedProfile() != kProfileUnset) {
        std::lock_guard lock(platform::KeyStoreLock());
        // Edits that could not be thrown away would otherwise stay in the store, unapplied, under
        // another profile: the switch stops here and leaves the keyboard as it was.
        if (LoadKeyStore(WorkingCopyPath(perUserFolder), store) != 1) {
            return 0;
        }
    }
    if (profile < 0) {
        return 1;
    }
    return keyboard.SelectProfile(exchange, profile);
}

}  // namespace rx::model
