// For one test: the program folder is a temporary folder that may hold a language file, and
// the settings store is a fresh file, so language lookups and the stored choice start clean.
#pragma once

#include <string>

#include "platform/AppPaths.h"
#include "platform/IniSettingsStore.h"
#include "tests/support/TestFiles.h"

namespace rx::test {

class LanguageFolder {
  public:
    LanguageFolder() : saved_(platform::Paths()), store_(folder_ / "settings.ini") {
        platform::AppPaths paths = saved_;
        paths.programFolder = folder_.Path();
        platform::SetPaths(paths);
        previous_ = platform::SetSettings(&store_);
    }
    ~LanguageFolder() {
        platform::SetSettings(previous_);
        platform::SetPaths(saved_);
    }
    LanguageFolder(const LanguageFolder&) = delete;
    LanguageFolder& operator=(const LanguageFolder&) = delete;

    void WriteLanguageFile(const std::string& bytes) {
        WriteBytes(folder_ / "Lang0409.ini", bytes);
    }
    platform::IniSettingsStore& Store() { return store_; }

  private:
    TempFolder folder_;
    platform::AppPaths saved_;
    platform::IniSettingsStore store_;
    platform::SettingsStore* previous_ = nullptr;
};

}  // namespace rx::test
