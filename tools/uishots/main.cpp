// uishots: the main window as a user sees it. The window runs in this process on the simulated
// keyboard with its icon in the desktop's notification area; it is driven by control ids and by
// the simulated keyboard's events, and the whole screen is saved after each step:
//
//   1-started         the window as it opens by itself once the keyboard is found
//   2-colour-pick     the Switch button clicked, W, A, S and D selected
//   3-second-g-bank   the keyboard reported the G-bank switch: B1..B5 and the lit indicator
//   4-assigned-keys   a few keys assigned in the current profile, one key's tooltip shown
//
//   uishots [output folder]   (default: the current folder)
//
// Needs an X display with a tray host; tools/screenshots.sh provides both on a virtual display.
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QPixmap>
#include <QScreen>
#include <QToolTip>
#include <algorithm>
#include <cstdio>
#include <mutex>

#include "korvel/korvel_sim.h"
#include "model/KeyCatalogue.h"
#include "model/KeyEntry.h"
#include "model/KeyStore.h"
#include "platform/StoreLocks.h"
#include "tests/support/MainWindowSession.h"
#include "ui/main/CVantorDlg.h"
#include "ui/main/KeyGrid.h"

using namespace rx;
using test::MainWindowSession;
using test::Pump;
using test::WaitFor;

namespace {

constexpr std::uint16_t kGBankSwitchEvent = 0x02FF;
constexpr int kSettleMs = 800;
constexpr std::uint16_t kKeyW = 17;
constexpr std::uint16_t kKeyA = 30;
constexpr std::uint16_t kKeyS = 31;
constexpr std::uint16_t kKeyD = 32;
constexpr std::uint16_t kKeyB = 48;
constexpr std::uint16_t kKeyEsc = 1;

// The button position of the key button showing `keyId`.
int PositionOfKey(std::uint16_t keyId) {
    const auto& buttons = model::KeyButtons();
    const auto found = std::find_if(buttons.begin(), buttons.end(),
                                    [keyId](const auto& button) { return button.keyId == keyId; });
    return found == buttons.end() ? -1 : static_cast<int>(found - buttons.begin());
}

controls::CPngButton& KeyButton(MainWindowSession& session, std::uint16_t keyId) {
    return session.Button(model::KeyButtons()[PositionOfKey(keyId)].controlId);
}

void Assign(MainWindowSession& session, int slot, model::KeyEntry entry) {
    std::lock_guard lock(platform::KeyStoreLock());
    model::ProcessKeyStore().SetEntry(session.Window().State().CurrentProfile(), slot, entry);
}

// Saves the whole screen, tray host included, as `name`.png in `folder`.
[[nodiscard]] bool Shot(const QDir& folder, const char* name) {
    Pump(kSettleMs);
    const QString file = folder.filePath(QString::fromLatin1(name) + ".png");
    const bool saved = QGuiApplication::primaryScreen()->grabWindow(0).save(file);
    std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(file));
    return saved;
}

bool Fail(const char* step) {
    std::fprintf(stderr, "uishots: %s\n", step);
    return false;
}

// Rests the pointer on `button` until its tooltip shows.
bool ShowTooltip(controls::CPngButton& button) {
    const QPoint centre = button.mapToGlobal(button.rect().center());
    QCursor::setPos(centre);
    if (WaitFor([] { return QToolTip::isVisible(); }, 3000)) {
        return true;
    }
    // The pointer's rest did not reach the button: ask it for its tooltip as the rest would.
    std::printf("the pointer's rest showed no tooltip; asking the button directly\n");
    QHelpEvent help(QEvent::ToolTip, button.rect().center(), centre);
    QCoreApplication::sendEvent(&button, &help);
    return WaitFor([] { return QToolTip::isVisible(); }, 1000);
}

[[nodiscard]] bool Run(const QDir& folder) {
    MainWindowSession session({}, {}, test::TrayPlace::Desktop);
    session.Start();
    if (!WaitFor([&] { return session.Window().isVisible(); }, 10000)) {
        return Fail("the window did not open on the simulated keyboard");
    }
    if (!WaitFor([&] { return session.Tray().CurrentIcon() == rx::kIconKeyboard; })) {
        return Fail("the tray icon does not show the keyboard");
    }
    if (!Shot(folder, "1-started")) {
        return false;
    }

    session.Button(ui::kColourPickSwitchId).click();
    if (!session.Window().State().ColourPickMode()) {
        return Fail("the Switch button did not start colour-pick mode");
    }
    for (const std::uint16_t key : {kKeyW, kKeyA, kKeyS, kKeyD}) {
        KeyButton(session, key).click();
    }
    if (!Shot(folder, "2-colour-pick")) {
        return false;
    }
    session.Button(ui::kColourPickSwitchId).click();

    const controls::CPngButton& g1 = session.Window().Grid().G(0);
    korvel_sim_emit_event(kGBankSwitchEvent);
    if (!WaitFor([&] {
            return session.Button(ui::kBankIndicatorId).IsSelected() && g1.text() == "B1";
        })) {
        return Fail("the second G bank did not show");
    }
    if (!Shot(folder, "3-second-g-bank")) {
        return false;
    }
    korvel_sim_emit_event(kGBankSwitchEvent);
    if (!WaitFor([&] { return g1.text() == "A1"; })) {
        return Fail("the first G bank did not come back");
    }

    using model::KeyActionType;
    const auto keySlot = [](std::uint16_t key) { return ui::KeySlot(PositionOfKey(key)); };
    Assign(session, keySlot(kKeyA), {KeyActionType::SingleKey, 0, kKeyB, 0, 0});
    Assign(session, keySlot(kKeyW), {KeyActionType::Disabled, 0, 0, 0, 0});
    Assign(session, keySlot(kKeyEsc), {KeyActionType::Function, 0, 2, 0, 0});
    Assign(session, ui::GSlot(0, 0), {KeyActionType::SingleKey, model::GKeyTag(0), kKeyB, 0, 0});
    session.Window().RefreshKeyPromptsAndDisplay();
    controls::CPngButton& a = KeyButton(session, kKeyA);
    if (!a.IsSelected()) {
        return Fail("the assigned key A is not marked");
    }
    if (!ShowTooltip(a)) {
        return Fail("the tooltip of key A did not show");
    }
    std::printf("tooltip of A: %s\n", qPrintable(a.TooltipText()));
    return Shot(folder, "4-assigned-keys");
}

}  // namespace

int main(int argc, char** argv) {
    test::Application();
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "uishots: cannot make %s\n", qPrintable(folder.path()));
        return 1;
    }
    return Run(folder) ? 0 : 1;
}
