// The system's default language as a Windows language id. On Linux it comes from the locale
// environment: the first non-empty of LC_ALL, LC_MESSAGES and LANG.
#pragma once

#include <cstdint>
#include <string_view>

namespace rx::skin {

std::uint32_t SystemDefaultLanguageId();

// The language id of a POSIX locale name such as "en_GB.UTF-8" or "de_AT@euro": the id of
// language and territory when known, else the language's primary id, else 0x0409 (also for
// "C" and "POSIX").
std::uint32_t LanguageIdOfLocale(std::string_view locale);

}  // namespace rx::skin
