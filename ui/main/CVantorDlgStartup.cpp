// The main window's start-up: the command line and single-instance rule in the constructor, then
// the initialisation in the order the program depends on: the device-service library and device
// presence, the empty key store, the pictures and controls, the window's parts, the per-user
// folder and the lighting model, the window mark and named events, and the posted INIT that
// creates the tray icon.
#include <QCoreApplication>
#include <QGuiApplication>
#include <mutex>
#include <string>

#include "controls/ControlId.h"
#include "controls/TabWalk.h"
#include "lang/LanguageTables.h"
#include "platform/StoreLocks.h"
#include "platform/qt/FrontWindowWatcher.h"
#include "shell/MainWindowSteps.h"
#include "shell/SingleInstance.h"
#include "shell/StartupState.h"
#include "shell/Trace.h"
#include "skin/qt/Placement.h"
#include "ui/main/AboutBoxOpener.h"
#include "ui/main/ApplyCommand.h"
#include "ui/main/CVantorDlg.h"
#include "ui/main/ColourPicker.h"
#include "ui/main/FlipKeys.h"
#include "ui/main/KeyAssignmentOpener.h"
#include "ui/main/LightingEditor.h"
#include "ui/main/MainWindowMessages.h"
#include "ui/main/ProfileCommands.h"
#include "ui/main/TrayMenuStandIn.h"
#include "ui/rules/ProfileRulesPart.h"

namespace rx::ui {

CVantorDlg::CVantorDlg(const QStringList& arguments, MainWindowServices services,
                       std::unique_ptr<shell::CTrayIcon> tray)
    : CBaseDialog(kMainTemplateId, nullptr, services.paths.mainSkinFile, services.paths.skinFolder),
      services_(std::move(services)),
      endRun_([] { QCoreApplication::exit(0); }),
      tray_(tray ? std::move(tray) : std::make_unique<shell::CTrayIcon>()),
      timers_(*this, [this](int id) { OnTimer(id); }),
      deviceThreads_(*this, [this] { return grid_ != nullptr; }),
      buttons_(*this, [this](int id) { OnCommand(id); }) {
    startHiddenAsked_ = shell::ApplyCommandLineAndInstanceRule(arguments);
    connect(&state_, &WindowState::Changed, this,
            [this](WindowState::Field field) { OnStateChanged(field); });
}

int CVantorDlg::OnInitDialog() {
    if (CBaseDialog::OnInitDialog() != 1 || Background().isNull()) {
        return 0;
    }

    windowReady_ = false;
    services_.keyboardState.UnsetCurrentProfile();
    const int keyboards = StartDevicePresence();
    {
        std::lock_guard lock(platform::KeyStoreLock());
        services_.keyStore.Clear();
    }

    if (pictures_.Load(*this) != 1) {
        ExitSilently();
        return 0;
    }
    addresses_ = ReadWebAddresses(Layout(), services_.settings);
    PlaceControls();
    ComposeParts();
    RegisterCommands();
    // The state starts with nothing pending; the button follows its changes from here on.
    buttons_[kApplyId].setEnabled(state_.ChangesPending());

    services_.paths = shell::PreparePerUserFolder(services_.paths);
    lighting_ = std::make_unique<model::LightingModel>(
        *exchange_, model::LightingFiles{services_.paths.perUserColourPrefix,
                                         services_.paths.perUserSettingsFile});
    lightingEditor_->Attach(*lighting_);

    // Not on the task bar while hidden; a second copy finds the window by its mark.
    setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowMinimizeButtonHint |
                   Qt::WindowSystemMenuHint);
    shell::SetWindowMark(this);
    setWindowTitle(Text(u"MAIN_CAPTION"));
    // The name desktops show for the program, its tray item's title among them; the desktop
    // entry keeps naming the program's windows to the desktop (the Wayland application id).
    QCoreApplication::setApplicationName(windowTitle());
    QGuiApplication::setApplicationDisplayName(windowTitle());
    QGuiApplication::setDesktopFileName(QStringLiteral("rx07b"));
    shell::CreateNamedEvents();

    // The window's own messages are open until it closes, which cannot have happened yet.
    static_cast<void>(platform::PostWindowMessage(this, {kInitMessage, kInitTag, 0}));
    skin::ApplyLanguage(services_.language.Index(),
                        [this](std::uint32_t message, std::uint32_t wParam, std::int64_t lParam) {
                            platform::SendWindowMessage(this, {message, wParam, lParam});
                        });

    const bool hidden = presence_->StartHidden();
    shell::Trace("ready keyboards=" + std::to_string(keyboards) + (hidden ? " hidden" : ""));
    return 1;
}

int CVantorDlg::StartDevicePresence() {
    // The library calls back on its own threads, through a gate that opens once presence exists
    // and that the destructor shuts; presence starts from the count the binding reports.
    const shell::BoundDevice bound = services_.bindDevice(
        [this, gate = libraryGate_](std::span<const std::uint8_t> report) {
            // A shut gate means the window is going: the report is not wanted.
            static_cast<void>(gate->Pass([&] { presence_->OnEventReport(report); }));
        },
        [this, gate = libraryGate_](int count) {
            static_cast<void>(gate->Pass([&] { presence_->OnCountChanged(count); }));
        });
    exchange_ = bound.exchange;
    presence_ = std::make_unique<device::DevicePresence>(*exchange_, services_.writeIndicator,
                                                         services_.keyboardState, deviceThreads_);
    if (startHiddenAsked_ && HiddenStartReachable()) {
        presence_->SetStartHidden();
    }
    libraryGate_->Open();
    presence_->Start(bound.keyboards);
    return bound.keyboards;
}

void CVantorDlg::PlaceControls() {
    buttons_.Place(Layout(), pictures_, services_.language.Index());
    const MainWindowPictures& p = pictures_;
    const KeyFaces faces{
        {&p.normal, &p.over, &p.down, &p.normal, &p.disable}, &p.pickOff, &p.pickOn};
    grid_ = std::make_unique<KeyGrid>(*this, faces);
    grid_->Place(Layout());
    grid_->ForEachButton([this](controls::CPngButton& button) {
        const int id = controls::ControlIdOf(button);
        connect(&button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
    });
    grid_->LabelGButtons(0);

    panel_ = std::make_unique<LightingPanel>(*this);
    panel_->Place(Layout(), SkinFolder());
    if (auto* modeList = controls::FindControl(*this, kModeListId)) {
        modeList->installEventFilter(this);
    }
    buttons_.SetLinkTooltips(addresses_.link, addresses_.maker);
    OrderTabWalk();
}

void CVantorDlg::OrderTabWalk() {
    const auto controlsOf = [this](std::initializer_list<int> ids) {
        std::vector<QWidget*> found;
        for (int id : ids) {
            if (QWidget* control = controls::FindControl(*this, id)) {
                found.push_back(control);
            }
        }
        return found;
    };
    // The lighting panel reads as two columns: the switch, the mode with its sliders and direction,
    // then the mode's colours and tools.
    const std::vector<QWidget*> lightingMode =
        controlsOf({kLightingSwitchId, kModeListId, kBrightnessSliderId, kSpeedSliderId,
                    kFirstDirectionId, kSecondDirectionId});
    const std::vector<QWidget*> lightingColours = controlsOf(
        {kUserSetListId, kStillColourId, kModeColourId, kBaseColourId, kSecondColourId,
         kStillMulticolourId, kModeMulticolourId, kFirstColourChoiceId, kFirstColourChoiceId + 1,
         kFirstColourChoiceId + 2, kFirstColourChoiceId + 3, kFirstToolId, kSecondToolId});
    std::vector<QWidget*> commands = buttons_.Panel(ButtonPanel::kCommands);
    for (QWidget* control :
         controlsOf({kFirstRgbBoxId, kFirstRgbBoxId + 1, kFirstRgbBoxId + 2, kFirstSwatchId,
                     kFirstSwatchId + 1, kFirstSwatchId + 2, kFirstSwatchId + 3, kFirstSwatchId + 4,
                     kFirstSwatchId + 5, kFirstSwatchId + 6, kFirstSwatchId + 7})) {
        commands.push_back(control);
    }
    // The keys last, row by row across the blocks of the keyboard picture.
    std::vector<QWidget*> keys;
    grid_->ForEachButton([&keys](controls::CPngButton& button) { keys.push_back(&button); });
    const std::vector<QWidget*> panels[] = {buttons_.Panel(ButtonPanel::kTitleBar),
                                            buttons_.Panel(ButtonPanel::kProfiles),
                                            lightingMode,
                                            lightingColours,
                                            commands,
                                            keys};
    controls::OrderTabWalk(*this, panels);
}

template <typename Part, typename... Args>
Part& CVantorDlg::AddPart(Args&&... args) {
    auto part = std::make_unique<Part>(std::forward<Args>(args)...);
    Part& added = *part;
    parts_.push_back(std::move(part));
    return added;
}

void CVantorDlg::ComposeParts() {
    prompts_ = std::make_unique<KeyButtonPrompts>(*this, state_, services_.keyStore,
                                                  services_.language.Index());
    AddPart<AboutBoxOpener>(*this, services_.aboutBox);
    lightingEditor_ = &AddPart<LightingEditor>(*this, state_, *panel_, services_);
    AddPart<ApplyCommand>(*this, state_, services_);
    keyAssignment_ = &AddPart<KeyAssignmentOpener>(*this, state_, services_);
    profileCommands_ = &AddPart<ProfileCommands>(*this, state_, services_);
    AddPart<ProfileRulesPart>(*this, state_, services_, *profileCommands_, *tray_,
                              platform::WatchFrontWindow());
    colourPicker_ = &AddPart<ColourPicker>(*this, state_, services_.keyStore, services_.language);
    flipKeys_ = &AddPart<FlipKeys>(*this, services_.settings, pictures_, services_.language);
    AddPart<TrayMenuStandIn>(*this, profileCommands_->ButtonMenu(),
                             [this] { return tray_->IsEnabled(); });
    RefreshKeyPrompts();
}

void CVantorDlg::RegisterCommands() {
    const auto keyClick = [this](int id) { OnKeyClick(id); };
    grid_->ForEachButton([this, &keyClick](controls::CPngButton& button) {
        commands_.Add(controls::ControlIdOf(button), keyClick);
    });
    commands_.Add(kMacroButtonId, [this](int) { OnKeyClick(model::GButtonControlIds()[8]); });
    // The profile menu's items select profiles through the profile commands, which register them.
    // These touch neither the keyboard nor the key store: they run while a write runs too, and
    // closing waits for the write.
    constexpr auto kRuns = CommandTable::WhileBusy::Runs;
    commands_.Add(
        kBrandLinkId, [this](int) { OpenWithDesktop(addresses_.link); }, kRuns);
    commands_.Add(
        kMakerLinkId, [this](int) { OpenWithDesktop(addresses_.maker); }, kRuns);
    commands_.Add(
        kSiteLinkId, [this](int) { OpenWithDesktop(addresses_.site); }, kRuns);
    commands_.Add(
        kSocialLink1Id, [this](int) { OpenWithDesktop(addresses_.social1); }, kRuns);
    commands_.Add(
        kSocialLink2Id, [this](int) { OpenWithDesktop(addresses_.social2); }, kRuns);
    commands_.Add(
        kHelpId, [this](int) { OpenHelp(); }, kRuns);
    commands_.Add(
        kMinimizeId, [this](int) { Minimise(); }, kRuns);
    for (int id : {kCloseId, kTrayExitCommand, kCommandMenuExit}) {
        commands_.Add(
            id, [this](int) { CloseProgram(); }, kRuns);
    }
    commands_.Add(
        kTrayOpenCommand, [this](int) { OnOpen(); }, kRuns);
    commands_.Add(
        kTrayAutostartCommand, [this](int) { ToggleAutostart(); }, kRuns);
    commands_.Add(kCommandReloadLighting, [this](int) {
        lightingEditor_->Reload(model::LightingModel::UserSets::kSkip);
        tray_->SetTooltipText(Text(u"KEYBOARD_TRAY_DESC"));
        update();
    });
    for (const auto& part : parts_) {
        part->RegisterCommands(commands_);
    }
}

}  // namespace rx::ui
