// The ten colour sets shipped in the program's default user colour file, painted from the LED
// layout and the keys' places on the keyboard picture.
#pragma once

#include <string>

namespace rx::colourgen {

// The whole default user colour file: current set 0, the ten set names, and for every set its
// tools and an entry for every LED index 0 to 125.
std::u16string DefaultUserColourFileText();

}  // namespace rx::colourgen
