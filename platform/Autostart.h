// Start at login for this user, by the desktop's autostart rules: an entry rx07b.desktop in
// $XDG_CONFIG_HOME/autostart (~/.config/autostart) starts the program hidden with "/Start"; a user
// entry with Hidden=true keeps a system-wide one ($XDG_CONFIG_DIRS/autostart, /etc/xdg/autostart,
// installed by scripts/install --autostart) from starting it.
//
// The tray menu's "Start at login" item shows IsAutostartOn() as its check mark and calls
// SetAutostart(!IsAutostartOn(), Paths().executable) when chosen.
#pragma once

#include <filesystem>
#include <string>

namespace rx::platform {

// The user's entry; empty when neither XDG_CONFIG_HOME nor HOME names a folder.
std::filesystem::path AutostartEntryFile();

// Whether the program starts at this user's login: the user's entry decides when there is one,
// otherwise the first system-wide entry does.
bool IsAutostartOn();

// On: the user's entry starts `program` (an absolute path) with "/Start". Off: the user's entry
// is removed, or, when a system-wide entry would still start the program, replaced by one that
// hides it. 1 when the state is now as asked, 0 otherwise (the user's entry is then unchanged).
[[nodiscard]] int SetAutostart(bool on, const std::filesystem::path& program);

// The Exec value that runs `program` with "/Start", quoted by the desktop entry rules; empty when
// the path cannot be written there (not absolute, or holding a control character).
std::string AutostartExecValue(const std::filesystem::path& program);

}  // namespace rx::platform
