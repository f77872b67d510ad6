/*
 * Keeps the list of application rules, picks a profile from it and stores it as text. Names are
 * trimmed and checked on the way in, both from SetRule and from the settings store through
 * ParseRule, so comparisons need only fold case. List order is precedence: ChooseProfile stops at
 * the first match, and SetRule changes an existing rule where it stands. Reading tolerates damaged
 * values one by one, while writing stops at the first failure.
 */
#include "model/ProfileRules.h"

#include <algorithm>

#include "device/Commands.h"
#include "platform/TextCodec.h"

namespace rx::model {

namespace {

constexpr std::u16string_view kEnabledName = u"Enabled";
constexpr std::u16string_view kDefaultName = u"Default";
constexpr std::u16string_view kCountName = u"Count";
constexpr std::u16string_view kRulePrefix = u"Rule";

bool ValidProfile(int profile) {
    return profile >= 1 && profile <= device::kProfileCount;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
    // An empty name matches nothing, so a window that reports no class or program cannot be caught
    // by a rule with an empty application.
    return !a.empty() && platform::FoldCase(a) == platform::FoldCase(b);
}

std::u16string RuleName(int number) {
    std::u16string name(kRulePrefix);
    for (char c : std::to_string(number)) {
        name += static_cast<char16_t>(c);
    }
    return name;
}

}  // namespace

std::u16string ProfileRulesKey() {
    return platform::AppSettingsKey(u"ProfileRules");
}

RuleChoice ChooseProfile(const ProfileRules& rules, const FrontApplication& front) {
    if (!rules.enabled) {
        return {};
    }
    // Each rule is tried against all three names before the next rule, so an earlier rule matching
    // the program beats a later one matching the window class.
    for (std::size_t i = 0; i < rules.rules.size(); ++i) {
        const std::u16string& name = rules.rules[i].application;
        if (SameName(front.instance, name) || SameName(front.windowClass, name) ||
            SameName(front.program, name)) {
            return {rules.rules[i].profile, static_cast<int>(i)};
        }
    }
    // An index of -1 tells the caller that no rule matched, even when the default profile is the
    // one chosen.
    return {ValidProfile(rules.defaultProfile) ? rules.defaultProfile : kLeaveProfile, -1};
}

std::u16string TrimApplication(std::u16string_view application) {
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
    while (!application.empty() && blank(application.front())) {
        application.remove_prefix(1);
    }
    while (!application.empty() && blank(application.back())) {
        application.remove_suffix(1);
    }
    return std::u16string(application);
}

bool ValidApplication(std::u16string_view application) {
    const std::u16string trimmed = TrimApplication(application);
    return !trimmed.empty() && trimmed.size() <= kMaxApplicationLength &&
           std::none_of(trimmed.begin(), trimmed.end(),
                        [](char16_t c) { return c < 0x20 || c == 0x7F; });
}

std::optional<ProfileRule> ParseRule(std::u16string_view text) {
    const std::size_t comma = text.find(u',');
    // The comma must be the second character, which limits the profile to one digit:
    // "2,editor.exe" gives profile 2, while "12,editor.exe" is rejected. Empty text finds no
    // comma, so text[0] is not read.
    if (comma != 1 || !ValidProfile(text[0] - u'0')) {
        return std::nullopt;
    }
    // Only the first comma separates; later ones belong to the application, so "1,a,b" names
    // "a,b".
    const std::u16string_view application = text.substr(comma + 1);
    if (!ValidApplication(application)) {
        return std::nullopt;
    }
    return ProfileRule{TrimApplication(application), text[0] - u'0'};
}

std::u16string FormatRule(const ProfileRule& rule) {
    // Writes the profile as a single character, the form ParseRule expects, so it must be a
    // one-digit number.
    return std::u16string(1, static_cast<char16_t>(u'0' + rule.profile)) + u"," + rule.application;
}

int SetRule(ProfileRules& rules, std::u16string_view application, int profile) {
    if (!ValidApplication(application) || !ValidProfile(profile)) {
        return 0;
    }
    const std::u16string name = TrimApplication(application);
    for (ProfileRule& rule : rules.rules) {
        if (SameName(rule.application, name)) {
            rule.profile = profile;
            return 1;
        }
    }
    // The limit is tested after the search, so a full list still accepts a new profile for an
    // application it already holds.
    if (rules.rules.size() >= static_cast<std::size_t>(kMaxRuleCount)) {
        return 0;
    }
    rules.rules.push_back({name, profile});
    return 1;
}

int RemoveRule(ProfileRules& rules, std::u16string_view application) {
    const std::u16string name = TrimApplication(application);
    const auto found =
        std::find_if(rules.rules.begin(), rules.rules.end(),
                     [&](const ProfileRule& r) { return SameName(r.application, name); });
    if (found == rules.rules.end()) {
        return 0;
    }
    rules.rules.erase(found);
    return 1;
}

ProfileRules ReadProfileRules(platform::SettingsStore& store) {
    const std::u16string key = ProfileRulesKey();
    ProfileRules rules;
    // Only a stored 1 switches the feature on; a missing value or any other number leaves it off.
    rules.enabled = store.ReadDword(key, kEnabledName).value_or(0) == 1;
    const std::uint32_t defaultProfile = store.ReadDword(key, kDefaultName).value_or(0);
    rules.defaultProfile = ValidProfile(static_cast<int>(defaultProfile))
                               ? static_cast<int>(defaultProfile)
                               : kLeaveProfile;
    // Clamping while still unsigned keeps a huge stored count from turning negative in the cast or
    // making the loop run long.
    const std::uint32_t count =
        std::min<std::uint32_t>(store.ReadDword(key, kCountName).value_or(0), kMaxRuleCount);
    for (int n = 1; n <= static_cast<int>(count); ++n) {
        const auto text = store.ReadString(key, RuleName(n));
        // A missing or damaged rule leaves no gap in the list, so later rules move up and their
        // indexes can differ from their stored numbers.
        if (const auto rule = text ? ParseRule(*text) : std::nullopt) {
            rules.rules.push_back(*rule);
        }
    }
    return rules;
}

int WriteProfileRules(platform::SettingsStore& store, const ProfileRules& rules) {
    const std::u16string key = ProfileRulesKey();
    int ok =
        store.WriteDword(key, kEnabledName, rules.enabled ? 1 : 0) == 1 &&
        store.WriteDword(key, kDefaultName, static_cast<std::uint32_t>(rules.defaultProfile)) == 1;
    // The first failed write ends the loop and also skips the count. Rule values above a smaller
    // new count are not deleted: after shrinking from five rules to three, Rule4 and Rule5 stay
    // but are not read.
    for (std::size_t i = 0; ok && i < rules.rules.size(); ++i) {
        ok = store.WriteString(key, RuleName(static_cast<int>(i) + 1),
                               FormatRule(rules.rules[i])) == 1;
    }
    return ok && store.WriteDword(key, kCountName,
                                  static_cast<std::uint32_t>(rules.rules.size())) == 1
               ? 1
               : 0;
}

}  // namespace rx::model
