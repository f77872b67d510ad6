// Lighting colours as the program holds them: 24 bits in the order 0x00BBGGRR (red in the low
// byte). On the keyboard and in the user colour files they travel as red, green, blue.
#pragma once

#include <cstdint>

namespace rx::model {

using Colour = std::uint32_t;

constexpr Colour RgbColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return Colour{red} | (Colour{green} << 8) | (Colour{blue} << 16);
}
constexpr std::uint8_t RedOf(Colour colour) {
    return static_cast<std::uint8_t>(colour & 0xFF);
}
constexpr std::uint8_t GreenOf(Colour colour) {
    return static_cast<std::uint8_t>((colour >> 8) & 0xFF);
}
constexpr std::uint8_t BlueOf(Colour colour) {
    return static_cast<std::uint8_t>((colour >> 16) & 0xFF);
}

}  // namespace rx::model
