#include "ui/main/ProfileCommands.h"

#include <QCursor>
#include <array>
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
    u"The profile file was read, but the keyboard did not take it. Check that it is connected "
    u"and press Apply to try again.";
constexpr std::u16string_view kRestoreOfferFixed =
    u"The keyboard is back. Its settings were copied to %s before the firmware update. Put them "
    u"back on the keyboard now?";
constexpr int kNotLoaded = -1000;
constexpr std::u16string_view kFirmwareMenuFixed = u"Firmware Update...";

QString Text(std::u16string_view key) {
    return QString::fromStdU16String(skin::LoadText(key, skin::GetLanguageIndex()));
}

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
    // The copy taken before a firmware update is offered back once, whatever the answer; a box
    // nobody answers (the program closing) restores nothing.
    const auto root = model::SafetyCopyRoot(services_.paths.perUserFolder);
    const auto copy = model::PendingSafetyCopy(root);
    if (!copy) {
        return;
    }
    // The offer is made once; a marker that cannot be removed is offered again next time.
    static_cast<void>(model::ClearPendingSafetyCopy(root));
    const std::u16string question =
        skin::FormatText(TextOr(u"UPDATE_RESTORE_PROMPT", kRestoreOfferFixed), {copy->u16string()});
    if (services_.prompt.Message(question, u"", platform::PromptButtons::YesNo,
                                 platform::PromptIcon::Question, true,
                                 platform::PromptAnswer::No) != platform::PromptAnswer::Yes) {
        return;
    }
    Restore(model::SafetyCopyKeys(*copy), [this, folder = *copy](bool restored) {
        if (!restored) {
            return;
        }
        const auto records = model::ReadSafetyLighting(folder);
        if (!records) {
            return;
        }
        // The lighting model is read by the panel on this thread: its writes stay here.
        model::LightingModel& lighting = host_.Lighting();
        for (int p = 0; p < device::kProfileCount; ++p) {
            // Not reported yet: the keys' restore is what the user is told about.
            static_cast<void>(
                lighting.WriteLightingField(p, 0, (*records)[static_cast<std::size_t>(p)]));
        }
        static_cast<void>(
            lighting.LoadLighting(state_.CurrentProfile(), model::LightingModel::UserSets::kLoad));
        host_.RefreshLightingPanel();
        ShowReportRate(lighting.State().reportRate);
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
        fixed.empty() ? skin::LoadText(key, skin::GetLanguageIndex()) : TextOr(key, fixed), u"",
        platform::PromptButtons::Ok, platform::PromptIcon::Warning, true);
}

// ----- profiles -----

void ProfileCommands::OnProfileButton(int profile) {
    state_.SetCurrentProfile(profile);
    model::LightingModel& lighting = host_.Lighting();
    // A failed read keeps the records last read; the panel shows those.
    static_cast<void>(lighting.LoadLighting(profile, model::LightingModel::UserSets::kSkip));
    if (lighting.Modes().OffersUserColourMode()) {
        lighting.ReadUserSetNames();
        static_cast<void>(lighting.LoadUserSet());  // the set shown stays as it was
    }
    host_.RefreshLightingPanel();
    ShowReportRate(lighting.State().reportRate);
    if (lighting.State().lightingEditMode) {
        host_.SwitchLightingOff();
    }
    if (services_.keyboardState.CurrentProfile(host_.Exchange()) == profile) {
        return;
    }
    SwitchProfile(profile, [this, profile](bool switched) {
        if (!switched) {
            return;
        }
        for (int p = 0; p < device::kProfileCount; ++p) {
            host_.Button(kFirstProfileButtonId + p).SetSelected(p == profile, true);
        }
        state_.SetColourPickMode(false);
    });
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
        asking_ = true;
        const auto answer = services_.prompt.Message(
            skin::LoadText(u"PROFILE_SELECT_PROMPT", skin::GetLanguageIndex()), u"",
            platform::PromptButtons::YesNo, platform::PromptIcon::Question, true,
            platform::PromptAnswer::No);
        asking_ = false;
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
        const int selected =
            model::SwitchProfile(profile, discardEdits, services_.keyStore, services_.keyboardState,
                                 exchange, services_.paths.perUserFolder);
        return KeyboardCompletion(
            [this, profile, applyFirst, applied, selected, managerOpen, then] {
                if (applyFirst) {
                    FinishApply(state_, applied);
                }
                // A discarded edit shows even when the keyboard refused the profile.
                host_.RefreshKeyPromptsAndDisplay();
                if (selected != 1) {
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
    std::vector<QAction*> items{add(Text(u"DEFAULT_PROFILE_NAME"), kProfileMenuFirstCommand)};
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
    button.SetTooltip(Text(u"PROFILE_TIP"), true);
}

// ----- Default and report rate -----

void ProfileCommands::OnDefault() {
    const auto answer =
        services_.prompt.Message(skin::LoadText(u"MAIN_PROMPT_DEFAULT", skin::GetLanguageIndex()),
                                 u"", platform::PromptButtons::YesNo,
                                 platform::PromptIcon::Question, true, platform::PromptAnswer::No);
    if (answer != platform::PromptAnswer::Yes) {
        return;
    }
    host_.ResetAllAssignments();
    model::LightingModel& lighting = host_.Lighting();
    if (lighting.State().lightingEditMode) {
        const int profile = state_.CurrentProfile();
        const bool userColours = lighting.Modes().OffersUserColourMode();
        if (userColours) {
            // Without the copy the user's own colour file stays; the lighting still resets.
            static_cast<void>(model::CopyDefaultUserColourFile(
                services_.paths.defaultColourPrefix, services_.paths.perUserColourPrefix, profile));
        }
        // The panel below shows what the keyboard holds, written or not.
        static_cast<void>(lighting.WriteDefaultLighting(profile));
        // The panel shows the default record as the keyboard now holds it, with the user sets of
        // the fresh colour file.
        static_cast<void>(
            lighting.LoadLighting(profile, userColours ? model::LightingModel::UserSets::kLoad
                                                       : model::LightingModel::UserSets::kSkip));
        host_.RefreshLightingPanel();
        ShowReportRate(0);
    }
    host_.RunCommand(kApplyId);
}

void ProfileCommands::OnReportRate(int rate) {
    ShowReportRate(rate);
    model::LightingModel& lighting = host_.Lighting();
    lighting.State().reportRate = rate;
    const std::array<std::uint8_t, 1> value{static_cast<std::uint8_t>(rate)};
    // The button shows the choice as the other lighting controls do, refused or not.
    static_cast<void>(
        lighting.WriteLightingField(state_.CurrentProfile(), model::kReportRateOffset, value));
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
                item->setText(Text(u"MENU_1"));
                break;
            case kBackupCommand:
                item->setText(Text(u"MENU_2"));
                break;
            case kTrayRulesCommand:
                item->setText(Text(u"MENU_RULES"));
                break;
            default:
                item->setText(
                    QString::fromStdU16String(TextOr(u"MENU_FIRMWARE", kFirmwareMenuFixed)));
                break;
        }
    }
}

void ProfileCommands::ShowButtonMenu() {
    RelabelButtonMenu();
    buttonMenu_.popup(QCursor::pos());
}

void ProfileCommands::RestoreFromFile() {
    if (const auto file = services_.prompt.OpenFile(ProfileFileRequest())) {
        Restore(*file, [](bool) {});
    }
}

void ProfileCommands::Restore(const std::filesystem::path& file, Restored then) {
    const int check = model::CheckProfileFile(file);
    if (check != 1) {
        ShowProfileCheckNotice(file, check);
        Tell(u"MAIN_PROMPT_INPORT");
        then(false);
        return;
    }
    const int taken = host_.RunKeyboardJob([this, file, then, &exchange = host_.Exchange()] {
        model::SendOutcome outcome;
        {
            std::lock_guard lock(platform::KeyStoreLock());
            // The file may have changed since the check: a failed load leaves the key store as
            // it was.
            if (model::LoadKeyStore(file, services_.keyStore) == 1) {
                // The keyboard decides the outcome; the working copy is saved again by Apply.
                static_cast<void>(
                    model::SaveWorkingCopy(services_.keyStore, services_.paths.perUserFolder));
                outcome = model::SendKeyStore(services_.keyStore, model::SendScope::AllProfiles,
                                              services_.keyboardState, exchange);
            } else {
                outcome.result = kNotLoaded;
            }
        }
        return KeyboardCompletion([this, outcome, then] {
            if (outcome.result == kNotLoaded) {
                Tell(u"MAIN_PROMPT_INPORT");
                then(false);
                return;
            }
            host_.RefreshKeyPromptsAndDisplay();
            ShowSendNotice(outcome.notice);
            // Apply stays enabled while the keyboard lacks what the key store holds, so that it
            // can be tried again.
            state_.SetChangesPending(outcome.result != 1);
            if (outcome.result != 1 && outcome.notice == model::SendNotice::None) {
                Tell(u"MAIN_PROMPT_RESTORE_SEND", kRestoreSendFailedFixed);
            }
            then(outcome.result == 1);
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
