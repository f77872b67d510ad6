// The path table built once at start from the executable's path, and the per-user paths built
// when the main window initialises.
#pragma once

#include <filesystem>

namespace rx::platform {

struct AppPaths {
    std::filesystem::path executable;           // full path of the running executable
    std::filesystem::path executableName;       // file name with extension, no folder
    std::filesystem::path programFolder;        // folder of the executable
    std::filesystem::path helpFolder;           // programFolder / "Help"
    std::filesystem::path mainSkinFile;         // programFolder / "Skins/Main.ini"
    std::filesystem::path defaultColourPrefix;  // programFolder / "Skins/UserDengColor_"
    std::filesystem::path skinFolder;           // programFolder / "Skins"
    std::filesystem::path profileSkinFile;      // programFolder / "Skins/Profile.ini"
    std::filesystem::path updateSkinFile;       // programFolder / "Skins/UpdateDlg.ini"
    std::filesystem::path packageFolder;        // programFolder / "Package"
    std::filesystem::path compositeSkinFile;    // programFolder / "Skins/Composite.ini"
    std::filesystem::path backgroundProgram;    // programFolder / "Ostrane" (".exe" on Windows)
    // Per-user paths; empty until BuildPerUserPaths ran.
    std::filesystem::path perUserFolder;        // local application data / "RX07B_EN"
    std::filesystem::path perUserSettingsFile;  // perUserFolder / "qorb.ini"
    std::filesystem::path perUserColourPrefix;  // perUserFolder / "UserDengColor_"
};

// Builds the program-folder entries from the executable's full path.
AppPaths BuildPathTable(const std::filesystem::path& executable);
// Fills the per-user entries from the local application-data folder.
void BuildPerUserPaths(AppPaths& paths, const std::filesystem::path& localAppData);
// The local application-data folder: $XDG_DATA_HOME, else ~/.local/share (created if missing).
std::filesystem::path LocalAppDataFolder();

// The process-wide table; a copy, since the per-user entries are filled in while other threads
// may be reading it.
AppPaths Paths();
void SetPaths(const AppPaths& paths);

}  // namespace rx::platform
