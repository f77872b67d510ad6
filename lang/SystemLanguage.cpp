/*
 * Turns the POSIX locale setting of the process environment into a Windows language id. The first
 * variable that is set and not empty is cut down to language and territory and looked up in a
 * fixed table, then by language alone, with US English when neither is found.
 */
#include "lang/SystemLanguage.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace rx::skin {

namespace {

constexpr std::uint32_t kEnglishUs = 0x0409;

struct LocaleId {
    std::string_view locale;  // "ll_TT" or "ll"
    std::uint32_t id;
};

// Language with territory first; a bare language gives the id of its main variant.
constexpr LocaleId kLocaleIds[] = {
    {"en_US", 0x0409}, {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009}, {"en_NZ", 0x1409},
    {"en_IE", 0x1809}, {"en_ZA", 0x1C09}, {"en_JM", 0x2009}, {"en_BZ", 0x2809}, {"en_TT", 0x2C09},
    {"en_ZW", 0x3009}, {"en_PH", 0x3409}, {"en_IN", 0x4009}, {"en_MY", 0x4409}, {"en_SG", 0x4809},
    {"zh_CN", 0x0804}, {"zh_TW", 0x0404}, {"zh_HK", 0x0C04}, {"zh_SG", 0x1004}, {"zh_MO", 0x1404},
    {"de_DE", 0x0407}, {"de_CH", 0x0807}, {"de_AT", 0x0C07}, {"de_LU", 0x1007}, {"de_LI", 0x1407},
    {"fr_FR", 0x040C}, {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C}, {"fr_CH", 0x100C}, {"fr_LU", 0x140C},
    {"es_ES", 0x0C0A}, {"es_MX", 0x080A}, {"it_IT", 0x0410}, {"it_CH", 0x0810}, {"nl_NL", 0x0413},
    {"nl_BE", 0x0813}, {"pt_BR", 0x0416}, {"pt_PT", 0x0816}, {"sv_SE", 0x041D}, {"sv_FI", 0x081D},
    {"en", 0x0409},    {"zh", 0x0804},    {"de", 0x0407},    {"fr", 0x040C},    {"es", 0x0C0A},
    {"it", 0x0410},    {"nl", 0x0413},    {"pt", 0x0416},    {"sv", 0x041D},    {"ja", 0x0411},
    {"ko", 0x0412},    {"ru", 0x0419},    {"pl", 0x0415},    {"cs", 0x0405},    {"da", 0x0406},
    {"el", 0x0408},    {"fi", 0x040B},    {"hu", 0x040E},    {"nb", 0x0414},    {"no", 0x0414},
    {"tr", 0x041F},    {"uk", 0x0422},    {"ar", 0x0401},    {"he", 0x040D},    {"th", 0x041E},
    {"vi", 0x042A},    {"id", 0x0421},    {"ro", 0x0418},    {"sk", 0x041B},    {"bg", 0x0402},
    {"hr", 0x041A},    {"sl", 0x0424},
};

// Returns 0 for an unknown name; no table entry has the id 0, so callers can test the result
// directly. The match is exact, case included.
std::uint32_t Find(std::string_view name) {
    const auto found = std::find_if(std::begin(kLocaleIds), std::end(kLocaleIds),
                                    [&](const LocaleId& entry) { return entry.locale == name; });
    return found == std::end(kLocaleIds) ? 0 : found->id;
}

}  // namespace

std::uint32_t LanguageIdOfLocale(std::string_view locale) {
    // "language[_territory][.codeset][@modifier]"
    locale = locale.substr(0, locale.find_first_of(".@"));
    // "de_AT.UTF-8@euro" has become "de_AT" here and gives 0x0C07.
    if (const std::uint32_t id = Find(locale)) {
        return id;
    }
    // A territory the table lacks falls back to its language: "es_AR" is looked up as "es" and
    // gives 0x0C0A.
    if (const std::uint32_t id = Find(locale.substr(0, locale.find('_')))) {
        return id;
    }
    return kEnglishUs;
}

std::uint32_t SystemDefaultLanguageId() {
    // The order is the precedence POSIX gives these variables. The first non-empty one decides
    // even when its locale is unknown: with LC_ALL=C and LANG=de_DE the result is 0x0409, not
    // 0x0407.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return LanguageIdOfLocale(value);
        }
    }
    return kEnglishUs;
}

}  // namespace rx::skin
