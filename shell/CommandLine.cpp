/*
 * Turns one argument into a switch by whole-string comparison, so "/kill" gives Kill while
 * "/Kill2" and "-kill" give None.
 */
#include "shell/CommandLine.h"

namespace rx::shell {

CommandSwitch ClassifyArgument(const QString& argument) {
    if (argument.compare(QLatin1String("/Kill"), Qt::CaseInsensitive) == 0) {
        return CommandSwitch::Kill;
    }
    if (argument.compare(QLatin1String("/Start"), Qt::CaseInsensitive) == 0) {
        return CommandSwitch::Start;
    }
    return CommandSwitch::None;
}

}  // namespace rx::shell
