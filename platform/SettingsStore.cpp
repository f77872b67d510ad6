/*
 * Chooses the settings store the process uses and supplies an in-memory one as the fallback. The
 * typed methods of MemorySettingsStore go through Read and Write, which fold key and name with
 * FoldCase and keep one map of typed values under one mutex. Settings returns what SetSettings
 * installed, or the in-memory store while that pointer is null.
 */
#include "platform/SettingsStore.h"

#include <atomic>
#include <map>
#include <mutex>
#include <utility>
#include <variant>

#include "platform/TextCodec.h"

namespace rx::platform {

std::u16string AppSettingsKey(std::u16string_view section) {
    return u"Software\\Vantor_Maradex\\RX07BGB Keyboard Driver\\" + std::u16string(section);
}

namespace {

// The store used until the application installs its own, and by tests: values live for the
// process only. Key paths and names match without regard to case, as registry names do.
class MemorySettingsStore final : public SettingsStore {
  public:
    std::optional<std::uint32_t> ReadDword(std::u16string_view key,
                                           std::u16string_view name) override {
        return Read<std::uint32_t>(key, name);
    }
    int WriteDword(std::u16string_view key, std::u16string_view name,
                   std::uint32_t value) override {
        return Write(key, name, value);
    }
    std::optional<std::u16string> ReadString(std::u16string_view key,
                                             std::u16string_view name) override {
        return Read<std::u16string>(key, name);
    }
    int WriteString(std::u16string_view key, std::u16string_view name,
                    std::u16string_view value) override {
        return Write(key, name, std::u16string(value));
    }
    std::optional<std::vector<std::uint8_t>> ReadBinary(std::u16string_view key,
                                                        std::u16string_view name) override {
        return Read<std::vector<std::uint8_t>>(key, name);
    }
    int WriteBinary(std::u16string_view key, std::u16string_view name,
                    const std::vector<std::uint8_t>& value) override {
        return Write(key, name, value);
    }

  private:
    using Value = std::variant<std::uint32_t, std::u16string, std::vector<std::uint8_t>>;
    using Name = std::pair<std::u16string, std::u16string>;

    // Returns a copy made under the lock, so the result stays valid when another thread overwrites
    // the entry.
    template <typename T>
    std::optional<T> Read(std::u16string_view key, std::u16string_view name) {
        std::lock_guard lock(mutex_);
        const auto found = values_.find({FoldCase(key), FoldCase(name)});
        // The held type must be exactly T: a dword read as a string gives nullopt, not converted
        // text.
        if (found == values_.end() || !std::holds_alternative<T>(found->second)) {
            return std::nullopt;
        }
        return std::get<T>(found->second);
    }

    [[nodiscard]] int Write(std::u16string_view key, std::u16string_view name, Value value) {
        std::lock_guard lock(mutex_);
        // Replaces an older value whatever its type, so writing a string over a dword makes
        // ReadDword miss from then on.
        values_[{FoldCase(key), FoldCase(name)}] = std::move(value);
        return 1;
    }

    std::mutex mutex_;
    // Ordered by folded key, then folded name. The pair keeps (a, b\c) apart from (a\b, c), which
    // one joined path would not.
    std::map<Name, Value> values_;
};

MemorySettingsStore& MemoryStore() {
    static MemorySettingsStore store;
    return store;
}

std::atomic<SettingsStore*> g_installed{nullptr};

}  // namespace

SettingsStore& Settings() {
    SettingsStore* installed = g_installed.load();
    return installed != nullptr ? *installed : MemoryStore();
}

SettingsStore* SetSettings(SettingsStore* store) {
    // The caller gets null here when the in-memory store was in use; passing that null back
    // restores it.
    return g_installed.exchange(store);
}

}  // namespace rx::platform
