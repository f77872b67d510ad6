/*
 * Collects the addresses for the window's links and opens them through the desktop. The brand link
 * is read from the skin layout, the other four from the settings store, each with a built-in
 * fallback. The two open functions take an address or a folder, build a URL and reduce the
 * desktop's answer to 1 or 0.
 */
#include "ui/main/WebAddresses.h"

#include <QDesktopServices>
#include <QUrl>
#include <optional>
#include <string_view>

#include "platform/SettingsStore.h"

namespace rx::ui {

namespace {

constexpr std::u16string_view kSection = u"LINKS";
constexpr std::size_t kLinkCapacity = 261;  // at most 260 characters

// An empty stored value counts as missing, so clearing an entry in the settings brings the
// fallback back instead of leaving a link without an address.
QString Setting(platform::SettingsStore& settings, std::u16string_view name,
                std::u16string_view fallback) {
    const std::optional<std::u16string> value =
        settings.ReadString(platform::AppSettingsKey(kSection), name);
    return QString::fromStdU16String(value && !value->empty() ? *value : std::u16string(fallback));
}

}  // namespace

WebAddresses ReadWebAddresses(const skin::LayoutFile& mainSkin, platform::SettingsStore& settings) {
    WebAddresses addresses;
    addresses.link = QString::fromStdU16String(
        mainSkin.String(skin::kScreenSection, u"Link", kDefaultLinkAddress, kLinkCapacity));
    addresses.maker = Setting(settings, u"Maker", u"https://example.com/rx07b/support");
    addresses.site = Setting(settings, u"Site", u"https://example.com/");
    addresses.social1 = Setting(settings, u"Social1", u"https://example.com/rx07b/community");
    addresses.social2 = Setting(settings, u"Social2", u"https://example.com/rx07b/news");
    return addresses;
}

int OpenWithDesktop(const QString& address) {
    // A plain path is a local document; anything with a scheme is handed over as it is.
    const QUrl url = QUrl::fromUserInput(address);
    // The validity test comes first, so text that makes no URL gives 0 without reaching the
    // desktop. A 1 means the request was accepted, not that a page was loaded.
    return url.isValid() && QDesktopServices::openUrl(url) ? 1 : 0;
}

int OpenHelpPage(const std::filesystem::path& helpFolder) {
    const std::filesystem::path page = helpFolder / "index.html";
    // fromLocalFile builds a file URL from the path, so a '#' or '?' in a folder name stays part
    // of the path.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(page.string())))
               ? 1
               : 0;
}

}  // namespace rx::ui
