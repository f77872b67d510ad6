/*
 * Ties the profile rules together: the rules file, the watcher for the front window, the follower
 * that switches profiles, and the window where rules are edited. Rules go from the file to the
 * follower and the open window, and front applications go from the watcher to the follower. The
 * follower's choice comes back through ShowChoice, is kept in chosenProfile_ and chosenBy_, and is
 * shown by ShowStatus in the tray, on the profile buttons and in the rules window. Without a
 * watcher the follower gets no rules, but they can still be edited.
 */
#include "ui/rules/ProfileRulesPart.h"

#include "device/Commands.h"
#include "lang/LanguageTables.h"
#include "lang/TextFormat.h"
#include "platform/IniSettingsStore.h"
#include "platform/ProgramMessages.h"
#include "shell/Trace.h"
#include "ui/main/CommandTable.h"
#include "ui/main/MainWindowControlIds.h"
#include "ui/main/ProfileCommands.h"

namespace rx::ui {

namespace {

// The file behind the settings store, when it is one.
std::filesystem::path SettingsFileOf(platform::SettingsStore& store) {
    // The cast gives null for any other kind of store, and the caller then gets an empty path.
    const auto* file = dynamic_cast<const platform::IniSettingsStore*>(&store);
    return file ? file->File() : std::filesystem::path();
}

}  // namespace

ProfileRulesPart::ProfileRulesPart(MainWindowHost& host, WindowState& state,
                                   MainWindowServices& services, ProfileCommands& profiles,
                                   shell::CTrayIcon& tray,
                                   std::unique_ptr<platform::FrontWindowWatcher> watcher)
    : host_(host),
      state_(state),
      services_(services),
      tray_(tray),
      watcher_(std::move(watcher)),
      file_(services.settings, SettingsFileOf(services.settings)),
      follower_(state, {[this] {
                            // The cache and the window's commands count profiles from 0, the
                            // follower from 1, with 0 for unknown. A cached 2 becomes 3, a cached
                            // -1 becomes 0, and a switch to 3 is passed on as 2.
                            const int cached = services_.keyboardState.CachedProfile();
                            return cached >= 0 && cached < device::kProfileCount ? cached + 1 : 0;
                        },
                        [&profiles](int profile) { return profiles.SwitchUnasked(profile - 1); }}) {
    shell::Trace(watcher_ ? "front window watched" : "front window not told");
    // Where nothing tells the window in front, the feature stays off whatever the file says.
    if (watcher_) {
        // The rules are set before any front application is known, so this alone starts no switch;
        // the first FrontChanged does.
        follower_.SetRules(file_.Rules());
        connect(watcher_.get(), &platform::FrontWindowWatcher::FrontChanged, this,
                [this](const platform::FrontApplication& front) { follower_.OnFront(front); });
    }
    connect(&file_, &RulesFileWatch::Changed, this, [this](const model::ProfileRules& rules) {
        if (watcher_) {
            follower_.SetRules(rules);
        }
        if (window_) {
            window_->ShowRules(rules);
        }
    });
    connect(&follower_, &ProfileFollower::Chosen, this,
            [this](const model::RuleChoice& choice) { ShowChoice(choice); });
    // A profile chosen in the window is no rule's choice.
    connect(&state_, &WindowState::Changed, this, [this](WindowState::Field field) {
        // CurrentProfile counts from 0 and chosenProfile_ from 1. After a choice of 2, a current
        // profile of 1 matches and the status stays; a change to 2 gives 3, which differs, so the
        // choice is forgotten. A chosenProfile_ of 0 means there is no choice to clear.
        if (field == WindowState::Field::CurrentProfile && chosenProfile_ != 0 &&
            state_.CurrentProfile() + 1 != chosenProfile_) {
            chosenProfile_ = 0;
            ShowStatus();
        }
    });
}

ProfileRulesPart::~ProfileRulesPart() = default;

void ProfileRulesPart::RegisterCommands(CommandTable& table) {
    table.Add(
        kTrayRulesCommand, [this](int) { OpenWindow(); }, CommandTable::WhileBusy::Runs);
}

void ProfileRulesPart::OnLanguage(int) {
    if (window_) {
        window_->SetTexts();
    }
    // The status text was formatted in the previous language, so it is built again from the stored
    // choice.
    ShowStatus();
}

void ProfileRulesPart::Cancel() {
    if (window_) {
        window_->reject();
    }
}

void ProfileRulesPart::OnKeyboardConnected() {
    // A switch that came due without a keyboard is still pending in the follower, but nothing
    // times it any more; this starts the settling time again.
    follower_.Reconsider();
}

void ProfileRulesPart::OpenWindow() {
    // The window is made at the first request and kept for later ones. ShowStatus skips a window
    // that does not exist yet, so a new one is given the current status at once.
    if (!window_) {
        RulesWindow::Source source{
            [this]() -> const model::ProfileRules& { return file_.Rules(); },
            [this](const model::ProfileRules& rules) { return file_.Save(rules); },
            [this] {
                return watcher_ ? watcher_->OpenWindows() : std::vector<model::FrontApplication>{};
            },
            watcher_ != nullptr, services_.language.Index()};
        window_ = std::make_unique<RulesWindow>(std::move(source), &host_.Window());
        window_->setWindowFlag(Qt::Window);
        ShowStatus();
    }
    window_->Open();
}

void ProfileRulesPart::ShowChoice(const model::RuleChoice& choice) {
    chosenProfile_ = choice.profile;
    const auto& rules = follower_.Rules().rules;
    // The application's name is copied now because the index fits only the present rules, which
    // may be edited while the status is still shown. An index outside the list, such as -1, leaves
    // the name empty, and ShowStatus then uses the default text.
    chosenBy_ =
        choice.rule >= 0 && choice.rule < static_cast<int>(rules.size())
            ? QString::fromStdU16String(rules[static_cast<std::size_t>(choice.rule)].application)
            : QString();
    ShowStatus();
}

void ProfileRulesPart::ShowStatus() {
    QString status;
    if (chosenProfile_ != 0) {
        const int language = services_.language.Index();
        // Held in a local because the string_view given to FormatText points into it.
        const std::u16string by = chosenBy_.toStdU16String();
        status = QString::fromStdU16String(
            chosenBy_.isEmpty()
                ? skin::FormatText(skin::LoadText(u"RULES_STATUS_DEFAULT", language),
                                   {static_cast<std::int64_t>(chosenProfile_)})
                : skin::FormatText(
                      skin::LoadText(u"RULES_STATUS_RULE", language),
                      {static_cast<std::int64_t>(chosenProfile_), std::u16string_view(by)}));
    }
    // With no choice the status is empty, which also clears what the tray showed before.
    tray_.SetStatusLine(status);
    for (int p = 0; p < device::kProfileCount; ++p) {
        controls::CPngButton& button = host_.Button(kFirstProfileButtonId + p);
        // Each button loses its tooltip first, so the mark moves with the choice: for profile 2
        // only the button at p = 1 gets it back, and for 0 none does.
        button.DestroyTooltip();
        if (p + 1 == chosenProfile_) {
            button.SetTooltip(status, true);
        }
    }
    if (window_) {
        window_->ShowStatus(status);
    }
}

}  // namespace rx::ui
