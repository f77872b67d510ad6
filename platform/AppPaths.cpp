#include "platform/AppPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace rx::platform {

namespace fs = std::filesystem;

AppPaths BuildPathTable(const fs::path& executable) {
    AppPaths p;
    p.executable = executable;
    p.executableName = executable.filename();
    p.programFolder = executable.parent_path();
    p.helpFolder = p.programFolder / "Help";
    p.mainSkinFile = p.programFolder / "Skins" / "Main.ini";
    p.skinFolder = p.mainSkinFile.parent_path();
    p.defaultColourPrefix = p.skinFolder / "UserDengColor_";
    p.profileSkinFile = p.skinFolder / "Profile.ini";
    p.updateSkinFile = p.skinFolder / "UpdateDlg.ini";
    p.packageFolder = p.programFolder / "Package";
    p.compositeSkinFile = p.skinFolder / "Composite.ini";
#ifdef _WIN32
    p.backgroundProgram = p.programFolder / "Ostrane.exe";
#else
    p.backgroundProgram = p.programFolder / "Ostrane";
#endif
    return p;
}

void BuildPerUserPaths(AppPaths& paths, const fs::path& localAppData) {
    paths.perUserFolder = localAppData / "RX07B_EN";
    paths.perUserSettingsFile = paths.perUserFolder / "qorb.ini";
    paths.perUserColourPrefix = paths.perUserFolder / "UserDengColor_";
}

namespace {

fs::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        return pw->pw_dir;
    }
    return {};
}

AppPaths& Table() {
    static AppPaths table;
    return table;
}

}  // namespace

fs::path LocalAppDataFolder() {
    fs::path folder;
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) {
        folder = xdg;
    } else {
        folder = HomeFolder() / ".local" / "share";
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder;
}

const AppPaths& Paths() {
    return Table();
}

void SetPaths(const AppPaths& paths) {
    Table() = paths;
}

}  // namespace rx::platform
