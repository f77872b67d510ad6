// The main window's start-up: the command line and single-instance rule in the constructor, then
// the initialisation in the order the program depends on: the device-service library and device
// presence, the empty key store, the pictures and controls, the per-user folder and the lighting
// model, the window mark and named events, and the posted INIT that creates the tray icon.
#include <QCoreApplication>
#include <mutex>
#include <string>

#include "controls/ControlId.h"
#include "lang/LanguageTables.h"
#include "platform/StoreLocks.h"
#include "shell/MainWindowSteps.h"
#include "shell/SingleInstance.h"
#include "shell/StartupState.h"
#include "shell/Trace.h"
#include "skin/qt/Placement.h"
#include "ui/dialogs/KeyDialogPart.h"
#include "ui/main/AboutBoxPart.h"
#include "ui/main/ApplyPart.h"
#include "ui/main/CVantorDlg.h"
#include "ui/main/MainWindowMessages.h"
#include "ui/main/ProfilesPart.h"

namespace rx::ui {

namespace {

constexpr int kMainTemplateId = 102;

}  // namespace

CVantorDlg::CVantorDlg(const QStringList& arguments, MainWindowServices services,
                       std::unique_ptr<shell::CTrayIcon> tray)
    : CBaseDialog(kMainTemplateId, nullptr, services.paths.mainSkinFile, services.paths.skinFolder),
      services_(std::move(services)),
      endRun_([] { QCoreApplication::exit(0); }),
      tray_(tray ? std::move(tray) : std::make_unique<shell::CTrayIcon>()),
      timers_(*this, [this](int id) { OnTimer(id); }),
      deviceThreads_(*this, [this] { return grid_ != nullptr; }),
      buttons_(*this, [this](int id) { OnCommand(id); }) {
    shell::State().startHidden = false;
    shell::ApplyCommandLineAndInstanceRule(arguments);
}

int CVantorDlg::OnInitDialog() {
    if (CBaseDialog::OnInitDialog() != 1 || Background().isNull()) {
        return 0;
    }
    setWindowIcon(shell::LoadProgramIcon(kIconNoKeyboard));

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
    RegisterCommands();
    SetApplyEnabled(false);

    services_.paths = shell::PreparePerUserFolder(services_.paths);
    lighting_ = std::make_unique<model::LightingModel>(
        *exchange_, model::LightingFiles{services_.paths.perUserColourPrefix,
                                         services_.paths.perUserSettingsFile});
    lightingPart_->Attach(*lighting_, *exchange_);

    // Not on the task bar while hidden; a second copy finds the window by its mark.
    setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowMinimizeButtonHint |
                   Qt::WindowSystemMenuHint);
    shell::SetWindowMark(this);
    setWindowTitle(Text(u"MAIN_CAPTION"));
    shell::CreateNamedEvents();

    SetColourPickMode(false);
    platform::PostWindowMessage(this, {kInitMessage, kInitTag, 0});
    skin::ApplyLanguage(skin::GetLanguageIndex(),
                        [this](std::uint32_t message, std::uint32_t wParam, std::int64_t lParam) {
                            platform::SendWindowMessage(this, {message, wParam, lParam});
                        });

    const bool hidden = shell::State().startHidden || presence_->StartHidden();
    shell::Trace("ready keyboards=" + std::to_string(keyboards) + (hidden ? " hidden" : ""));
    return 1;
}

int CVantorDlg::StartDevicePresence() {
    // The library calls back on its own threads, through a gate that opens once presence exists
    // and that the destructor shuts; presence starts from the count the binding reports.
    const shell::BoundDevice bound = services_.bindDevice(
        [this, gate = libraryGate_](std::span<const std::uint8_t> report) {
            gate->Pass([&] { presence_->OnEventReport(report); });
        },
        [this, gate = libraryGate_](int count) {
            gate->Pass([&] { presence_->OnCountChanged(count); });
        });
    exchange_ = bound.exchange;
    presence_ = std::make_unique<device::DevicePresence>(*exchange_, services_.writeIndicator,
                                                         services_.keyboardState, deviceThreads_);
    if (shell::State().startHidden) {
        presence_->SetStartHidden();
    }
    libraryGate_->Open();
    presence_->Start(bound.keyboards);
    return bound.keyboards;
}

void CVantorDlg::PlaceControls() {
    buttons_.Place(Layout(), pictures_);
    for (auto& arrow : arrows_) {
        arrow = new controls::CPngButton(this);
        arrow->setEnabled(false);
    }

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
    prompts_ = std::make_unique<KeyPrompts>(
        *grid_, services_.keyStore,
        KeyPrompts::Context{[this] { return currentProfile_; }, [this] { return GBank(); },
                            [this] { SetApplyEnabled(true); }},
        skin::GetLanguageIndex());

    panel_ = std::make_unique<LightingPanel>(*this);
    panel_->Place(Layout(), SkinFolder());
    if (auto* modeList = controls::FindControl(*this, kModeListId)) {
        modeList->installEventFilter(this);
    }

    buttons_.SetLinkTooltips(addresses_.link, addresses_.maker);
    LoadFlipState();
    RefreshKeyPrompts();
}

void CVantorDlg::RegisterCommands() {
    const auto keyClick = [this](int id) { OnKeyClick(id); };
    grid_->ForEachButton([this, &keyClick](controls::CPngButton& button) {
        commands_.Add(controls::ControlIdOf(button), keyClick);
    });
    commands_.Add(kMacroButtonId, [this](int) { OnKeyClick(model::GButtonControlIds()[8]); });
    // The profile menu's items select profiles through the profile manager, which registers them.
    commands_.Add(kBrandLinkId, [this](int) { OpenWithDesktop(addresses_.link); });
    commands_.Add(kMakerLinkId, [this](int) { OpenWithDesktop(addresses_.maker); });
    commands_.Add(kSiteLinkId, [this](int) { OpenWithDesktop(addresses_.site); });
    commands_.Add(kSocialLink1Id, [this](int) { OpenWithDesktop(addresses_.social1); });
    commands_.Add(kSocialLink2Id, [this](int) { OpenWithDesktop(addresses_.social2); });
    commands_.Add(kHelpId, [this](int) { OpenHelpPage(services_.paths.helpFolder); });
    commands_.Add(kMinimizeId, [this](int) { showMinimized(); });
    for (int id : {kCloseId, kTrayExitCommand, kCommandMenuExit}) {
        commands_.Add(id, [this](int) { CloseProgram(); });
    }
    for (int id : {kFlipFirstId, kFlipSecondId}) {
        commands_.Add(id, [this](int) { ToggleFlipState(); });
    }
    commands_.Add(kSwitchId, [this](int) { SetColourPickMode(!colourPickMode_); });
    commands_.Add(kTrayOpenCommand, [this](int) { OnOpen(); });
    commands_.Add(kTrayAutostartCommand, [this](int) { ToggleAutostart(); });
    commands_.Add(kCommandReloadLighting, [this](int) {
        lightingPart_->Reload(model::LightingModel::UserSets::kSkip);
        tray_->SetTooltipText(Text(u"KEYBOARD_TRAY_DESC"));
        update();
    });

    parts_.push_back(std::make_unique<AboutBoxPart>(*this));
    parts_.push_back(std::make_unique<LightingPart>(*this, *panel_, services_));
    lightingPart_ = static_cast<LightingPart*>(parts_.back().get());
    parts_.push_back(std::make_unique<ApplyPart>(
        *this, ApplyPart::Context{services_.keyStore, services_.keyboardState, *exchange_,
                                  [this] { return services_.paths.perUserFolder; }}));
    parts_.push_back(std::make_unique<KeyDialogPart>(
        *this, KeyDialogPart::Services{services_.keyStore, services_.keyboardState,
                                       services_.settings, services_.prompt, services_.paths}));
    keyDialogPart_ = static_cast<KeyDialogPart*>(parts_.back().get());
    parts_.push_back(std::make_unique<ProfilesPart>(MakeProfileHost()));
    profilesPart_ = static_cast<ProfilesPart*>(parts_.back().get());
    for (const auto& part : parts_) {
        part->RegisterCommands(commands_);
    }
}

}  // namespace rx::ui
