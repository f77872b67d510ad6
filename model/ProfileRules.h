// Profiles that follow the application in front: a list of {application, profile} rules, a
// profile for every other application (or none, which leaves the keyboard as it is) and a switch
// for the whole feature. An application is named by its window class (either part) or its
// program's file name, matched without regard to case; the first rule that matches wins.
//
// The rules live in a section of their own in the per-user settings store:
//   Enabled  dword 0 or 1
//   Default  dword 0 (leave as it is) or 1 to 3
//   Count    dword, the number of Rule<N> values read
//   Rule<N>  string "<profile>,<application>", N from 1
// A damaged rule is skipped; the others are kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FrontApplication.h"
#include "platform/SettingsStore.h"

namespace rx::model {

inline constexpr int kLeaveProfile = 0;  // the default that switches nothing
inline constexpr int kMaxRuleCount = 100;
inline constexpr std::size_t kMaxApplicationLength = 200;

struct ProfileRule {
    std::u16string application;
    int profile = 1;  // 1 to 3, as the user counts them

    bool operator==(const ProfileRule&) const = default;
};

struct ProfileRules {
    bool enabled = false;
    int defaultProfile = kLeaveProfile;
    std::vector<ProfileRule> rules;

    bool operator==(const ProfileRules&) const = default;
};

using platform::FrontApplication;

struct RuleChoice {
    int profile = kLeaveProfile;  // 1 to 3, or kLeaveProfile
    int rule = -1;                // index of the rule that chose it; -1 for the default

    bool operator==(const RuleChoice&) const = default;
};

// The settings store key of the rules' section.
std::u16string ProfileRulesKey();

// The profile the rules give for `front`; kLeaveProfile when the feature is off.
RuleChoice ChooseProfile(const ProfileRules& rules, const FrontApplication& front);

// A stored rule; nullopt for a damaged one (no comma, profile outside 1 to 3, empty or
// overlong application, control characters).
std::optional<ProfileRule> ParseRule(std::u16string_view text);
std::u16string FormatRule(const ProfileRule& rule);
// Whether `application` may name a rule: not empty after trimming, no control characters, at
// most kMaxApplicationLength characters.
bool ValidApplication(std::u16string_view application);
// Spaces and tabs taken off both ends.
std::u16string TrimApplication(std::u16string_view application);

// Adds a rule, or gives the rule for the same application (matched as the rules match) the new
// profile where it stands. 1 when done; 0 with `rules` unchanged for an invalid application or
// profile, or a full list.
[[nodiscard]] int SetRule(ProfileRules& rules, std::u16string_view application, int profile);
// 1 when the rule for `application` was removed, 0 when there was none.
[[nodiscard]] int RemoveRule(ProfileRules& rules, std::u16string_view application);

ProfileRules ReadProfileRules(platform::SettingsStore& store);
// Writes every value; the count goes last, so that a reader in between sees the old count.
// 1 when all were written.
[[nodiscard]] int WriteProfileRules(platform::SettingsStore& store, const ProfileRules& rules);

}  // namespace rx::model
