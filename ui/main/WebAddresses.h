// The web addresses behind the main window's link buttons. Each is a value of the application
// settings store (section "LINKS") with a default; the brand link comes from the main skin file.
#pragma once

#include <QString>
#include <filesystem>

#include "platform/SettingsStore.h"
#include "skin/LayoutFile.h"

namespace rx::ui {

struct WebAddresses {
    QString link;     // brand link button 1121 and the About box: "SCREEN" "Link" of the skin
    QString maker;    // 1199
    QString site;     // 1219
    QString social1;  // 1220
    QString social2;  // 1221
};

inline constexpr char16_t kDefaultLinkAddress[] = u"https://example.com/rx07b";

// Reads the addresses; a missing or empty value gives its default.
WebAddresses ReadWebAddresses(const skin::LayoutFile& mainSkin, platform::SettingsStore& settings);

// Opens an address or a document with the desktop's handler. 1, or 0 when none took it.
int OpenWithDesktop(const QString& address);
// The help page "index.html" of the program's Help folder.
int OpenHelpPage(const std::filesystem::path& helpFolder);

}  // namespace rx::ui
