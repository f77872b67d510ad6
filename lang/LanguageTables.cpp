#include "lang/LanguageTables.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <mutex>
#include <utility>

#include "lang/SystemLanguage.h"
#include "lang/TextFormat.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/SettingsStore.h"

namespace rx::skin {

namespace {

constexpr std::u16string_view kLanguageIdName = u"dwLanguageId";
constexpr std::u16string_view kMissingText = u"#Error";
constexpr std::array<std::uint32_t, 4> kSupportedLanguages = {0x0409, 0x0409, 0x0409, 0};
constexpr int kCandidateLanguages = 3;  // the fourth entry is never matched
constexpr std::uint32_t kEnglishUs = 0x0409;

constexpr std::pair<std::uint32_t, std::uint32_t> kRegionalMap[] = {
    {0x0C04, 0x0804}, {0x1004, 0x0404}, {0x0809, 0x0409}, {0x0C09, 0x0409},
    {0x1009, 0x0409}, {0x1409, 0x0409}, {0x1809, 0x0409}, {0x1C09, 0x0409},
    {0x2009, 0x0409}, {0x2409, 0x0409}, {0x2809, 0x0409}, {0x2C09, 0x0409},
};

// Windows look up hundreds of texts when they build or relabel themselves, so the language file is
// parsed once and kept while its size and modification time stay the same; an edited or replaced
// file is read again on the next lookup.
class LanguageFileCache {
  public:
    // The document of `file`, and in `generation` a number that changes whenever it was read anew.
    std::shared_ptr<const platform::IniDocument> Document(const std::filesystem::path& file,
                                                          std::uint64_t* generation = nullptr) {
        std::error_code error;
        const auto size = std::filesystem::file_size(file, error);
        const auto written = error ? std::filesystem::file_time_type{}
                                   : std::filesystem::last_write_time(file, error);
        const bool present = !error;
        std::lock_guard lock(mutex_);
        if (!document_ || file != file_ || present != present_ ||
            (present && (size != size_ || written != written_))) {
            document_ =
                std::make_shared<const platform::IniDocument>(platform::IniDocument::Load(file));
            file_ = file;
            present_ = present;
            size_ = present ? size : 0;
            written_ = written;
            ++generation_;
        }
        if (generation) {
            *generation = generation_;
        }
        return document_;
    }

  private:
    std::mutex mutex_;
    std::shared_ptr<const platform::IniDocument> document_;
    std::filesystem::path file_;
    bool present_ = false;
    std::uintmax_t size_ = 0;
    std::filesystem::file_time_type written_;
    std::uint64_t generation_ = 0;
};

LanguageFileCache& Cache() {
    // Never destroyed: device threads may still look texts up while the process exits.
    static LanguageFileCache* const cache = new LanguageFileCache;
    return *cache;
}

std::u16string Lookup(std::u16string_view section, std::u16string_view key, int languageIndex) {
    return platform::IniReadString(*Cache().Document(LanguageFile(languageIndex)), section, key,
                                   kMissingText, platform::kIniValueCapacity);
}

int ClampIndex(int languageIndex) {
    return languageIndex < 0 || languageIndex > 3 ? 0 : languageIndex;
}

}  // namespace

std::uint32_t FoldRegionalLanguage(std::uint32_t languageId) {
    for (const auto& [regional, language] : kRegionalMap) {
        if (regional == languageId) {
            return language;
        }
    }
    return languageId;
}

std::uint32_t GetLanguageId() {
    platform::SettingsStore& store = platform::Settings();
    const std::optional<std::uint32_t> stored =
        store.ReadDword(platform::kKeyboardKey, kLanguageIdName);
    // The id holds for this run whether or not the store takes it; an unwritten store is only
    // asked again next time.
    if (!stored) {
        static_cast<void>(store.WriteDword(platform::kKeyboardKey, kLanguageIdName, 0));
    } else if (*stored != 0) {
        // A stored choice is used as it stands, even one the table does not offer.
        return *stored;
    }
    std::uint32_t id = FoldRegionalLanguage(SystemDefaultLanguageId());
    const auto candidates = std::begin(kSupportedLanguages);
    if (std::find(candidates, candidates + kCandidateLanguages, id) ==
        candidates + kCandidateLanguages) {
        id = kEnglishUs;
    }
    static_cast<void>(store.WriteDword(platform::kKeyboardKey, kLanguageIdName, id));
    return id;
}

int GetLanguageIndex() {
    const std::uint32_t id = GetLanguageId();
    for (int index = 0; index < kCandidateLanguages; ++index) {
        if (kSupportedLanguages[index] == id) {
            return index;
        }
    }
    return 0;
}

std::uint32_t LanguageIdOfIndex(int languageIndex) {
    return kSupportedLanguages[ClampIndex(languageIndex)];
}

std::filesystem::path LanguageFile(int languageIndex) {
    const std::u16string name =
        FormatText(u"Lang%04X.ini", {std::int64_t{LanguageIdOfIndex(languageIndex)}});
    return platform::Paths().programFolder / std::filesystem::path(name);
}

std::uint64_t LanguageFileGeneration(int languageIndex) {
    std::uint64_t generation = 0;
    Cache().Document(LanguageFile(languageIndex), &generation);
    return generation;
}

std::u16string LoadText(std::u16string_view key, int languageIndex) {
    return Lookup(u"TEXT", key, languageIndex);
}

std::u16string LoadLightText(std::u16string_view key, int languageIndex) {
    return Lookup(u"LIGHT", key, languageIndex);
}

std::u16string LoadModeText(std::u16string_view key, int languageIndex) {
    return Lookup(u"MODE", key, languageIndex);
}

void ApplyLanguage(int languageIndex, const LanguageMessageSender& send) {
    if (send) {
        send(kLanguageMessage, kLanguageTag, ClampIndex(languageIndex));
    }
}

}  // namespace rx::skin
