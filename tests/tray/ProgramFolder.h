// For one test: the program folder is a temporary folder holding the built icons, and the test
// writes its own language file and main skin file there, so every text it checks is its own.
#pragma once

#include <filesystem>
#include <string>

#include "platform/AppPaths.h"
#include "platform/SettingsStore.h"
#include "tests/support/TestFiles.h"

namespace rx::test {

class ProgramFolder {
  public:
    ProgramFolder() : saved_(platform::Paths()) {
        std::filesystem::create_directory_symlink(std::filesystem::path(RX_DIST_DIR) / "Icons",
                                                  folder_ / "Icons");
        std::filesystem::create_directories(folder_ / "Skins");
        platform::SetPaths(platform::BuildPathTable(folder_ / "rx07b"));
    }
    ~ProgramFolder() { platform::SetPaths(saved_); }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    // `lines` are the key=value lines of section TEXT.
    void WriteLanguageFile(const std::string& lines) const {
        WriteBytes(folder_ / "Lang0409.ini", "[TEXT]\r\n" + lines);
    }
    void WriteMainSkinFile(const std::string& bytes) const {
        WriteBytes(folder_.Path() / "Skins" / "Main.ini", bytes);
    }

  private:
    TempFolder folder_;
    platform::AppPaths saved_;
};

}  // namespace rx::test
