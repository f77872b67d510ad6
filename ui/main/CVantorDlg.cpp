#include "ui/main/CVantorDlg.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPixmapCache>
#include <QTimer>
#include <mutex>
#include <string>

#include "controls/ControlId.h"
#include "device/Commands.h"
#include "lang/LanguageTables.h"
#include "model/KeyStoreTransfer.h"
#include "model/LedLayout.h"
#include "model/WorkingCopy.h"
#include "platform/Autostart.h"
#include "platform/HeapRelease.h"
#include "platform/StoreLocks.h"
#include "platform/qt/DesktopNotification.h"
#include "shell/MainWindowSteps.h"
#include "shell/Trace.h"
#include "skin/KeyboardAccessText.h"
#include "skin/qt/Placement.h"
#include "ui/dialogs/DialogPlacement.h"
#include "ui/dialogs/FixedText.h"
#include "ui/main/ColourPicker.h"
#include "ui/main/FlipKeys.h"
#include "ui/main/KeyAssignmentOpener.h"
#include "ui/main/LightingEditor.h"
#include "ui/main/MainWindowMessages.h"
#include "ui/main/ProfileCommands.h"

namespace rx::ui {

namespace {

constexpr int kFrameValue = 50;
constexpr int kProgressFrameCount = 10;
constexpr int kProgressPeriodMs = 50;
constexpr qint64 kBusyPictureMinimumMs = 100;
constexpr std::u16string_view kNoTrayNoticeFixed =
    u"This desktop has no notification area, so the program runs without an icon. Start it "
    u"again to open its window.";

int ClampLanguage(std::int64_t index) {
    return index < 0 || index > 3 ? 0 : static_cast<int>(index);
}

}  // namespace

CVantorDlg::~CVantorDlg() {
    closing_ = true;
    // A running write finishes before anything it uses goes; its completion is dropped.
    worker_.reset();
    deviceThreads_.Close();
    // Device threads waiting in a sent message are answered at once; the library's callbacks
    // stop reaching presence before it goes.
    platform::CloseWindowMessages(this);
    libraryGate_->Close();
    presence_.reset();
}

QString CVantorDlg::Text(std::u16string_view key) const {
    return QString::fromStdU16String(services_.language.Text(key));
}

int CVantorDlg::GBank() const {
    return presence_ ? presence_->GBank() : 0;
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
    // The messages that carry a tag are ignored with any other wParam.
    const auto tagged = [&message](std::uint32_t tag) { return message.wParam == tag; };
    switch (message.message) {
        case kInitMessage:
            if (!tagged(kInitTag)) {
                return 0;
            }
            OnInit();
            return 1;
        case kKillMessage:
            if (!tagged(kKillTag)) {
                return 0;
            }
            shell::Trace("KILL");
            CloseProgram();
            return 1;
        case kOpenMessage:
            if (!tagged(kOpenTag)) {
                return 0;
            }
            shell::Trace("OPEN");
            OnOpen();
            return 1;
        case kProfileMessage:
            if (!tagged(kProfileTag)) {
                return 0;
            }
            HandleWhenIdle([this] { OnKeyboardConnected(); });
            return 1;
        case kKeyboardGoneMessage:
            HandleWhenIdle([this] { OnKeyboardGone(); });
            return 1;
        case kGBankMessage:
            if (!tagged(kGBankTag)) {
                return 0;
            }
            HandleWhenIdle([this] { RefreshGButtons(); });
            return 1;
        case kLanguageMessage:
            if (!tagged(kLanguageTag)) {
                return 0;
            }
            HandleWhenIdle([this, language = message.lParam] { OnLanguage(language); });
            return 1;
        case kCommandMessage:
            OnCommand(static_cast<int>(message.wParam));
            return 1;
        case kPortMessage:
            return OnPortRequest(message);
        case kSliderMessage:
            HandleWhenIdle([this, slider = static_cast<int>(message.wParam),
                            value = static_cast<int>(message.lParam)] {
                lightingEditor_->OnSlider(slider, value);
            });
            return 1;
        default:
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
            shell::Trace("icon " + std::to_string(message.lParam));
            return 1;
        case kPortProfileButtons:
            HandleWhenIdle([this, profile = static_cast<int>(message.lParam)] {
                ShowProfileButtons(profile);
            });
            return 1;
        case kPortGBank:
            HandleWhenIdle([this, bank = message.lParam ? 1 : 0] { ShowGBank(bank); });
            return 1;
        case kPortDefaultMatrixPrompt:
            // A keyboard this user may not open answers nothing: say why, once, instead.
            if (skin::KeyboardAccessText(services_.language.Index()).empty()) {
                services_.prompt.Message(services_.language.Text(u"MAIN_DEFAULT_MATRIX_PROMPT"),
                                         u"", platform::PromptButtons::Ok,
                                         platform::PromptIcon::Warning, false);
            } else {
                ShowKeyboardAccessNotice();
            }
            return 1;
        default:
            return 0;
    }
}

void CVantorDlg::ShowProfileButtons(int profile) {
    for (int p = 0; p < device::kProfileCount; ++p) {
        buttons_[kFirstProfileButtonId + p].SetSelected(p == profile, true);
    }
    state_.SetCurrentProfile(profile);
}

void CVantorDlg::ShowGBank(int bank) {
    // The indicator is disabled, so it always draws its disabled face: that face is the one that
    // shows the bank ("B" lit in the over picture).
    const skin::StateSurface* shown = bank ? &pictures_.over : &pictures_.normal;
    controls::CPngButton& indicator = buttons_[kBankIndicatorId];
    indicator.SetImagesOnly(
        {&pictures_.normal, &pictures_.normal, &pictures_.normal, shown, &pictures_.over}, true);
    indicator.SetSelected(bank == 1, true);
    grid_->LabelGButtons(bank);
    colourPicker_->OnGBankChanged();
}

void CVantorDlg::OnInit() {
    tray_->Create(this, kTrayCallbackMessage, Text(u"KEYBOARD_TRAY_DESC"), kIconNoKeyboard,
                  kTrayMenuId);
    tray_->SetBeforeMenuCallback([](QMenu& menu) { shell::RelabelTrayMenu(menu); });
    // The profile commands fill the profile menu once a keyboard was read.
    windowReady_ = true;
    presence_->SetWindowInitialised();
    hide();
    ReleasePictures();
    shell::Trace("INIT");
    ShowKeyboardAccessNotice();
}

void CVantorDlg::ShowKeyboardAccessNotice() {
    const std::u16string notice = skin::KeyboardAccessNotice(services_.language.Index());
    if (!notice.empty()) {
        services_.prompt.Message(notice, u"", platform::PromptButtons::Ok,
                                 platform::PromptIcon::Warning, true);
    }
}

void CVantorDlg::OnOpen() {
    // The remembered icon is the keyboard's as long as the last count device presence acted on
    // was not 0; presence sets it only once the window handled the arrival.
    if (presence_->RememberedIcon() == kIconKeyboard || state_.KeyboardConnected()) {
        if (!ProgramPlacesWindows()) {
            // The compositor alone un-minimises or raises a window, and does not say that it
            // minimised one: a window shown anew is surely on top.
            hide();
        }
        setWindowFlags((windowFlags() & ~Qt::Tool) | Qt::Window);
        showNormal();
        raise();
        activateWindow();
        shell::Trace("window shown");
        return;
    }
    const int language = services_.language.Index();
    const std::u16string refused = skin::KeyboardAccessText(language);
    services_.prompt.Message(
        refused.empty() ? skin::LoadText(u"MAIN_NO_DEVICE_PROMPT", language) : refused, u"",
        platform::PromptButtons::Ok, platform::PromptIcon::None, false);
}

void CVantorDlg::ToggleAutostart() {
    if (platform::SetAutostart(!platform::IsAutostartOn(), services_.paths.executable) != 1) {
        services_.prompt.Message(services_.language.Text(u"MAIN_AUTOSTART_FAILED"), u"",
                                 platform::PromptButtons::Ok, platform::PromptIcon::Warning, true);
    }
    // A menu the desktop keeps shows the entry as it now is.
    tray_->RefreshMenu();
}

bool CVantorDlg::HiddenStartReachable() {
    // The offscreen platform has no tray and nobody looking: a headless run stays hidden as asked.
    if (tray_->AreaExists() || QGuiApplication::platformName() == QStringLiteral("offscreen")) {
        return true;
    }
    const QString caption = Text(u"MAIN_CAPTION");
    const bool told =
        platform::ShowDesktopNotification(caption, caption,
                                          QString::fromStdU16String(services_.language.TextOr(
                                              u"MAIN_NO_TRAY_NOTICE", kNoTrayNoticeFixed))) == 1;
    shell::Trace(told ? "no tray: notified" : "no tray: window opens with the keyboard");
    return told;
}

void CVantorDlg::Minimise() {
    if (!ProgramPlacesWindows() && tray_->IsEnabled()) {
        hide();
        return;
    }
    showMinimized();
}

void CVantorDlg::OnKeyboardConnected() {
    state_.SetKeyboardConnected(true);
    // A failed read leaves the key store as it was; the window shows what it holds.
    static_cast<void>(model::ReloadFromKeyboard(services_.keyStore, services_.keyboardState,
                                                *exchange_, services_.paths.perUserFolder,
                                                services_.paths.defaultColourPrefix));
    state_.SetChangesPending(false);
    presence_->RefreshProfileButtons();
    lightingEditor_->Reload(model::LightingModel::UserSets::kLoad);
    if (lighting_->Modes().OffersUserColourMode()) {
        lighting_->MarkBaseFlagsFromReferenceColours();
    }
    {
        std::lock_guard lock(platform::KeyStoreLock());
        RefreshKeyPrompts();
    }
    for (const auto& part : parts_) {
        part->OnKeyboardConnected();
    }
}

void CVantorDlg::OnKeyboardGone() {
    state_.SetKeyboardConnected(false);
    for (const auto& part : parts_) {
        part->OnKeyboardGone();
    }
    if (auto* modeList = controls::FindControl(*this, kModeListId)) {
        modeList->setFocus();
    }
    buttons_[kApplyId].setFocus();
}

void CVantorDlg::OnProfileChangedOnKeyboard() {
    timers_.Kill(kProfileChangedTimer);
    std::array<std::uint8_t, device::kSettingsBlockSize> settings{};
    if (device::ReadSettingsBlock(*exchange_, settings) != device::kResultOk) {
        return;
    }
    services_.keyboardState.SetCachedProfile(settings);
    presence_->RefreshProfileButtons();
    lightingEditor_->Reload(model::LightingModel::UserSets::kLoad);
    lightingEditor_->SwitchOffAfterProfileChange();
    // The profile switch asks about pending edits and shows the new profile's assignments.
    SwitchProfile(services_.keyboardState.CachedProfile(),
                  [this](bool) { state_.SetColourPickMode(false); });
}

void CVantorDlg::OnTimer(int id) {
    if (closing_) {
        return;
    }
    // The other timers read the keyboard or the lighting model: they fire again once the
    // keyboard is idle.
    if (state_.KeyboardBusy() && id != kProgressTimer) {
        return;
    }
    switch (id) {
        case kProgressTimer:
            ShowProgressFrame();
            break;
        case kLightingChangedTimer:
            timers_.Kill(kLightingChangedTimer);
            lightingEditor_->Reload(model::LightingModel::UserSets::kSkip);
            break;
        case kPreviewTimer:
            if (state_.LightingEditMode()) {
                lightingEditor_->Tick();
                timers_.Keep(kPreviewTimer, kPreviewPeriodMs);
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

void CVantorDlg::OnStateChanged(WindowState::Field field) {
    switch (field) {
        case WindowState::Field::ChangesPending:
            buttons_[kApplyId].setEnabled(state_.ChangesPending());
            break;
        case WindowState::Field::LightingEditMode:
            RunPreviewWhileSeen();
            break;
        case WindowState::Field::KeyboardBusy:
            if (state_.KeyboardBusy()) {
                ShowBusyPicture(true);
                break;
            }
            if (const qint64 left = kBusyPictureMinimumMs - busyShown_.elapsed(); left > 0) {
                QTimer::singleShot(left, this, [this] {
                    if (!state_.KeyboardBusy()) {
                        ShowBusyPicture(false);
                    }
                });
            } else {
                ShowBusyPicture(false);
            }
            RunDeferred();
            break;
        case WindowState::Field::CurrentProfile:
        case WindowState::Field::ColourPickMode:
        case WindowState::Field::KeyDialogOpen:
            break;
    }
}

void CVantorDlg::ShowBusyPicture(bool shown) {
    if (QWidget* picture = controls::FindControl(*this, kProgressPictureId)) {
        picture->setVisible(shown);
    }
    if (shown) {
        busyShown_.start();
        timers_.Set(kProgressTimer, kProgressPeriodMs);
    } else {
        timers_.Kill(kProgressTimer);
    }
}

int CVantorDlg::RunKeyboardJob(KeyboardJob job) {
    // Code resuming after a question the closing sequence answered starts nothing new.
    if (state_.Closing()) {
        return 0;
    }
    const int taken =
        worker_->Run(*this, std::move(job), [this](const KeyboardCompletion& completion) {
            if (completion) {
                completion();
            }
            // The completion may have handed the worker its next job.
            state_.SetKeyboardBusy(worker_->Busy());
        });
    if (taken == 1) {
        state_.SetKeyboardBusy(true);
    }
    return taken;
}

void CVantorDlg::HandleWhenIdle(std::function<void()> handle) {
    if (state_.KeyboardBusy()) {
        deferred_.push_back(std::move(handle));
    } else {
        handle();
    }
}

void CVantorDlg::RunDeferred() {
    // A deferred event may start the next write: the rest waits for that one.
    while (!deferred_.empty() && !state_.KeyboardBusy()) {
        const std::function<void()> handle = std::move(deferred_.front());
        deferred_.pop_front();
        if (!closeStarted_ && !closing_) {
            handle();
        }
    }
}

void CVantorDlg::ShowProgressFrame() {
    progressFrame_ = progressFrame_ % kProgressFrameCount + 1;
    panel_->ShowProgressFrame(progressFrame_);
}

void CVantorDlg::OnLanguage(std::int64_t languageIndex) {
    const int language = ClampLanguage(languageIndex);
    // The parts' captions (the colour-pick switch's) go over the buttons' own.
    buttons_.SetTexts(language);
    for (const auto& part : parts_) {
        part->OnLanguage(language);
    }
    prompts_->SetLanguage(language);
    tray_->RefreshMenu();
    std::lock_guard lock(platform::KeyStoreLock());
    RefreshKeyPrompts();
}

// ----- commands -----

void CVantorDlg::OnCommand(int id) {
    if (closing_ || !grid_) {
        return;
    }
    commands_.Run(id, state_.KeyboardBusy());
}

void CVantorDlg::OnKeyClick(int controlId) {
    if (lighting_->State().lightingEditMode) {
        lightingEditor_->OnKeyClick(controlId);
        return;
    }
    if (colourPicker_->SelectionIndexOfControl(controlId) < 0) {
        return;  // Fn, or a control that shows no slot
    }
    if (state_.ColourPickMode()) {
        colourPicker_->OnKeyClick(controlId);
    } else {
        keyAssignment_->Open(controlId);
    }
}

void CVantorDlg::SwitchProfile(int profile, SwitchDone then) {
    profileCommands_->SwitchProfile(profile, std::move(then));
}

bool CVantorDlg::KeyDialogOpen() const {
    return keyAssignment_->IsOpen();
}

int CVantorDlg::FlipState() const {
    return flipKeys_->State();
}

void CVantorDlg::OpenHelp() {
    OpenHelpPage(services_.paths.helpFolder);
}

// ----- key look -----

void CVantorDlg::RefreshKeyPrompts() {
    prompts_->RefreshKeyPrompts();
}

void CVantorDlg::RefreshKeyPromptsAndDisplay() {
    std::lock_guard lock(platform::KeyStoreLock());
    RefreshKeyPrompts();
    flipKeys_->Show();
}

void CVantorDlg::ResetKeyPrompt(int entryNumber) {
    prompts_->ResetKeyPrompt(entryNumber);
}

void CVantorDlg::ResetAllAssignments() {
    prompts_->ResetAllAssignments();
}

void CVantorDlg::RefreshLightingPanel() {
    panel_->Refresh(state_.CurrentProfile(), services_.language.Index());
    profileCommands_->ShowReportRate(lighting_->State().reportRate);
}

void CVantorDlg::SwitchLightingOff() {
    lightingEditor_->SwitchOffAfterProfileChange();
}

void CVantorDlg::RefreshGButtons() {
    // The G buttons' prompts follow the bank together with their marks, so that no tooltip names
    // the other bank's action.
    std::lock_guard lock(platform::KeyStoreLock());
    prompts_->RefreshGButtons();
}

void CVantorDlg::RefreshKeyLook() {
    auto show = [this](controls::CPngButton& button, int led) {
        if (model::HasLed(led)) {
            button.SetFrame(lighting_->KeyColour(state_.CurrentProfile(), led), kFrameValue, true);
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
            OpenHelp();
            event->accept();
            return;
        default:
            CBaseDialog::keyPressEvent(event);
    }
}

void CVantorDlg::ReleasePictures() {
    pictures_.Release();
    ReleaseBackground();
    if (panel_) {
        panel_->ReleasePictures();
    }
    for (const auto& part : parts_) {
        part->ReleasePictures();
    }
    // What the style drew for the controls is drawn again as they paint.
    QPixmapCache::clear();
    platform::ReturnFreeMemory();
}

void CVantorDlg::RunPreviewWhileSeen() {
    // The preview's timer runs only while the lighting switch is on and the window can be seen,
    // so that the window sleeps while nothing is to be drawn.
    if (!state_.LightingEditMode() || !isVisible() || isMinimized()) {
        timers_.Kill(kPreviewTimer);
    } else if (!timers_.IsRunning(kPreviewTimer)) {
        timers_.Set(kPreviewTimer, kPreviewFirstPeriodMs);
    }
}

void CVantorDlg::showEvent(QShowEvent* event) {
    CBaseDialog::showEvent(event);
    RestoreShownPictures();
    RunPreviewWhileSeen();
}

void CVantorDlg::RestoreShownPictures() {
    // The state pictures decode again as they paint; the panel's pictures are set on its controls.
    if (panel_ && isVisible() && !isMinimized()) {
        panel_->RestorePictures();
    }
}

void CVantorDlg::hideEvent(QHideEvent* event) {
    CBaseDialog::hideEvent(event);
    RunPreviewWhileSeen();
    ReleasePictures();
}

void CVantorDlg::setVisible(bool visible) {
    if (visible && !iconLoaded_) {
        iconLoaded_ = true;
        // Task bars and window switchers draw it at 64 pixels at most, twice that on dense
        // screens; a larger picture would only be held.
        setWindowIcon(shell::LoadProgramIcon(kIconNoKeyboard, 128));
    }
    CBaseDialog::setVisible(visible);
}

void CVantorDlg::changeEvent(QEvent* event) {
    CBaseDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        RunPreviewWhileSeen();
        RestoreShownPictures();
        if (isMinimized()) {
            ReleasePictures();
            // The painted face shared with the display goes too; the window repaints in full when
            // it comes back.
            if (QBackingStore* store = backingStore()) {
                store->resize(QSize(1, 1));
                update();
            }
        }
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
    if (closing_ || closeStarted_) {
        return;
    }
    closeStarted_ = true;
    state_.SetClosing();
    // Questions open or still to come get their default answers: nobody is there to answer.
    services_.prompt.Shutdown();
    // A write is never cut in half; a close or /Kill arriving meanwhile finds closeStarted_ set.
    worker_->WaitIdle();
    hide();
    shell::ShutdownHooks hooks;
    hooks.cancelDialogs = [this] {
        for (const auto& part : parts_) {
            part->Cancel();
        }
    };
    hooks.removeTrayIcon = [this] { tray_->Remove(); };
    hooks.releaseKeyStore = [this] {
        services_.keyStore.Clear();
        // Takes the send lock itself, after the key store lock as the order requires.
        model::ReleaseSendCopy();
    };
    hooks.endRun = [this] {
        closing_ = true;
        deviceThreads_.Close();
        timers_.Kill(kPreviewTimer);
        endRun_();
    };
    shell::RunShutdown(this, hooks);
}

}  // namespace rx::ui
