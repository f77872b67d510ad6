// What the program and the tool say when the keyboard is attached but this user may not open it:
// the language file's MAIN_NO_ACCESS_PROMPT with the refused device nodes, naming the fix (the
// udev rule, then replugging).
#pragma once

#include <string>

namespace rx::skin {

// The text when the keyboard is attached and one of its hidraw nodes refuses this user; empty when
// no keyboard is attached or every node opens.
std::u16string KeyboardAccessText(int languageIndex);

// KeyboardAccessText, but only the first time it is not empty in this process, so that the
// program says it once per start however often the keyboard is looked for.
std::u16string KeyboardAccessNotice(int languageIndex);

}  // namespace rx::skin
