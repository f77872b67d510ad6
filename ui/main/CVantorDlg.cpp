#include "ui/main/CVantorDlg.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QThread>
#include <mutex>
#include <string>

#include "app/CAboutDlg.h"
#include "app/MainWindowSteps.h"
#include "app/SingleInstance.h"
#include "app/StartupState.h"
#include "app/Trace.h"
#include "controls/ControlId.h"
#include "device/KorvelBinding.h"
#include "model/KeyStore.h"
#include "model/KeyStoreTransfer.h"
#include "model/KeyboardState.h"
#include "model/LedLayout.h"
#include "model/WorkingCopy.h"
#include "platform/AppPaths.h"
#include "platform/Prompt.h"
#include "platform/SettingsStore.h"
#include "platform/StoreLocks.h"
#include "skin/LanguageTables.h"
#include "skin/qt/Placement.h"
#include "ui/main/MainWindowMessages.h"

namespace rx::ui {

namespace {

constexpr int kMainTemplateId = 102;
constexpr int kFrameValue = 50;
constexpr int kProgressFrameCount = 10;
constexpr std::u16string_view kProfilesSection = u"PROFILES";
constexpr std::u16string_view kFlipValue = u"Flip";

// F1 to F4, and the six keys that take their places in the other flip state.
constexpr std::array<int, 4> kFlipKeyIds = {1010, 1011, 1012, 1013};
constexpr std::array<int, 6> kFlipSpareIds = {1016, 1017, 1018, 1019, 1020, 1021};

// Which state pictures a button's five faces (normal, hover, pressed, disabled, selected) use.
enum class Faces { NODNX, NNNNX, NODNN, NODXN, NOXNN, NNNNO, NNNNN };

struct PlacedButton {
    int id;
    const char16_t* skinKey;  // empty: no rectangle, the button lands disabled at (1, 1)
    Faces faces;
};

constexpr PlacedButton kButtons[] = {
    {1, u"CONTROL_OK", Faces::NODNN},
    {2, u"CONTROL_CANCEL", Faces::NODNN},
    {1005, u"FUNC_PROFILES", Faces::NODNN},
    {kApplyId, u"CONTROL2_APPLY", Faces::NODXN},
    {kMacroButtonId, u"FUNC_MACRO", Faces::NODNN},
    {kBrandLinkId, u"KALVER_LINK", Faces::NOXNN},
    {kHelpId, u"CONTROL_HELP", Faces::NODNN},
    {kMinimizeId, u"CONTROL_MINIMIZE", Faces::NODNN},
    {kCloseId, u"CONTROL_CLOSE", Faces::NODNN},
    {kMenuButtonId, u"CONTROL_MENU", Faces::NODNN},
    {kMakerLinkId, u"CONTROL_LINK", Faces::NODNN},
    {1219, u"CONTROL_Network", Faces::NODNN},
    {1220, u"CONTROL_Facebook", Faces::NODNN},
    {1221, u"CONTROL_twitter", Faces::NODNN},
    {1125, u"LOCK_CAPS", Faces::NNNNO},
    {1126, u"LOCK_NUM", Faces::NNNNO},
    {1127, u"LOCK_SCROLL", Faces::NNNNO},
    {kBankIndicatorId, u"LOCK_AB", Faces::NNNNO},
    {kFlipShowId, u"FLIP_0", Faces::NNNNX},
    {kFlipFirstId, u"FLIP_1", Faces::NODNX},
    {kFlipSecondId, u"FLIP_2", Faces::NODNX},
    {kVersionId, u"KALVER_VER", Faces::NNNNN},
    {1135, u"FUNC_PROFILE1", Faces::NODNX},
    {1136, u"FUNC_PROFILE2", Faces::NODNX},
    {1137, u"FUNC_PROFILE3", Faces::NODNX},
    {1138, u"FUNC_DEFAULT", Faces::NODNX},
    {kSwitchId, u"FUNC_SWITCH", Faces::NODNX},
    {1147, u"FUNC_REPORT1", Faces::NODNX},
    {1168, u"FUNC_REPORT2", Faces::NODNX},
    {1169, u"FUNC_REPORT3", Faces::NODNX},
    {1170, u"FUNC_REPORT4", Faces::NODNX},
    {1016, u"", Faces::NODNX},
    {1017, u"", Faces::NODNX},
    {1018, u"", Faces::NODNX},
    {1019, u"", Faces::NODNX},
    {1020, u"", Faces::NODNX},
    {1021, u"", Faces::NODNX},
};

// Indicators that only show their pictures.
constexpr int kIndicatorIds[] = {1125, 1126, 1127, kBankIndicatorId, kFlipShowId, kVersionId};

// Buttons with a caption in the window's button style.
constexpr int kCaptionIds[] = {1, 2, kApplyId, kMacroButtonId, 1135, 1136, 1137, 1138, kSwitchId};

// The texts of section TEXT set on buttons by the language message.
struct ButtonText {
    int id;
    const char16_t* key;
};
constexpr ButtonText kButtonTexts[] = {
    {1135, u"PROFILE_1"},       {1136, u"PROFILE_2"},
    {1137, u"PROFILE_3"},       {kMacroButtonId, u"PROFILE_MACRO"},
    {1138, u"PROFILE_DEFAULT"}, {1, u"PROFILE_OK"},
    {2, u"PROFILE_CANCLE"},     {kApplyId, u"PROFILE_APPLY"},
};

struct Tooltip {
    int id;
    const char16_t* key;
};
// Help's tooltip is set once at creation; the others again on every language message.
constexpr Tooltip kLanguageTooltips[] = {
    {kMinimizeId, u"MAIN_MINIMIZE_PROMPT"},
    {kMenuButtonId, u"MAIN_MENU_PROMPT"},
    {kCloseId, u"MAIN_CLOSE_PROMPT"},
};

constexpr std::array<std::uint32_t, 5> kButtonTextColours = {0xFFFFFF, 0x0082FF, 0x049BFF, 0x7F7F7F,
                                                             0xFF6400};

QString Text(std::u16string_view key) {
    return QString::fromStdU16String(skin::LoadText(key, skin::GetLanguageIndex()));
}

int ClampLanguage(std::int64_t index) {
    return index < 0 || index > 3 ? 0 : static_cast<int>(index);
}

}  // namespace

CVantorDlg::CVantorDlg(const QStringList& arguments, std::unique_ptr<app::CTrayIcon> tray)
    : CBaseDialog(kMainTemplateId, nullptr, platform::Paths().mainSkinFile,
                  platform::Paths().skinFolder),
      endRun_([] { QCoreApplication::exit(0); }),
      tray_(tray ? std::move(tray) : std::make_unique<app::CTrayIcon>()),
      timers_(*this, [this](int id) { OnTimer(id); }) {
    app::State().startHidden = false;
    app::ApplyCommandLineAndInstanceRule(arguments);
}

CVantorDlg::~CVantorDlg() {
    closing_ = true;
    // Device threads waiting in a sent message are answered at once; the library's callbacks
    // stop reaching presence before it goes.
    platform::CloseWindowMessages(this);
    libraryGate_->Close();
    presence_.reset();
    if (app::State().mainWindow == this) {
        app::RecordMainWindow(nullptr);
    }
}

int CVantorDlg::GBank() const {
    return presence_ ? presence_->GBank() : 0;
}

// ----- creation -----

int CVantorDlg::OnInitDialog() {
    if (CBaseDialog::OnInitDialog() != 1 || Background().isNull()) {
        return 0;
    }
    setWindowIcon(app::LoadProgramIcon(app::kIconNoKeyboard));

    app::RecordMainWindow(this);
    windowReady_ = false;
    model::ProcessKeyboardState().UnsetCurrentProfile();

    // The library calls back on its own threads, through a gate that opens once presence exists
    // and that the destructor shuts; presence starts from the count the binding reports.
    const int keyboards = app::BindDeviceServiceOrEnd(
        [this, gate = libraryGate_](std::span<const std::uint8_t> report) {
            gate->Pass([&] { presence_->OnEventReport(report); });
        },
        [this, gate = libraryGate_](int count) {
            gate->Pass([&] { presence_->OnCountChanged(count); });
        });
    exchange_ = app::State().exchange;
    presence_ = std::make_unique<device::DevicePresence>(
        *exchange_,
        [](std::span<const std::uint8_t> report) {
            return device::KorvelBinding::Instance().WriteIndicator(report);
        },
        model::ProcessKeyboardState(), *this);
    if (app::State().startHidden) {
        presence_->SetStartHidden();
    }
    libraryGate_->Open();
    presence_->Start(keyboards);

    {
        std::lock_guard lock(platform::KeyStoreLock());
        model::ProcessKeyStore().Clear();
    }

    if (LoadPictures() != 1) {
        ExitSilently();
        return 0;
    }
    addresses_ = ReadWebAddresses(Layout());
    PlaceControls();
    SetApplyEnabled(false);

    app::PreparePerUserFolder();
    const platform::AppPaths& paths = platform::Paths();
    lighting_ = std::make_unique<model::LightingModel>(
        *exchange_, model::LightingFiles{paths.perUserColourPrefix, paths.perUserSettingsFile});

    // Not on the task bar while hidden; a second copy finds the window by its mark.
    setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowMinimizeButtonHint |
                   Qt::WindowSystemMenuHint);
    app::SetWindowMark(this);
    setWindowTitle(Text(u"MAIN_CAPTION"));
    app::CreateNamedEvents();

    SetColourPickMode(false);
    platform::PostWindowMessage(this, {kInitMessage, kInitTag, 0});
    skin::ApplyLanguage(skin::GetLanguageIndex(),
                        [this](std::uint32_t message, std::uint32_t wParam, std::int64_t lParam) {
                            platform::SendWindowMessage(this, {message, wParam, lParam});
                        });
    // The lighting switch is off at every start; the preview timer runs only while it is on.
    SetPreviewRunning(false);

    const bool hidden = app::State().startHidden || presence_->StartHidden();
    app::Trace("ready keyboards=" + std::to_string(keyboards) + (hidden ? " hidden" : ""));
    return 1;
}

int CVantorDlg::LoadPictures() {
    struct Named {
        skin::StateSurface* surface;
        const char16_t* file;
    };
    const Named pictures[] = {
        {&pictures_.normal, u"main_normal.jpg"}, {&pictures_.over, u"main_over.jpg"},
        {&pictures_.down, u"main_down.jpg"},     {&pictures_.disable, u"main_disable.jpg"},
        {&pictures_.arrow, u"Arrow.jpg"},        {&pictures_.pickOff, u"main_color0.jpg"},
        {&pictures_.pickOn, u"main_color1.jpg"},
    };
    for (const Named& picture : pictures) {
        *picture.surface = LoadStateSurface(picture.file);
        if (!picture.surface->HasPicture()) {
            return 0;
        }
    }
    // The sub-dialogs' set is a copy of its own: drawing into one set never changes the other,
    // and each picture is decoded once.
    pictures_.dialogNormal = pictures_.normal;
    pictures_.dialogOver = pictures_.over;
    pictures_.dialogDown = pictures_.down;
    pictures_.dialogDisable = pictures_.disable;
    return 1;
}

controls::CPngButton* CVantorDlg::AddButton(int id) {
    auto* button = new controls::CPngButton(this);
    controls::SetControlId(*button, id);
    buttons_[id] = button;
    connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
    return button;
}

controls::CPngButton& CVantorDlg::Button(int id) {
    return *buttons_.at(id);
}

void CVantorDlg::PlaceControls() {
    const Pictures& p = pictures_;
    auto tuple = [&p](Faces faces) -> skin::SurfaceTuple {
        switch (faces) {
            case Faces::NODNX:
                return {&p.normal, &p.over, &p.down, &p.normal, &p.disable};
            case Faces::NNNNX:
                return {&p.normal, &p.normal, &p.normal, &p.normal, &p.disable};
            case Faces::NODNN:
                return {&p.normal, &p.over, &p.down, &p.normal, &p.normal};
            case Faces::NODXN:
                return {&p.normal, &p.over, &p.down, &p.disable, &p.normal};
            case Faces::NOXNN:
                return {&p.normal, &p.over, &p.disable, &p.normal, &p.normal};
            case Faces::NNNNO:
                return {&p.normal, &p.normal, &p.normal, &p.normal, &p.over};
            case Faces::NNNNN:
                break;
        }
        return skin::SurfaceTuple::All(&p.normal);
    };
    for (const PlacedButton& placed : kButtons) {
        skin::PlaceImageButton(*AddButton(placed.id), Layout(), skin::kButtonSection,
                               placed.skinKey, tuple(placed.faces));
    }
    for (int id : kIndicatorIds) {
        Button(id).setEnabled(false);
    }
    for (int id : kCaptionIds) {
        SetButtonTextStyle(Button(id), 10);
    }
    SetButtonTextStyle(
        Button(1005), 10,
        controls::CPngButton::kFormatBottom | controls::CPngButton::kFormatSingleLine);
    Button(1005).SetTextRotation(268, true);
    Button(kVersionId)
        .SetTextStyle(
            true, 8, QStringLiteral("Verdana Unicode MS"), kButtonTextColours,
            controls::CPngButton::kFormatVCenter | controls::CPngButton::kFormatSingleLine);

    for (int i = 0; i < 2; ++i) {
        arrows_[i] = new controls::CPngButton(this);
        arrows_[i]->setEnabled(false);
    }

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
        *grid_, model::ProcessKeyStore(),
        KeyPrompts::Context{[this] { return currentProfile_; }, [this] { return GBank(); },
                            [this] { SetApplyEnabled(true); }},
        skin::GetLanguageIndex());

    panel_ = std::make_unique<LightingPanel>(*this);
    panel_->Place(Layout(), SkinFolder());
    if (auto* modeList = controls::FindControl(*this, kModeListId)) {
        modeList->installEventFilter(this);
    }

    Button(kHelpId).SetTooltip(Text(u"MAIN_HELP_PROMPT"), true);
    // The link buttons name the address they open (a "Close" tip would mislead).
    Button(kMakerLinkId).SetTooltip(addresses_.maker, true);
    Button(kBrandLinkId).SetTooltip(addresses_.link, true);
    for (const Tooltip& tip : kLanguageTooltips) {
        Button(tip.id).SetTooltip(Text(tip.key), true);
    }
    flipState_ = platform::Settings()
                             .ReadString(platform::AppSettingsKey(kProfilesSection), kFlipValue)
                             .value_or(u"0") == u"1"
                     ? 1
                     : 0;
    ApplyFlipState();
    RefreshKeyPrompts();
}

// ----- messages -----

bool CVantorDlg::event(QEvent* event) {
    if (auto* message = platform::WindowMessageEvent::From(event)) {
        // Nothing is handled before the controls exist or after the closing sequence.
        const bool answering = grid_ && !closing_;
        message->SetResult(answering ? OnWindowMessage(message->Message()) : 0);
        return true;
    }
    return CBaseDialog::event(event);
}

std::int64_t CVantorDlg::OnWindowMessage(const platform::WindowMessage& message) {
    switch (message.message) {
        case kInitMessage:
            if (message.wParam != kInitTag) {
                return 0;
            }
            OnInit();
            return 1;
        case app::kKillMessage:
            if (message.wParam != app::kKillTag) {
                return 0;
            }
            app::Trace("KILL");
            CloseProgram();
            return 1;
        case app::kOpenMessage:
            if (message.wParam != app::kOpenTag) {
                return 0;
            }
            app::Trace("OPEN");
            OnOpen();
            return 1;
        case device::kProfileMessage:
            if (message.wParam != device::kProfileTag) {
                return 0;
            }
            OnKeyboardConnected();
            return 1;
        case device::kKeyboardGoneMessage:
            OnKeyboardGone();
            return 1;
        case device::kGBankMessage:
            if (message.wParam != device::kGBankTag) {
                return 0;
            }
            RefreshGButtons();
            return 1;
        case skin::kLanguageMessage:
            if (message.wParam != skin::kLanguageTag) {
                return 0;
            }
            OnLanguage(message.lParam);
            return 1;
        case app::kCommandMessage:
            OnCommand(static_cast<int>(message.wParam));
            return 1;
        case kPortMessage:
            return OnPortRequest(message);
        default:
            // The slider message (brightness and speed) waits for the lighting panel's handlers.
            return 0;
    }
}

std::int64_t CVantorDlg::OnPortRequest(const platform::WindowMessage& message) {
    switch (message.wParam) {
        case kPortStartTimer:
            timers_.Set(static_cast<int>(message.lParam >> 32),
                        static_cast<int>(message.lParam & 0xFFFFFFFF));
            return 1;
        case kPortHide:
            hide();
            return 1;
        case kPortTrayIcon:
            tray_->SetTrayIcon(static_cast<int>(message.lParam));
            return 1;
        case kPortProfileButtons: {
            const int profile = static_cast<int>(message.lParam);
            for (int p = 0; p < device::kProfileCount; ++p) {
                Button(kFirstProfileButtonId + p).SetSelected(p == profile, true);
            }
            currentProfile_ = profile;
            return 1;
        }
        case kPortGBank: {
            const int bank = message.lParam ? 1 : 0;
            // The indicator is disabled, so it always draws its disabled face: that face is the
            // one that shows the bank ("B" lit in the over picture).
            const skin::StateSurface* shown = bank ? &pictures_.over : &pictures_.normal;
            Button(kBankIndicatorId)
                .SetImagesOnly({&pictures_.normal, &pictures_.normal, &pictures_.normal, shown,
                                &pictures_.over},
                               true);
            Button(kBankIndicatorId).SetSelected(bank == 1, true);
            grid_->LabelGButtons(bank);
            return 1;
        }
        case kPortDefaultMatrixPrompt:
            platform::CurrentPrompt().Message(
                skin::LoadText(u"MAIN_DEFAULT_MATRIX_PROMPT", skin::GetLanguageIndex()), u"",
                platform::PromptButtons::Ok, platform::PromptIcon::Warning, false);
            return 1;
        default:
            return 0;
    }
}

void CVantorDlg::Request(std::uint64_t request, std::int64_t value) {
    if (closing_) {
        return;
    }
    const platform::WindowMessage message{kPortMessage, request, value};
    if (QThread::currentThread() == thread() && grid_) {
        OnPortRequest(message);
    } else {
        platform::PostWindowMessage(this, message);
    }
}

void CVantorDlg::SendMessage(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam) {
    if (!closing_) {
        platform::SendWindowMessage(this, {message, wParam, lParam});
    }
}

void CVantorDlg::PostMessage(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam) {
    if (!closing_) {
        platform::PostWindowMessage(this, {message, wParam, lParam});
    }
}

void CVantorDlg::StartTimer(int id, int periodMs) {
    Request(kPortStartTimer, (static_cast<std::int64_t>(id) << 32) | (periodMs & 0x7FFFFFFF));
}

void CVantorDlg::Hide() {
    Request(kPortHide, 0);
}

void CVantorDlg::SetTrayIcon(int icon) {
    Request(kPortTrayIcon, icon);
}

void CVantorDlg::ShowProfileButtons(int profile) {
    Request(kPortProfileButtons, profile);
}

void CVantorDlg::ShowGBank(int bank) {
    Request(kPortGBank, bank);
}

void CVantorDlg::DefaultMatrixUnreadable() {
    Request(kPortDefaultMatrixPrompt, 0);
}

void CVantorDlg::OnInit() {
    tray_->Create(this, kTrayCallbackMessage, Text(u"KEYBOARD_TRAY_DESC"), app::kIconNoKeyboard,
                  kTrayMenuId);
    tray_->SetBeforeMenuCallback([](QMenu& menu) { app::RelabelTrayMenu(menu); });
    // The profile menu comes with the profile manager.
    windowReady_ = true;
    presence_->SetWindowInitialised();
    hide();
    app::Trace("INIT");
}

void CVantorDlg::OnOpen() {
    // The remembered icon is the keyboard's as long as the last count device presence acted on
    // was not 0.
    if (presence_->RememberedIcon() == device::kIconKeyboard) {
        setWindowFlags((windowFlags() & ~Qt::Tool) | Qt::Window);
        showNormal();
        raise();
        activateWindow();
        return;
    }
    platform::CurrentPrompt().Message(
        skin::LoadText(u"MAIN_NO_DEVICE_PROMPT", skin::GetLanguageIndex()), u"",
        platform::PromptButtons::Ok, platform::PromptIcon::None, false);
}

void CVantorDlg::OnKeyboardConnected() {
    const platform::AppPaths& paths = platform::Paths();
    model::ReloadFromKeyboard(model::ProcessKeyStore(), model::ProcessKeyboardState(), *exchange_,
                              paths.perUserFolder, paths.defaultColourPrefix);
    SetApplyEnabled(false);
    presence_->RefreshProfileButtons();
    lighting_->LoadLighting(currentProfile_, model::LightingModel::UserSets::kLoad);
    if (lighting_->Modes().OffersUserColourMode()) {
        lighting_->MarkBaseFlagsFromReferenceColours();
    }
    std::lock_guard lock(platform::KeyStoreLock());
    RefreshKeyPrompts();
}

void CVantorDlg::OnKeyboardGone() {
    app::CAboutDlg::CloseAbout();
    if (auto* modeList = controls::FindControl(*this, kModeListId)) {
        modeList->setFocus();
    }
    Button(kApplyId).setFocus();
}

void CVantorDlg::OnProfileChangedOnKeyboard() {
    timers_.Kill(kProfileChangedTimer);
    std::array<std::uint8_t, device::kSettingsBlockSize> settings{};
    if (device::ReadSettingsBlock(*exchange_, settings) != device::kResultOk) {
        return;
    }
    model::ProcessKeyboardState().SetCachedProfile(settings[10]);
    presence_->RefreshProfileButtons();
    lighting_->LoadLighting(currentProfile_, model::LightingModel::UserSets::kSkip);
    if (lighting_->Modes().OffersUserColourMode()) {
        lighting_->ReadUserSetNames();
        lighting_->LoadUserSet();
    }
    // The profile manager's switch, which shows the new profile's assignments, is not built yet;
    // the prompts follow the profile here.
    {
        std::lock_guard lock(platform::KeyStoreLock());
        RefreshKeyPrompts();
    }
    SetColourPickMode(false);
}

void CVantorDlg::OnTimer(int id) {
    if (closing_) {
        return;
    }
    switch (id) {
        case kProgressTimer:
            ShowProgressFrame();
            break;
        case kLightingChangedTimer:
            timers_.Kill(kLightingChangedTimer);
            lighting_->LoadLighting(currentProfile_, model::LightingModel::UserSets::kSkip);
            break;
        case kPreviewTimer:
            // The lighting preview draws here while the lighting switch is on, once it exists.
            if (previewRunning_) {
                timers_.Set(kPreviewTimer, kPreviewPeriodMs);
            } else {
                timers_.Kill(kPreviewTimer);
            }
            break;
        case kProfileChangedTimer:
            OnProfileChangedOnKeyboard();
            break;
        default:
            timers_.Kill(id);
            break;
    }
}

void CVantorDlg::SetPreviewRunning(bool on) {
    previewRunning_ = on;
    if (on) {
        timers_.Set(kPreviewTimer, kPreviewFirstPeriodMs);
    } else {
        timers_.Kill(kPreviewTimer);
    }
}

void CVantorDlg::ShowProgressFrame() {
    progressFrame_ = progressFrame_ % kProgressFrameCount + 1;
    panel_->ShowProgressFrame(progressFrame_);
}

void CVantorDlg::OnLanguage(std::int64_t languageIndex) {
    const int language = ClampLanguage(languageIndex);
    if (auto* about = app::CAboutDlg::Instance()) {
        platform::SendWindowMessage(about, {skin::kLanguageMessage, skin::kLanguageTag, language});
    }
    for (const Tooltip& tip : kLanguageTooltips) {
        Button(tip.id).DestroyTooltip();
        Button(tip.id).SetTooltip(QString::fromStdU16String(skin::LoadText(tip.key, language)),
                                  true);
    }
    panel_->SetTexts(language);
    for (const ButtonText& text : kButtonTexts) {
        Button(text.id).setText(QString::fromStdU16String(skin::LoadText(text.key, language)));
    }
    UpdateSwitchText();
    prompts_->SetLanguage(language);
    std::lock_guard lock(platform::KeyStoreLock());
    RefreshKeyPrompts();
}

// ----- commands -----

void CVantorDlg::OnCommand(int id) {
    if (closing_ || !grid_) {
        return;
    }
    if (KeyGrid::GOfControl(id) >= 0 || grid_->PositionOfControl(id) >= 0 ||
        id == model::kFnButtonControlId) {
        OnKeyClick(id);
        return;
    }
    if (id >= kCommandFirstProfile && id <= kCommandLastProfile) {
        // The profile menu's items select profiles through the profile manager (not built yet).
        return;
    }
    switch (id) {
        case kMacroButtonId:
            OnKeyClick(model::GButtonControlIds()[8]);
            break;
        case kBrandLinkId:
            OpenWithDesktop(addresses_.link);
            break;
        case kHelpId:
            OpenHelpPage(platform::Paths().helpFolder);
            break;
        case kMinimizeId:
            showMinimized();
            break;
        case kCloseId:
        case kCommandExit:
        case kCommandMenuExit:
            CloseProgram();
            break;
        case kMakerLinkId:
            OpenWithDesktop(addresses_.maker);
            break;
        case 1219:
            OpenWithDesktop(addresses_.site);
            break;
        case 1220:
            OpenWithDesktop(addresses_.social1);
            break;
        case 1221:
            OpenWithDesktop(addresses_.social2);
            break;
        case kFlipFirstId:
        case kFlipSecondId:
            ToggleFlipState();
            break;
        case kSwitchId:
            ToggleColourPickMode();
            break;
        case kCommandOpen:
            OnOpen();
            break;
        case kCommandAbout:
        case kSystemCommandAbout:
            OnShowAbout();
            break;
        case kCommandReloadLighting:
            lighting_->LoadLighting(currentProfile_, model::LightingModel::UserSets::kSkip);
            tray_->SetTooltipText(Text(u"KEYBOARD_TRAY_DESC"));
            update();
            break;
        default:
            // Profiles, Default, Apply, report rates, the profile manager, the menus and the
            // firmware update belong to parts of the window not built yet.
            break;
    }
}

void CVantorDlg::OnShowAbout() {
    app::CAboutDlg::CreateAbout(this);
}

void CVantorDlg::OnKeyClick(int controlId) {
    if (lighting_->State().lightingEditMode) {
        // Painting keys belongs to the lighting panel.
        return;
    }
    const int index = SelectionIndexOfControl(controlId);
    if (index < 0) {
        return;  // Fn, or a control that shows no slot
    }
    if (!colourPickMode_) {
        // The key assignment dialog opens here once it exists.
        return;
    }
    bool selected = false;
    {
        std::lock_guard lock(platform::KeyStoreLock());
        model::KeyStore& store = model::ProcessKeyStore();
        model::KeyEntry entry = store.Entry(currentProfile_, index);
        entry.toggle = entry.toggle == 0 ? 1 : 0;
        store.SetEntry(currentProfile_, index, entry);
        selected = entry.toggle != 0;
    }
    grid_->ShowPickLook(
        static_cast<controls::CPngButton&>(*controls::FindControl(*this, controlId)), true,
        selected);
    SetApplyEnabled(true);
}

int CVantorDlg::SelectionIndexOfControl(int controlId) const {
    // A key button's flag is the toggle word of the entry at its button position; a G button's
    // that of its own slot in the current bank, so that no G button shares a key's flag.
    if (const int g = KeyGrid::GOfControl(controlId); g >= 0) {
        return KeyGrid::GSlot(g, GBank());
    }
    return grid_->PositionOfControl(controlId);
}

bool CVantorDlg::SelectionFlag(int index) const {
    return model::ProcessKeyStore().Entry(currentProfile_, index).toggle != 0;
}

void CVantorDlg::ToggleColourPickMode() {
    SetColourPickMode(!colourPickMode_);
}

void CVantorDlg::SetColourPickMode(bool on) {
    colourPickMode_ = on;
    UpdateSwitchText();
    ShowColourPickLook();
}

void CVantorDlg::UpdateSwitchText() {
    Button(kSwitchId).setText(
        Text(colourPickMode_ ? u"MAIN_SWITCH_COLOR_TEXT" : u"MAIN_SWITCH_FUNCTION_TEXT"));
}

void CVantorDlg::ShowColourPickLook() {
    std::lock_guard lock(platform::KeyStoreLock());
    for (int position = 0; position < model::kKeyButtonCount; ++position) {
        grid_->ShowPickLook(grid_->Key(position), colourPickMode_, SelectionFlag(position));
    }
    const int bank = GBank();
    for (int g = 0; g < model::kGButtonCount; ++g) {
        grid_->ShowPickLook(grid_->G(g), colourPickMode_, SelectionFlag(KeyGrid::GSlot(g, bank)));
    }
}

// ----- flip state -----

void CVantorDlg::ToggleFlipState() {
    flipState_ = flipState_ ? 0 : 1;
    platform::Settings().WriteString(platform::AppSettingsKey(kProfilesSection), kFlipValue,
                                     flipState_ ? u"1" : u"0");
    ApplyFlipState();
}

void CVantorDlg::ApplyFlipState() {
    for (int id : kFlipKeyIds) {
        if (QWidget* key = controls::FindControl(*this, id)) {
            key->setEnabled(flipState_ == 0);
        }
    }
    for (int id : kFlipSpareIds) {
        Button(id).setEnabled(flipState_ == 1);
    }
    const skin::StateSurface* shown = flipState_ ? &pictures_.arrow : &pictures_.normal;
    Button(kFlipShowId).SetImagesOnly({shown, shown, shown, shown, &pictures_.disable}, true);
    const char16_t* word = flipState_ ? u"UP_ARROW_" : u"DOWN_ARROW_";
    skin::PlaceArrow(*arrows_[0], Layout(), skin::kButtonSection, u"LEFT_ARROW",
                     skin::kArrowSection, std::u16string(word) + u"LEFT1", &pictures_.arrow);
    skin::PlaceArrow(*arrows_[1], Layout(), skin::kButtonSection, u"RIGHT_ARROW",
                     skin::kArrowSection, std::u16string(word) + u"RIGHT1", &pictures_.arrow);
}

// ----- key look -----

void CVantorDlg::RefreshKeyPrompts() {
    prompts_->RefreshKeyPrompts();
}

void CVantorDlg::RefreshKeyPromptsAndDisplay() {
    RefreshKeyPrompts();
    ApplyFlipState();
}

void CVantorDlg::RefreshGButtons() {
    // The G buttons' prompts follow the bank together with their marks, so that no tooltip names
    // the other bank's action.
    std::lock_guard lock(platform::KeyStoreLock());
    for (int g = 0; g < model::kGButtonCount; ++g) {
        prompts_->RefreshGButton(g);
    }
}

void CVantorDlg::RefreshKeyLook() {
    auto show = [this](controls::CPngButton& button, int led) {
        if (model::HasLed(led)) {
            button.SetFrame(lighting_->KeyColour(currentProfile_, led), kFrameValue, true);
        }
    };
    for (int position = 0; position < model::kKeyButtonCount; ++position) {
        show(grid_->Key(position), model::LedOfButton(position));
    }
    for (int g = 0; g < model::kGButtonCount; ++g) {
        show(grid_->G(g), model::kGKeysLed);
    }
    show(grid_->Fn(), model::kFnLed);
}

void CVantorDlg::ResetKeyFrames() {
    grid_->ForEachButton([](controls::CPngButton& button) {
        button.SetFrame(0, kFrameValue, false);
        button.SetSelected(false, true);
    });
}

void CVantorDlg::SetApplyEnabled(bool enabled) {
    changesPending_ = enabled;
    Button(kApplyId).setEnabled(enabled);
}

// ----- keyboard filter and closing -----

bool CVantorDlg::eventFilter(QObject* watched, QEvent* event) {
    // The arrow keys do not move the mode list's choice.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up ||
            key == Qt::Key_Down) {
            return true;
        }
    }
    return CBaseDialog::eventFilter(watched, event);
}

void CVantorDlg::keyPressEvent(QKeyEvent* event) {
    // Neither Enter nor Esc closes the window.
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            event->accept();
            return;
        case Qt::Key_F1:
            OpenHelpPage(platform::Paths().helpFolder);
            event->accept();
            return;
        default:
            CBaseDialog::keyPressEvent(event);
    }
}

void CVantorDlg::closeEvent(QCloseEvent* event) {
    // Closing the window by the desktop ends the program as the close button does.
    event->ignore();
    CloseProgram();
}

void CVantorDlg::reject() {
    CloseProgram();
}

void CVantorDlg::accept() {
    CloseProgram();
}

void CVantorDlg::CloseProgram() {
    if (closing_) {
        return;
    }
    hide();
    app::ShutdownHooks hooks;
    hooks.cancelDialogs = [] { app::CAboutDlg::CloseAbout(); };
    hooks.removeTrayIcon = [this] { tray_->Remove(); };
    hooks.releaseKeyStore = [] {
        model::ProcessKeyStore().Clear();
        // Takes the send lock itself, after the key store lock as the order requires.
        model::ReleaseSendCopy();
    };
    hooks.endRun = [this] {
        closing_ = true;
        timers_.Kill(kPreviewTimer);
        endRun_();
    };
    app::RunShutdown(this, hooks);
}

}  // namespace rx::ui
