/*
 * Edits the profile rules as a cycle of read, change and write. RunRules loads the whole set from
 * the settings store, lets the command change that copy in memory, and writes the set back at one
 * place at the end. A refused command returns through Fail before that point, so the stored rules
 * stay as they were. The list command also returns early and writes nothing.
 */
#include "tools/rx07b-tool/RulesCommand.h"

#include "model/ProfileRules.h"
#include "platform/TextCodec.h"

namespace rx::tool {

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;

int Fail(std::ostream& err, const std::string& reason) {
    err << "rx07b-tool rules: " << reason << '\n';
    return kExitFailed;
}

// "1" to "3", or "leave" where `leaveAllowed`; -1 otherwise.
int ProfileWord(const std::string& word, bool leaveAllowed) {
    // The size test refuses longer words such as "12" or "01". The caller treats a negative result
    // as a refusal, so kLeaveProfile must not be negative, or "leave" could not be accepted.
    if (word.size() == 1 && word[0] >= '1' && word[0] <= '3') {
        return word[0] - '0';
    }
    return leaveAllowed && word == "leave" ? model::kLeaveProfile : -1;
}

void List(const model::ProfileRules& rules, std::ostream& out) {
    out << (rules.enabled ? "on" : "off") << '\n';
    out << "default "
        << (rules.defaultProfile == model::kLeaveProfile ? std::string("leave")
                                                         : std::to_string(rules.defaultProfile))
        << '\n';
    for (const model::ProfileRule& rule : rules.rules) {
        out << "rule " << rule.profile << ' ' << platform::ToUtf8(rule.application) << '\n';
    }
}

}  // namespace

int RunRules(const std::vector<std::string>& args, platform::SettingsStore& store,
             std::ostream& out, std::ostream& err) {
    const std::string command = args.size() > 1 ? args[1] : "";
    // Counts the words after "rules", the command itself included: "add CLASS PROFILE" gives 3.
    const std::size_t words = args.size() - 1;
    model::ProfileRules rules = model::ReadProfileRules(store);
    if (command == "list" && words == 1) {
        List(rules, out);
        return kExitOk;
    }
    if ((command == "on" || command == "off") && words == 1) {
        rules.enabled = command == "on";
    } else if (command == "default" && words == 2) {
        const int profile = ProfileWord(args[2], true);
        if (profile < 0) {
            return Fail(err, "the default must be 1, 2, 3 or leave");
        }
        rules.defaultProfile = profile;
    } else if (command == "add" && words == 3) {
        const std::u16string application = platform::FromUtf8(args[2]);
        // The name is checked before the profile, so if both are bad the message speaks of the
        // name.
        if (!model::ValidApplication(application)) {
            return Fail(err, "the application must be a window class or program name of 1 to " +
                                 std::to_string(model::kMaxApplicationLength) +
                                 " characters without control characters");
        }
        const int profile = ProfileWord(args[3], false);
        if (profile < 0) {
            return Fail(err, "the profile must be 1, 2 or 3");
        }
        // The name and the profile have already passed their checks, so any result other than 1 is
        // reported as a full list.
        if (model::SetRule(rules, application, profile) != 1) {
            return Fail(err,
                        "there are already " + std::to_string(model::kMaxRuleCount) + " rules");
        }
    } else if (command == "remove" && words == 2) {
        if (model::RemoveRule(rules, platform::FromUtf8(args[2])) != 1) {
            return Fail(err, "there is no rule for " + args[2]);
        }
    } else {
        return Fail(err,
                    "use list, add CLASS PROFILE, remove CLASS, default PROFILE|leave, on or off");
    }
    // The commands that change something meet here, so a new one only has to alter the rules in
    // memory and fall through to this write.
    if (model::WriteProfileRules(store, rules) != 1) {
        return Fail(err, "the settings file cannot be written");
    }
    return kExitOk;
}

}  // namespace rx::tool
