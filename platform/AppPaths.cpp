#include "platform/AppPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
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

// The table is replaced on the UI thread (per-user paths) while device threads may read it
// (language lookups), so it is read and written under a lock and handed out as a copy.
struct GuardedTable {
    std::mutex lock;
    AppPaths paths;
};

GuardedTable& Table() {
    static GuardedTable* const table = new GuardedTable;  // device threads may read it at exit
    return *table;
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

AppPaths Paths() {
    GuardedTable& table = Table();
    std::lock_guard guard(table.lock);
    return table.paths;
}

void SetPaths(const AppPaths& paths) {
    GuardedTable& table = Table();
    std::lock_guard guard(table.lock);
    table.paths = paths;
}

}  // namespace rx::platform
