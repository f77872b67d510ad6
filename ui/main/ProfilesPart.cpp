/*
 * Carries out the main window's whole-profile actions: switching, defaults, report rate, restore,
 * backup and opening the two profile dialogs. Button and menu clicks arrive as command ids, which
 * the command table maps to handlers here; menu items go back through the window's runCommand, so
 * both routes meet in the same place. Handlers work on shared state reached through the host: the
 * key store, the cached keyboard state and the lighting model. A profile change or restore updates
 * the key store, talks to the keyboard, then refreshes the window, and Apply stays with the window
 * as a command run from here.
 */
#include "ui/main/ProfilesPart.h"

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
#include "platform/StoreLocks.h"
#include "ui/dialogs/CVantor_DlgProfile.h"
#include "ui/dialogs/CVantor_DlgUpdate.h"
#include "ui/dialogs/FixedText.h"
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
// The %s is filled by FormatText with the path of the safety copy, so a replacement text needs the
// same placeholder.
constexpr std::u16string_view kRestoreOfferFixed =
    u"The keyboard is back. Its settings were copied to %s before the firmware update. Put them "
    u"back on the keyboard now?";
// Restore's own marker in outcome.result for a file that did not load. It lets the code after the
// lock tell that case from a send that failed, which leads to a different message.
constexpr int kNotLoaded = -1000;
constexpr std::u16string_view kFirmwareMenuFixed = u"Firmware Update...";

// Looks the text up in the language set at the moment of the call. Labels made with it keep their
// old language until they are built again.
QString Text(std::u16string_view key) {
    return QString::fromStdU16String(skin::LoadText(key, skin::GetLanguageIndex()));
}

}  // namespace

// Shared by restore and backup so that both offer the same file types; the backup adds the
// overwrite question to its own copy.
platform::FileRequest ProfileFileRequest() {
    platform::FileRequest request;
    request.name = u"*.vnp";
    request.filters = {u"(*.vnp)", u"(*.*)"};
    request.defaultExtension = u"vnp";
    return request;
}

// Returns kBackupCancelled when no file was chosen, 1 when the file was written and 0 for any
// other write result. Callers need the three apart, because a cancelled dialog deserves no failure
// message.
int BackUpToChosenFile(MainWindowServices& services) {
    platform::FileRequest request = ProfileFileRequest();
    request.confirmOverwrite = true;
    const auto file = services.prompt.SaveFile(request);
    if (!file) {
        return kBackupCancelled;
    }
    return model::WriteProfileFile(*file, services.keyStore) == 1 ? 1 : 0;
}

// The menu items start without text; each carries its command id as data, by which
// RelabelButtonMenu finds its label. The final call is therefore needed before the menu is first
// shown.
ProfilesPart::ProfilesPart(ProfileHost host) : host_(std::move(host)) {
    for (int id : {kRestoreCommand, kBackupCommand, kFirmwareUpdateCommand}) {
        QAction* item = buttonMenu_.addAction(QString());
        item->setData(id);
        QObject::connect(item, &QAction::triggered, &buttonMenu_,
                         [this, id] { host_.runCommand(id); });
    }
    RelabelButtonMenu();
}

ProfilesPart::~ProfilesPart() = default;

void ProfilesPart::RegisterCommands(CommandTable& table) {
    for (int p = 0; p < device::kProfileCount; ++p) {
        // The loop variable is captured by value, so each button keeps its own profile index after
        // the loop ends.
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
    // The first id of the range stands for no profile, and the profiles follow it: 9000 gives -1,
    // 9001 gives 0 and 9003 gives 2. Ids from 9004 up give 3 or more, which SwitchProfile turns
    // into 0.
    table.AddRange(kProfileMenuFirstCommand, kProfileMenuLastCommand,
                   [this](int id) { SwitchProfile(id - kProfileMenuFirstCommand - 1); });
}

void ProfilesPart::OnLanguage(int) {
    RelabelButtonMenu();
}

void ProfilesPart::Cancel() {
    buttonMenu_.close();
    profileMenu_.close();
    // The dialogs exist only after their first opening. Rejecting closes them but keeps the
    // objects, so the next opening uses the same ones.
    if (manager_) {
        manager_->reject();
    }
    if (update_) {
        update_->reject();
    }
}

void ProfilesPart::OpenUpdate() {
    if (!update_) {
        update_ = std::make_unique<CVantor_DlgUpdate>(host_, updatePath_);
    }
    update_->Open();
}

void ProfilesPart::OnKeyboardConnected() {
    // The lighting panel's refresh marks the report rate of the lighting just read.
    ShowReportRate(host_.lighting().State().reportRate);
    BuildProfileMenu();
    // The copy taken before a firmware update is offered back once, whatever the answer; a box
    // nobody answers (the program closing) restores nothing.
    const auto root = model::SafetyCopyRoot(host_.services.paths.perUserFolder);
    const auto copy = model::PendingSafetyCopy(root);
    if (!copy) {
        return;
    }
    model::ClearPendingSafetyCopy(root);
    const std::u16string question =
        skin::FormatText(TextOr(u"UPDATE_RESTORE_PROMPT", kRestoreOfferFixed), {copy->u16string()});
    // Anything but an explicit Yes leaves the keyboard as it is.
    if (host_.services.prompt.Message(question, u"", platform::PromptButtons::YesNo,
                                      platform::PromptIcon::Question, true,
                                      platform::PromptAnswer::No) != platform::PromptAnswer::Yes) {
        return;
    }
    // The lighting records are written only after the keyboard took the keys for all profiles; a
    // failed restore has already told the user.
    if (!Restore(model::SafetyCopyKeys(*copy))) {
        return;
    }
    // A copy without readable lighting records still counts for the keys, which are already
    // restored by now.
    const auto records = model::ReadSafetyLighting(*copy);
    if (!records) {
        return;
    }
    model::LightingModel& lighting = host_.lighting();
    for (int p = 0; p < device::kProfileCount; ++p) {
        // Offset 0 writes the record from its start, once for each profile, not just for the
        // current one.
        lighting.WriteLightingField(p, 0, (*records)[static_cast<std::size_t>(p)]);
    }
    // The writes above went past the panel, so the current profile's lighting is loaded again
    // before it is shown.
    lighting.LoadLighting(host_.currentProfile(), model::LightingModel::UserSets::kLoad);
    host_.refreshLightingPanel();
    ShowReportRate(lighting.State().reportRate);
}

void ProfilesPart::OpenManager() {
    if (!manager_) {
        // The manager gets a callback to rebuild the profile menu, as it cannot reach the menu
        // itself.
        manager_ = std::make_unique<CVantor_DlgProfile>(host_, [this] { BuildProfileMenu(); });
    }
    manager_->Open();
}

// With an empty `fixed` the language text is used alone; otherwise `fixed` goes along as the
// fallback for the key.
void ProfilesPart::Tell(std::u16string_view key, std::u16string_view fixed) {
    host_.services.prompt.Message(
        fixed.empty() ? skin::LoadText(key, skin::GetLanguageIndex()) : TextOr(key, fixed), u"",
        platform::PromptButtons::Ok, platform::PromptIcon::Warning, true);
}

// ----- profiles -----

void ProfilesPart::OnProfileButton(int profile) {
    host_.setCurrentProfile(profile);
    model::LightingModel& lighting = host_.lighting();
    // The user sets are skipped in this load and fetched separately below, only when the current
    // mode offers user colours.
    lighting.LoadLighting(profile, model::LightingModel::UserSets::kSkip);
    if (lighting.Modes().OffersUserColourMode()) {
        lighting.ReadUserSetNames();
        lighting.LoadUserSet();
    }
    host_.refreshLightingPanel();
    ShowReportRate(lighting.State().reportRate);
    if (lighting.State().lightingEditMode) {
        host_.switchLightingOff();
    }
    // With the keyboard already on this profile there is nothing to switch, so no question about
    // pending edits appears.
    if (host_.services.keyboardState.CurrentProfile(host_.exchange()) == profile) {
        return;
    }
    if (!SwitchProfile(profile)) {
        return;
    }
    // The selection moves only after the switch succeeded, and exactly one of the profile buttons
    // ends up selected.
    for (int p = 0; p < device::kProfileCount; ++p) {
        host_.button(kFirstProfileButtonId + p).SetSelected(p == profile, true);
    }
    host_.colourPickOff();
}

bool ProfilesPart::SwitchProfile(int profile) {
    if (profile >= device::kProfileCount) {
        profile = 0;
    }
    // Checked before any question or change, so a refusal here leaves the edits and the keyboard
    // untouched.
    if (host_.keyDialogOpen()) {
        Tell(u"PROFILE_SEELCT_PROMPT2");
        return false;
    }
    bool discardEdits = false;
    const bool managerOpen = manager_ && manager_->isVisible();
    // Edits may be pending in the window or in the manager. The flag keeps a call that arrives
    // while the question is open from opening a second one.
    if ((host_.changesPending() || (manager_ && manager_->Modified())) && !asking_) {
        asking_ = true;
        const auto answer = host_.services.prompt.Message(
            skin::LoadText(u"PROFILE_SELECT_PROMPT", skin::GetLanguageIndex()), u"",
            platform::PromptButtons::YesNo, platform::PromptIcon::Question, true,
            platform::PromptAnswer::No);
        asking_ = false;
        // Yes applies the edits before the switch. No disables Apply and passes discardEdits on,
        // so that the model's switch drops them.
        if (answer == platform::PromptAnswer::Yes) {
            host_.runCommand(kApplyId);
        } else {
            host_.setApplyEnabled(false);
            discardEdits = true;
        }
    }
    const int selected = model::SwitchProfile(profile, discardEdits, host_.services.keyStore,
                                              host_.services.keyboardState, host_.exchange(),
                                              host_.services.paths.perUserFolder);
    // A discarded edit shows even when the keyboard refused the profile.
    host_.refreshKeyPromptsAndDisplay();
    if (selected != 1) {
        Tell(u"PROFILE_SWITCH_FAILED", kSwitchFailedFixed);
        return false;
    }
    // A negative profile means none is active, so the manager has no profile to show.
    if (managerOpen && profile >= 0) {
        manager_->ShowActiveProfile(profile);
    }
    BuildProfileMenu();
    return true;
}

void ProfilesPart::BuildProfileMenu() {
    // Clearing also deletes the old actions, which the menu owns, and their connections with them.
    // Rebuilding repeatedly therefore leaves no stale or doubled handlers.
    profileMenu_.clear();
    const auto add = [this](const QString& text, int id) {
        QAction* item = profileMenu_.addAction(text);
        item->setData(id);
        item->setCheckable(true);
        QObject::connect(item, &QAction::triggered, &profileMenu_,
                         [this, id] { host_.runCommand(id); });
        return item;
    };
    // Index 0 is the default item and profile p sits at 1 + p, matching the ids: profile 1 is
    // items[2] with id 9002. The separator is not in the vector, so it does not shift the indexes.
    std::vector<QAction*> items{add(Text(u"DEFAULT_PROFILE_NAME"), kProfileMenuFirstCommand)};
    profileMenu_.addSeparator();
    const QString title = QString::fromStdU16String(
        model::WorkingCopyPath(host_.services.paths.perUserFolder).stem().u16string());
    for (int p = 0; p < device::kProfileCount; ++p) {
        items.push_back(add(title, kProfileMenuFirstCommand + 1 + p));
    }
    // The cached value is enough here and needs no exchange with the keyboard. A value outside 0
    // to 2 checks the default item.
    const int current = host_.services.keyboardState.CachedProfile();
    QAction* checked =
        current >= 0 && current < device::kProfileCount ? items[1 + current] : items[0];
    checked->setChecked(true);
    // The button keeps its caption from the language file: the working copy's name tells the
    // user nothing.
    controls::CPngButton& button = host_.button(kProfileManagerId);
    // The old tooltip is removed first, then set anew in the current language.
    button.DestroyTooltip();
    button.SetTooltip(Text(u"PROFILE_TIP"), true);
}

// ----- Default and report rate -----

void ProfilesPart::OnDefault() {
    const auto answer = host_.services.prompt.Message(
        skin::LoadText(u"MAIN_PROMPT_DEFAULT", skin::GetLanguageIndex()), u"",
        platform::PromptButtons::YesNo, platform::PromptIcon::Question, true,
        platform::PromptAnswer::No);
    if (answer != platform::PromptAnswer::Yes) {
        return;
    }
    // Empties the current profile's slots in the window; the Apply command at the end is what
    // sends them. Lighting is reset only while lightingEditMode is set.
    host_.resetAllAssignments();
    model::LightingModel& lighting = host_.lighting();
    if (lighting.State().lightingEditMode) {
        const int profile = host_.currentProfile();
        const bool userColours = lighting.Modes().OffersUserColourMode();
        if (userColours) {
            // The default colour file has to be in place before LoadLighting below reads the user
            // sets from it.
            model::CopyDefaultUserColourFile(host_.services.paths.defaultColourPrefix,
                                             host_.services.paths.perUserColourPrefix, profile);
        }
        lighting.WriteDefaultLighting(profile);
        // The panel shows the default record as the keyboard now holds it, with the user sets of
        // the fresh colour file.
        lighting.LoadLighting(profile, userColours ? model::LightingModel::UserSets::kLoad
                                                   : model::LightingModel::UserSets::kSkip);
        host_.refreshLightingPanel();
        ShowReportRate(0);
    }
    host_.runCommand(kApplyId);
}

// Takes effect without Apply: the rate is stored in the model and written to the current profile
// as a single byte. Rate 2, for example, sends one byte of value 2 at kReportRateOffset.
void ProfilesPart::OnReportRate(int rate) {
    ShowReportRate(rate);
    model::LightingModel& lighting = host_.lighting();
    lighting.State().reportRate = rate;
    const std::array<std::uint8_t, 1> value{static_cast<std::uint8_t>(rate)};
    lighting.WriteLightingField(host_.currentProfile(), model::kReportRateOffset, value);
}

// Compares positions in kReportRateIds, not control ids. A rate outside the list leaves every
// button unselected.
void ProfilesPart::ShowReportRate(int rate) {
    for (int r = 0; r < static_cast<int>(std::size(kReportRateIds)); ++r) {
        host_.button(kReportRateIds[r]).SetSelected(r == rate, true);
    }
}

// ----- button menu, restore and backup -----

void ProfilesPart::RelabelButtonMenu() {
    for (QAction* item : buttonMenu_.actions()) {
        // Items are matched by command id, so their order may change. The default branch labels
        // the firmware item; a new menu item needs its own case or it takes that text.
        switch (item->data().toInt()) {
            case kRestoreCommand:
                item->setText(Text(u"MENU_1"));
                break;
            case kBackupCommand:
                item->setText(Text(u"MENU_2"));
                break;
            default:
                item->setText(
                    QString::fromStdU16String(TextOr(u"MENU_FIRMWARE", kFirmwareMenuFixed)));
                break;
        }
    }
}

void ProfilesPart::ShowButtonMenu() {
    RelabelButtonMenu();
    // popup returns at once, and the chosen item runs later through its triggered signal.
    buttonMenu_.popup(QCursor::pos());
}

void ProfilesPart::RestoreFromFile() {
    if (const auto file = host_.services.prompt.OpenFile(ProfileFileRequest())) {
        Restore(*file);
    }
}

// Returns true only when the keyboard took the keys, which OnKeyboardConnected relies on before
// writing lighting. The check comes first, so a file that fails it never reaches the key store.
bool ProfilesPart::Restore(const std::filesystem::path& file) {
    const int check = model::CheckProfileFile(file);
    if (check != 1) {
        ShowProfileCheckNotice(file, check);
        Tell(u"MAIN_PROMPT_INPORT");
        return false;
    }
    // Declared outside the locked block so that the messages below open after the lock is
    // released; a waiting box would otherwise hold up other users of the key store.
    model::SendOutcome outcome;
    {
        std::lock_guard lock(platform::KeyStoreLock());
        // The file may have changed since the check: a failed load leaves the key store as it was.
        if (model::LoadKeyStore(file, host_.services.keyStore) == 1) {
            // Saved before sending, so the restored profile is kept on disk even when the keyboard
            // refuses it.
            model::SaveWorkingCopy(host_.services.keyStore, host_.services.paths.perUserFolder);
            outcome = model::SendKeyStore(host_.services.keyStore, model::SendScope::AllProfiles,
                                          host_.services.keyboardState, host_.exchange());
            host_.refreshKeyPromptsAndDisplay();
        } else {
            outcome.result = kNotLoaded;
        }
    }
    if (outcome.result == kNotLoaded) {
        Tell(u"MAIN_PROMPT_INPORT");
        return false;
    }
    ShowSendNotice(outcome.notice);
    // Apply stays enabled while the keyboard lacks what the key store holds, so that it can be
    // tried again.
    host_.setApplyEnabled(outcome.result != 1);
    // The fixed message fills in only when the send brought no notice of its own, so one failure
    // is not reported twice.
    if (outcome.result != 1 && outcome.notice == model::SendNotice::None) {
        Tell(u"MAIN_PROMPT_RESTORE_SEND", kRestoreSendFailedFixed);
    }
    return outcome.result == 1;
}

void ProfilesPart::BackUpToFile() {
    // Only 0 is a failure; a cancelled dialog and a written file both pass silently.
    if (BackUpToChosenFile(host_.services) == 0) {
        Tell(u"UPDATE_BACKUP_FAILED", kBackupFailedText);
    }
}

}  // namespace rx::ui
