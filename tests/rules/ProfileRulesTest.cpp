// The rules that pick a profile for the application in front: matching, the stored form of one
// rule, editing, and the round trip through the per-user settings file with damaged entries.
#include <gtest/gtest.h>

#include "model/ProfileRules.h"
#include "platform/IniSettingsStore.h"
#include "tests/support/TestFiles.h"

namespace rx::model {
namespace {

// The tests check the rules from choosing a profile, through parsing and editing, to saving and
// loading, and most of them start from this one list. Order matters in it: a choice is written as
// the profile and the index of the rule that gave it, with -1 where the default applied, so moving
// an entry changes the expected results. "bars" is also the beginning of "barsgame", which shows
// that names are compared whole.
ProfileRules Sample() {
    return {true, 1, {{u"barsgame", 2}, {u"Editor", 3}, {u"term", 1}, {u"bars", 3}}};
}

TEST(ProfileRules, FirstMatchingRuleWinsOnAnyNameWithoutRegardToCase) {
    struct Case {
        const char* what;
        FrontApplication front;
        RuleChoice expected;
    };
    // Rule order outranks the order of the names. In "earlier rule before later" the instance
    // "bars" fits rule 3, but the class "barsgame" fits rule 0, so the result is profile 2 from
    // rule 0.
    const Case cases[] = {
        {"instance", {u"barsgame", u"Other", u""}, {2, 0}},
        {"class, other case", {u"x", u"EDITOR", u""}, {3, 1}},
        {"program name", {u"", u"", u"Term"}, {1, 2}},
        {"earlier rule before later", {u"bars", u"barsgame", u""}, {2, 0}},
        {"no part of a name", {u"barsgam", u"game", u"barsgame2"}, {1, -1}},
        {"nothing told", {u"", u"", u""}, {1, -1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseProfile(Sample(), c.front), c.expected) << c.what;
    }
}

TEST(ProfileRules, OffOrLeaveChoosesNothing) {
    ProfileRules rules = Sample();
    rules.defaultProfile = kLeaveProfile;
    EXPECT_EQ(ChooseProfile(rules, {u"other", u"", u""}), (RuleChoice{kLeaveProfile, -1}));
    EXPECT_EQ(ChooseProfile(rules, {u"barsgame", u"", u""}), (RuleChoice{2, 0}));
    // The same front window gave rule 0 just above. Switched off, the list yields an empty choice,
    // and the default is not consulted either.
    rules.enabled = false;
    EXPECT_EQ(ChooseProfile(rules, {u"barsgame", u"", u""}), (RuleChoice{}));
}

TEST(ProfileRules, StoredRuleParsesOnlyWhenWhole) {
    struct Case {
        std::u16string_view text;
        std::optional<ProfileRule> expected;
    };
    // The profile is a single digit from 1 to 3 followed by a comma, so "12,barsgame" is refused
    // and not read as 1. Only the first comma separates: "1,a,b" names the application "a,b".
    // Spaces around the name are dropped before the check for emptiness, which is why "2,   "
    // fails like "2,".
    const Case cases[] = {
        {u"2,barsgame", ProfileRule{u"barsgame", 2}},
        {u"3, My Game ", ProfileRule{u"My Game", 3}},
        {u"1,a,b", ProfileRule{u"a,b", 1}},
        {u"0,barsgame", std::nullopt},
        {u"4,barsgame", std::nullopt},
        {u"12,barsgame", std::nullopt},
        {u"2,", std::nullopt},
        {u"2,   ", std::nullopt},
        {u"2barsgame", std::nullopt},
        {u"", std::nullopt},
        {u"2,bars\u0007game", std::nullopt},
        {u"2," + std::u16string(kMaxApplicationLength + 1, u'a'), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseRule(c.text), c.expected) << std::string(c.text.begin(), c.text.end());
        if (c.expected) {
            // The parsed rules are compared, not the texts, because the text need not come back
            // the same: "3, My Game " loses its outer spaces on the way.
            EXPECT_EQ(ParseRule(FormatRule(*c.expected)), c.expected);
        }
    }
}

TEST(ProfileRules, SetReplacesTheSameApplicationAndRefusesBadInputUnchanged) {
    ProfileRules rules = Sample();
    // The match ignores case and outer spaces, and the rule keeps its place and its stored
    // spelling: entry 0 stays "barsgame" and only its profile goes from 2 to 3.
    ASSERT_EQ(SetRule(rules, u" BARSGAME ", 3), 1);
    EXPECT_EQ(rules.rules[0], (ProfileRule{u"barsgame", 3}));
    ASSERT_EQ(SetRule(rules, u"new", 2), 1);
    EXPECT_EQ(rules.rules.back(), (ProfileRule{u"new", 2}));

    // Taken after the two edits, so it holds five rules. It serves both as the state the refused
    // calls must leave untouched and as the size from which the removal is counted.
    const ProfileRules before = rules;
    EXPECT_EQ(SetRule(rules, u"x", 0), 0);
    EXPECT_EQ(SetRule(rules, u"x", 4), 0);
    EXPECT_EQ(SetRule(rules, u" ", 1), 0);
    EXPECT_EQ(RemoveRule(rules, u"nosuch"), 0);
    EXPECT_EQ(rules, before);

    ASSERT_EQ(RemoveRule(rules, u"editor"), 1);
    EXPECT_EQ(rules.rules.size(), before.rules.size() - 1);
    EXPECT_EQ(rules.rules[1].application, u"term");

    ProfileRules full;
    // Each name has to be new, since a repeated one would replace a rule and the list would not
    // grow. The two last letters count in base 26: 0 gives "appAA", 1 gives "appBA" and 26 gives
    // "appAB".
    for (int i = 0; i < kMaxRuleCount; ++i) {
        ASSERT_EQ(SetRule(full,
                          u"app" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                              std::u16string(1, static_cast<char16_t>(u'A' + i / 26)),
                          1),
                  1);
    }
    EXPECT_EQ(SetRule(full, u"one more", 1), 0);
    EXPECT_EQ(full.rules.size(), static_cast<std::size_t>(kMaxRuleCount));
}

TEST(ProfileRules, SettingsFileRoundTripKeepsWhatIsWholeAndSkipsDamagedEntries) {
    test::TempFolder folder;
    platform::IniSettingsStore store(folder / "settings.ini");
    ASSERT_EQ(WriteProfileRules(store, Sample()), 1);
    EXPECT_EQ(ReadProfileRules(store), Sample());

    // Shrinking the list leaves the old fourth value behind; the count keeps it out.
    ProfileRules fewer = Sample();
    fewer.rules.resize(2);
    fewer.enabled = false;
    fewer.defaultProfile = kLeaveProfile;
    ASSERT_EQ(WriteProfileRules(store, fewer), 1);
    EXPECT_EQ(ReadProfileRules(store), fewer);

    // Edited by hand: a bad profile, a value of the wrong type, a missing one, a default outside
    // the range and a count far beyond the values.
    const std::string key = "[Software\\Vantor_Maradex\\RX07BGB Keyboard Driver\\ProfileRules]\n";
    // Rule4 is absent, yet Rule5 is still expected in the result, so a gap or a damaged entry is
    // skipped without ending the read. Of the five positions only 1 and 5 survive and become
    // neighbours in the list.
    folder.Write("hand.ini", key +
                                 "Enabled=dword:00000001\nDefault=dword:00000007\n"
                                 "Count=dword:7fffffff\nRule1=sz:2,barsgame\nRule2=sz:9,bad\n"
                                 "Rule3=dword:00000002\nRule5=sz:3,editor\n");
    platform::IniSettingsStore hand(folder / "hand.ini");
    EXPECT_EQ(ReadProfileRules(hand),
              (ProfileRules{true, kLeaveProfile, {{u"barsgame", 2}, {u"editor", 3}}}));

    platform::IniSettingsStore missing(folder / "none.ini");
    // A file that does not exist reads as default rules, the same as on a first start.
    EXPECT_EQ(ReadProfileRules(missing), ProfileRules{});
    // A store that cannot be written (its folder is a file) says so.
    platform::IniSettingsStore blocked(folder / "hand.ini" / "settings.ini");
    EXPECT_EQ(WriteProfileRules(blocked, Sample()), 0);
}

}  // namespace
}  // namespace rx::model
