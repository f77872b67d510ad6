#include "ui/main/ProfileCommands.h"

#include <QCursor>
#include <QPointer>
#include <QTimer>
#include <array>
#include <memory>
#include <mutex>

#include "lang/LanguageTables.h"
#include "lang/TextFormat.h"
#include "model/FirmwareSafetyCopy.h"
#include "model/KeyStoreTransfer.h"
#include "model/LightingRecord.h"
#include "model/ProfileFile.h"
#include "model/UserColourFile.h"
#include "model/WorkingCopy.h"
#include "platform/ProgramMessages.h"
#include "platform/StoreLocks.h"
#include "ui/dialogs/CVantor_DlgProfile.h"
#include "ui/dialogs/CVantor_DlgUpdate.h"
#include "ui/dialogs/FixedText.h"
#include "ui/dialogs/ProfileFiles.h"
#include "ui/main/ApplyCommand.h"
#include "ui/main/CommandTable.h"
#include "ui/main/MainWindowControlIds.h"
#include "ui/notices/ResultNotices.h"

namespace rx::ui {

namespace {

constexpr std::u16string_view kSwitchFailedFixed =
    u"The keyboard did not take the profile change. Check that it is connected and try again.";
constexpr std::u16string_view kRestoreSendFailedFixed =
    u"The profile file was read, but the keyboard did not take it. Check that it is connected, "
    u"then choose Retry to send it to all three profiles again.";
constexpr std::u16string_view kRestoreOfferFixed =
    u"The keyboard is back. Its settings were copied to %s before the firmware update. Put them "
    u"back on the keyboard now?";
constexpr std::u16string_view kRestoreFailedFixed =
    u"The keyboard did not take all of the settings copied to %s. Check that it is connected, "
    u"then choose Retry to send them again; otherwise they are offered again the next time the "
    u"keyboard connects.";
constexpr std::u16string_view kRestoreDamagedFixed =
    u"The settings copied to %s before the firmware update are damaged. Nothing of them was put "
    u"back on the keyboard; the files stay in that folder.";
constexpr int kNotLoaded = -1000;
constexpr std::u16string_view kFirmwareMenuFixed = u"Firmware Update...";

}  // namespace

ProfileCommands::ProfileCommands(MainWindowHost& host, WindowState& state,
                                 MainWindowServices& services)
    : host_(host), state_(state), services_(services) {
    for (int id : {kRestoreCommand, kBackupCommand, kFirmwareUpdateCommand, kTrayRulesCommand}) {
        QAction* item = buttonMenu_.addAction(QString());
        item->setData(id);
        QObject::connect(item, &QAction::triggered, &buttonMenu_,
                         [this, id] { host_.RunCommand(id); });
    }
    RelabelButtonMenu();
}

ProfileCommands::~ProfileCommands() = default;

void ProfileCommands::RegisterCommands(CommandTable& table) {
    for (int p = 0; p < device::kProfileCount; ++p) {
        table.Add(kFirstProfileButtonId + p, [this, p](int) { OnProfileButton(p); });
    }
    for (int rate = 0; rate < static_cast<int>(std::size(kReportRateIds)); ++rate) {
        table.Add(kReportRateIds[rate], [this, rate](int) { OnReportRate(rate); });
    }
    table.Add(kDefaultId, [this](int) { OnDefault(); });
    table.Add(kMenuButtonId, [this](int) { ShowButtonMenu(); });
    table.Add(kProfileManagerId, [this](int) { OpenManager(); });
    table.Add(kFirmwareUpdateCommand, [this](int) { OpenUpdate(); });
    table.Add(kRestoreCommand, [this](int) { RestoreFromFile(); });
    table.Add(kBackupCommand, [this](int) { BackUpToFile(); });
    table.AddRange(kProfileMenuFirstCommand, kProfileMenuLastCommand,
                   [this](int id) { SwitchProfile(id - kProfileMenuFirstCommand - 1, {}); });
}

void ProfileCommands::OnLanguage(int) {
    RelabelButtonMenu();
}

void ProfileCommands::Cancel() {
    buttonMenu_.close();
    profileMenu_.close();
    if (manager_) {
        manager_->reject();
    }
    if (update_) {
        update_->reject();
    }
}

void ProfileCommands::OnKeyboardGone() {
    buttonMenu_.close();
    profileMenu_.close();
    if (manager_) {
        manager_->reject();
    }
}

void ProfileCommands::OpenUpdate() {
    if (!update_) {
        update_ = std::make_unique<CVantor_DlgUpdate>(host_, state_, services_, updatePath_);
    }
    update_->Open();
}

void ProfileCommands::OnKeyboardConnected() {
    // The lighting panel's refresh marks the report rate of the lighting just read.
    ShowReportRate(host_.Lighting().State().reportRate);
    BuildProfileMenu();
    // Offered once the arrival was handled: device presence tells the window of the keyboard's
    // departure or return only after that, and the offer's answer must not outlive this visit.
    QTimer::singleShot(0, &host_.Window(), [this, arrival = AskedAbout(state_)] {
        if (arrival.StillHolds()) {
            OfferSafetyCopy();
        }
    });
}

void ProfileCommands::OfferSafetyCopy() {
    // The copy taken before a firmware update is offered until it is declined or the keyboard
    // took all of it: a keyboard that does not answer yet gets it at its next connection.
    const auto root = model::SafetyCopyRoot(services_.paths.perUserFolder);
    const auto copy = model::PendingSafetyCopy(root);
    if (!copy || offering_) {
        return;
    }
    const std::u16string question =
        skin::FormatText(services_.language.TextOr(u"UPDATE_RESTORE_PROMPT", kRestoreOfferFixed),
                         {copy->u16string()});
    offering_ = true;
    const QPointer<QWidget> window(&host_.Window());
    const AskedAbout asked(state_);
    const auto answer =
        services_.prompt.Message(question, u"", platform::PromptButtons::YesNo,
                                 platform::PromptIcon::Question, true, platform::PromptAnswer::No);
    if (!window) {
        return;
    }
    offering_ = false;
    if (answer != platform::PromptAnswer::Yes) {
        // Declined, or nobody answered (the program closing): offered once. A marker that cannot
        // be removed is offered again next time.
        static_cast<void>(model::ClearPendingSafetyCopy(root));
        return;
    }
    // The keyboard left, returned or changed its profile meanwhile: offered at its next
    // connection.
    if (!asked.StillHolds()) {
        return;
    }
    const auto keys = model::SafetyCopyKeys(*copy);
    const auto lighting = model::ReadSafetyLighting(*copy);
    if (!lighting || model::CheckProfileFile(keys) != 1) {
        // Offering it again would only repeat this; its files stay for the user.
        static_cast<void>(model::ClearPendingSafetyCopy(root));
        services_.prompt.Message(
            skin::FormatText(
                services_.language.TextOr(u"UPDATE_RESTORE_DAMAGED", kRestoreDamagedFixed),
                {copy->u16string()}),
            u"", platform::PromptButtons::Ok, platform::PromptIcon::Error, true);
        return;
    }
    RestoreRequest request{
        keys, lighting,
        skin::FormatText(services_.language.TextOr(u"UPDATE_RESTORE_FAILED", kRestoreFailedFixed),
                         {copy->u16string()})};
    Restore(std::move(request), [root](bool restored) {
        if (restored) {
            static_cast<void>(model::ClearPendingSafetyCopy(root));
        }
    });
}

void ProfileCommands::OpenManager() {
    if (!manager_) {
        manager_ = std::make_unique<CVantor_DlgProfile>(host_, state_, services_,
                                                        [this] { BuildProfileMenu(); });
    }
    manager_->Open();
}

void ProfileCommands::Tell(std::u16string_view key, std::u16string_view fixed) {
    services_.prompt.Message(
        fixed.empty() ? services_.language.Text(key) : services_.language.TextOr(key, fixed), u"",
        platform::PromptButtons::Ok, platform::PromptIcon::Warning, true);
}

// ----- profiles -----

void ProfileCommands::OnProfileButton(int profile) {
    // The lighting is read into a copy on the keyboard worker; the completion makes it the
    // window's, and the switch follows only then, so that its questions come after the panel shows
    // the new profile.
    const int taken = host_.RunKeyboardJob(
        [this, profile, lighting = std::make_shared<model::LightingModel>(host_.Lighting()),
         &exchange = host_.Exchange()] {
            // A failed read keeps the records last read; the panel shows those.
            static_cast<void>(
                lighting->LoadLighting(profile, model::LightingModel::UserSets::kSkip));
            if (lighting->Modes().OffersUserColourMode()) {
                lighting->ReadUserSetNames();
                static_cast<void>(lighting->LoadUserSet());  // the set shown stays as it was
            }
            const int active = services_.keyboardState.CurrentProfile(exchange);
            return KeyboardCompletion([this, profile, lighting, active] {
                model::LightingModel& shown = host_.Lighting();
                shown = std::move(*lighting);
                host_.RefreshLightingPanel();
                if (shown.State().lightingEditMode) {
                    host_.SwitchLightingOff();
                }
                if (active == profile) {
                    return;
                }
                // Not from inside the completion: the keyboard's departure, return or profile
                // change would wait for the answer to the question about pending edits.
                host_.HandleWhenIdle([this, profile] {
                    SwitchProfile(profile, [this, profile](bool switched) {
                        if (!switched) {
                            return;
                        }
                        for (int p = 0; p < device::kProfileCount; ++p) {
                            host_.Button(kFirstProfileButtonId + p).SetSelected(p == profile, true);
                        }
                        state_.SetColourPickMode(false);
                    });
                });
            });
        });
    // The button is refused while another write runs, so a refused job leaves nothing to undo.
    if (taken == 1) {
        state_.SetCurrentProfile(profile);
    }
}

void ProfileCommands::SwitchProfile(int profile, SwitchDone then) {
    if (!then) {
        then = [](bool) {};
    }
    if (profile >= device::kProfileCount) {
        profile = 0;
    }
    if (host_.KeyDialogOpen()) {
        Tell(u"PROFILE_SEELCT_PROMPT2");
        then(false);
        return;
    }
    bool discardEdits = false;
    bool applyFirst = false;
    const bool managerOpen = manager_ && manager_->isVisible();
    if ((state_.ChangesPending() || (manager_ && manager_->Modified())) && !asking_) {
        const AskedAbout asked(state_);
        asking_ = true;
        const auto answer = services_.prompt.Message(
            services_.language.Text(u"PROFILE_SELECT_PROMPT"), u"", platform::PromptButtons::YesNo,
            platform::PromptIcon::Question, true, platform::PromptAnswer::No);
        asking_ = false;
        if (!asked.StillHolds()) {
            then(false);
            return;
        }
        if (answer == platform::PromptAnswer::Yes) {
            applyFirst = true;
        } else {
            state_.SetChangesPending(false);
            discardEdits = true;
        }
    }
    // The edits reach the keyboard before the profile changes, in the same job.
    const int taken = host_.RunKeyboardJob([this, profile, discardEdits, applyFirst, managerOpen,
                                            then, apply = MakeApplyRequest(state_, services_),
                                            &exchange = host_.Exchange()] {
        ApplyResult applied;
        if (applyFirst) {
            applied = WriteApply(apply, services_, exchange);
        }
        const int active = services_.keyboardState.CachedProfile();
        const int selected =
            model::SwitchProfile(profile, discardEdits, services_.keyStore, services_.keyboardState,
                                 exchange, services_.paths.perUserFolder);
        return KeyboardCompletion(
            [this, profile, applyFirst, applied, selected, active, managerOpen, then] {
                if (applyFirst) {
                    FinishApply(state_, services_, applied);
                }
                // A discarded edit shows even when the keyboard refused the profile.
                host_.RefreshKeyPromptsAndDisplay();
                // The lighting switch and a change made on the keyboard select the profile the
                // keyboard already has: a refused write there changes no profile.
                if (selected != 1 && profile != active) {
                    Tell(u"PROFILE_SWITCH_FAILED", kSwitchFailedFixed);
                    then(false);
                    return;
                }
                if (managerOpen && profile >= 0 && manager_) {
                    manager_->ShowActiveProfile(profile);
                }
                BuildProfileMenu();
                then(true);
            });
    });
    if (taken != 1) {
        then(false);
    }
}

int ProfileCommands::SwitchUnasked(int profile) {
    if (profile < 0 || profile >= device::kProfileCount || asking_ || state_.ChangesPending() ||
        state_.KeyDialogOpen() || state_.KeyboardBusy() || (manager_ && manager_->Modified())) {
        return 0;
    }
    OnProfileButton(profile);
    return 1;
}

void ProfileCommands::BuildProfileMenu() {
    profileMenu_.clear();
    const auto add = [this](const QString& text, int id) {
        QAction* item = profileMenu_.addAction(text);
        item->setData(id);
        item->setCheckable(true);
        QObject::connect(item, &QAction::triggered, &profileMenu_,
                         [this, id] { host_.RunCommand(id); });
        return item;
    };
    std::vector<QAction*> items{
        add(QString::fromStdU16String(services_.language.Text(u"DEFAULT_PROFILE_NAME")),
            kProfileMenuFirstCommand)};
    profileMenu_.addSeparator();
    const QString title = QString::fromStdU16String(
        model::WorkingCopyPath(services_.paths.perUserFolder).stem().u16string());
    for (int p = 0; p < device::kProfileCount; ++p) {
        items.push_back(add(title, kProfileMenuFirstCommand + 1 + p));
    }
    const int current = services_.keyboardState.CachedProfile();
    QAction* checked =
        current >= 0 && current < device::kProfileCount ? items[1 + current] : items[0];
    checked->setChecked(true);
    // The button keeps its caption from the language file: the working copy's name tells the
    // user nothing.
    controls::CPngButton& button = host_.Button(kProfileManagerId);
    button.DestroyTooltip();
    button.SetTooltip(QString::fromStdU16String(services_.language.Text(u"PROFILE_TIP")), true);
}

// ----- Default and report rate -----

void ProfileCommands::OnDefault() {
    const AskedAbout asked(state_);
    const auto answer = services_.prompt.Message(
        services_.language.Text(u"MAIN_PROMPT_DEFAULT"), u"", platform::PromptButtons::YesNo,
        platform::PromptIcon::Question, true, platform::PromptAnswer::No);
    if (answer != platform::PromptAnswer::Yes || !asked.StillHolds()) {
        return;
    }
    host_.ResetAllAssignments();
    // With the lighting switch on, the default lighting is written into a copy of the lighting
    // model, before Apply and in the same job; the completion makes the copy the window's.
    std::shared_ptr<model::LightingModel> lighting;
    if (host_.Lighting().State().lightingEditMode) {
        lighting = std::make_shared<model::LightingModel>(host_.Lighting());
    }
    const int profile = state_.CurrentProfile();
    // Refused only while another write runs, which refuses Default's command as well.
    static_cast<void>(
        host_.RunKeyboardJob([this, profile, lighting, apply = MakeApplyRequest(state_, services_),
                              &exchange = host_.Exchange()] {
            if (lighting) {
                const bool userColours = lighting->Modes().OffersUserColourMode();
                if (userColours) {
                    // Without the copy the user's own colour file stays; the lighting still resets.
                    static_cast<void>(model::CopyDefaultUserColourFile(
                        services_.paths.defaultColourPrefix, services_.paths.perUserColourPrefix,
                        profile));
                }
                // The panel shows what the keyboard holds, written or not.
                static_cast<void>(lighting->WriteDefaultLighting(profile));
                // The default record as the keyboard now holds it, with the user sets of the fresh
                // colour file.
                static_cast<void>(lighting->LoadLighting(
                    profile, userColours ? model::LightingModel::UserSets::kLoad
                                         : model::LightingModel::UserSets::kSkip));
            }
            const ApplyResult applied = WriteApply(apply, services_, exchange);
            return KeyboardCompletion([this, lighting, applied] {
                if (lighting) {
                    host_.Lighting() = std::move(*lighting);
                    host_.RefreshLightingPanel();
                    ShowReportRate(0);
                }
                FinishApply(state_, services_, applied);
            });
        }));
}

void ProfileCommands::OnReportRate(int rate) {
    ShowReportRate(rate);
    model::LightingModel& lighting = host_.Lighting();
    lighting.State().reportRate = rate;
    // The copy takes the byte into its held record when the keyboard took it.
    static_cast<void>(host_.RunKeyboardJob([this, profile = state_.CurrentProfile(),
                                            written =
                                                std::make_shared<model::LightingModel>(lighting)] {
        const std::array<std::uint8_t, 1> value{
            static_cast<std::uint8_t>(written->State().reportRate)};
        // The button shows the choice as the other lighting controls do, refused or not.
        static_cast<void>(written->WriteLightingField(profile, model::kReportRateOffset, value));
        return KeyboardCompletion([this, written] { host_.Lighting() = std::move(*written); });
    }));
}

void ProfileCommands::ShowReportRate(int rate) {
    for (int r = 0; r < static_cast<int>(std::size(kReportRateIds)); ++r) {
        host_.Button(kReportRateIds[r]).SetSelected(r == rate, true);
    }
}

// ----- button menu, restore and backup -----

void ProfileCommands::RelabelButtonMenu() {
    for (QAction* item : buttonMenu_.actions()) {
        switch (item->data().toInt()) {
            case kRestoreCommand:
                item->setText(QString::fromStdU16String(services_.language.Text(u"MENU_1")));
                break;
            case kBackupCommand:
                item->setText(QString::fromStdU16String(services_.language.Text(u"MENU_2")));
                break;
            case kFirmwareUpdateCommand:
                item->setText(QString::fromStdU16String(
                    services_.language.TextOr(u"MENU_FIRMWARE", kFirmwareMenuFixed)));
                break;
            case kTrayRulesCommand:
                item->setText(QString::fromStdU16String(services_.language.Text(u"MENU_RULES")));
                break;
            default:
                // Items other parts of the window add keep their own texts.
                break;
        }
    }
}

void ProfileCommands::ShowButtonMenu() {
    RelabelButtonMenu();
    buttonMenu_.popup(QCursor::pos());
}

void ProfileCommands::RestoreFromFile() {
    const AskedAbout asked(state_);
    const auto file = services_.prompt.OpenFile(ProfileFileRequest());
    if (file && asked.StillHolds()) {
        Restore({*file, std::nullopt,
                 services_.language.TextOr(u"MAIN_PROMPT_RESTORE_SEND", kRestoreSendFailedFixed)},
                [](bool) {});
    }
}

void ProfileCommands::Restore(RestoreRequest request, Restored then) {
    const int check = model::CheckProfileFile(request.keys);
    if (check != 1) {
        ShowProfileCheckNotice(services_.prompt, services_.language.Index(), request.keys, check);
        Tell(u"MAIN_PROMPT_INPORT");
        then(false);
        return;
    }
    const int taken = host_.RunKeyboardJob([this, request, then, &exchange = host_.Exchange()] {
        model::SendOutcome outcome;
        int lit = 1;
        {
            std::lock_guard lock(platform::KeyStoreLock());
            // The file may have changed since the check: a failed load leaves the key store as
            // it was, and nothing is written.
            if (model::LoadKeyStore(request.keys, services_.keyStore) == 1) {
                // The keyboard decides the outcome; the working copy is saved again by Apply.
                static_cast<void>(
                    model::SaveWorkingCopy(services_.keyStore, services_.paths.perUserFolder));
                // Plain records: the lighting model belongs to the UI thread, which reads them
                // back.
                if (request.lighting) {
                    lit = model::WriteLightingRecords(exchange, *request.lighting);
                }
                outcome = model::SendKeyStore(services_.keyStore, model::SendScope::AllProfiles,
                                              services_.keyboardState, exchange);
            } else {
                outcome.result = kNotLoaded;
            }
        }
        return KeyboardCompletion([this, request, outcome, lit, then] {
            if (outcome.result == kNotLoaded) {
                Tell(u"MAIN_PROMPT_INPORT");
                then(false);
                return;
            }
            host_.RefreshKeyPromptsAndDisplay();
            if (request.lighting) {
                model::LightingModel& lighting = host_.Lighting();
                // What the keyboard holds now, whatever part of the records it took.
                static_cast<void>(lighting.LoadLighting(state_.CurrentProfile(),
                                                        model::LightingModel::UserSets::kLoad));
                host_.RefreshLightingPanel();
                ShowReportRate(lighting.State().reportRate);
            }
            ShowSendNotice(services_.prompt, services_.language.Index(), outcome.notice);
            // Apply stays enabled while the keyboard lacks what the key store holds.
            state_.SetChangesPending(outcome.result != 1);
            const bool restored = outcome.result == 1 && lit == 1;
            // A notice tells why sending again cannot help.
            if (restored || outcome.notice != model::SendNotice::None) {
                then(restored);
                return;
            }
            // Apply would send the current profile only: a retry sends all of it again.
            const QPointer<QWidget> window(&host_.Window());
            const auto answer = services_.prompt.Message(
                request.retryQuestion, u"", platform::PromptButtons::RetryCancel,
                platform::PromptIcon::Warning, true, platform::PromptAnswer::Cancel);
            if (!window) {
                return;
            }
            if (answer == platform::PromptAnswer::Retry) {
                Restore(request, then);
                return;
            }
            then(false);
        });
    });
    if (taken != 1) {
        then(false);
    }
}

void ProfileCommands::BackUpToFile() {
    if (BackUpToChosenFile(services_) == 0) {
        Tell(u"UPDATE_BACKUP_FAILED", kBackupFailedText);
    }
}

}  // namespace rx::ui
