// The two command-line switches. Arguments are compared whole and without regard to case; any
// other argument is ignored.
#pragma once

#include <QString>

namespace rx::shell {

enum class CommandSwitch { None, Kill, Start };

CommandSwitch ClassifyArgument(const QString& argument);

}  // namespace rx::shell
