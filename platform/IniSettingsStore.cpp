/*
 * Keeps typed settings as text in one INI file. A write turns the value into text, puts a type tag
 * in front and passes it to IniWriteString; a read loads the document again, checks the tag and
 * parses what follows it. The typed reads and writes share ReadTagged and WriteTagged, which hold
 * the mutex during the file access, while the conversion runs outside it. A missing value, another
 * type's tag and malformed text all come back as nullopt, so a caller cannot tell them apart.
 */
#include "platform/IniSettingsStore.h"

#include <cstdlib>

#include "platform/IniFile.h"

namespace rx::platform {

namespace {

// None of the tags is a prefix of another, so a stored value matches at most one type.
constexpr std::u16string_view kDwordTag = u"dword:";
constexpr std::u16string_view kStringTag = u"sz:";
constexpr std::u16string_view kBinaryTag = u"hex:";
constexpr char16_t kHexDigits[] = u"0123456789abcdef";

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

// Writes the lowest `digits` hex digits, highest first and padded with zeros: 0x409 with 8 digits
// starts at shift 28 and gives "00000409". `digits` must stay within 1 to 8, because a shift of 32
// or more is undefined for this type.
void AppendHex(std::u16string& out, std::uint32_t value, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        out.push_back(kHexDigits[(value >> shift) & 0xF]);
    }
}

// Parses exactly `text` as hexadecimal; nullopt for anything else or more than 8 digits.
std::optional<std::uint32_t> ParseHex(std::u16string_view text) {
    if (text.empty() || text.size() > 8) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char16_t c : text) {
        const int digit = HexDigit(c);
        if (digit < 0) {
            return std::nullopt;
        }
        // "409" builds up as 0x4, 0x40, 0x409. With at most 8 digits the shift never pushes one
        // out of the 32 bits.
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return value;
}

// Strings may hold anything, but an INI value is one line and loses trailing blanks: line
// breaks, other control characters, the backslash and a final space are escaped.
std::u16string EscapeString(std::u16string_view text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\\') {
            out += u"\\\\";
        } else if (c < 0x20 || c == 0x7F || (c == u' ' && i + 1 == text.size())) {
            out += u"\\u";
            AppendHex(out, c, 4);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Reverses EscapeString. Pairs of backslashes are consumed from the left, so an escaped backslash
// followed by "u0041" stays that literal text and is not read as a code. A backslash that starts
// neither form rejects the whole string instead of returning a part of it.
std::optional<std::u16string> UnescapeString(std::u16string_view text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            out.push_back(text[i]);
        } else if (i + 1 < text.size() && text[i + 1] == u'\\') {
            out.push_back(u'\\');
            ++i;
        } else if (i + 5 < text.size() && text[i + 1] == u'u') {
            const auto unit = ParseHex(text.substr(i + 2, 4));
            if (!unit) {
                return std::nullopt;
            }
            out.push_back(static_cast<char16_t>(*unit));
            // The escape is six characters long: five are skipped here, and the loop's own step
            // takes the sixth.
            i += 5;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

}  // namespace

IniSettingsStore::IniSettingsStore(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path IniSettingsStore::DefaultFile() {
    std::filesystem::path folder;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // Relative values of XDG_CONFIG_HOME are invalid and ignored.
    if (config != nullptr && std::filesystem::path(config).is_absolute()) {
        folder = config;
    } else if (home != nullptr && *home != '\0') {
        folder = std::filesystem::path(home) / ".config";
    } else {
        // WriteTagged refuses to write to an empty path and returns 0.
        return {};
    }
    return folder / "RX07B" / "settings.ini";
}

std::optional<std::u16string> IniSettingsStore::ReadTagged(std::u16string_view key,
                                                           std::u16string_view name,
                                                           std::u16string_view tag) {
    std::lock_guard lock(mutex_);
    std::optional<std::u16string> value = IniDocument::Load(file_).Value(key, name);
    // The tag decides the type: "sz:5" read as a dword ends here and never reaches ParseHex.
    if (!value || !value->starts_with(tag)) {
        return std::nullopt;
    }
    return value->substr(tag.size());
}

int IniSettingsStore::WriteTagged(std::u16string_view key, std::u16string_view name,
                                  std::u16string_view tag, std::u16string_view text) {
    std::lock_guard lock(mutex_);
    if (file_.empty()) {
        return 0;
    }
    std::error_code ec;
    // The folder may be absent before the first write. Failure is judged by `ec`, not by the
    // return value, which is also false when the folder already exists.
    std::filesystem::create_directories(file_.parent_path(), ec);
    if (ec) {
        return 0;
    }
    return IniWriteString(file_, key, name, std::u16string(tag) + std::u16string(text));
}

std::optional<std::uint32_t> IniSettingsStore::ReadDword(std::u16string_view key,
                                                         std::u16string_view name) {
    const auto text = ReadTagged(key, name, kDwordTag);
    // ParseHex takes 1 to 8 digits, so "dword:409" reads the same as the padded form WriteDword
    // produces.
    return text ? ParseHex(*text) : std::nullopt;
}

int IniSettingsStore::WriteDword(std::u16string_view key, std::u16string_view name,
                                 std::uint32_t value) {
    std::u16string text;
    AppendHex(text, value, 8);
    return WriteTagged(key, name, kDwordTag, text);
}

std::optional<std::u16string> IniSettingsStore::ReadString(std::u16string_view key,
                                                           std::u16string_view name) {
    const auto text = ReadTagged(key, name, kStringTag);
    // "sz:" with nothing after it gives an empty string, which is distinct from nullopt.
    return text ? UnescapeString(*text) : std::nullopt;
}

int IniSettingsStore::WriteString(std::u16string_view key, std::u16string_view name,
                                  std::u16string_view value) {
    return WriteTagged(key, name, kStringTag, EscapeString(value));
}

std::optional<std::vector<std::uint8_t>> IniSettingsStore::ReadBinary(std::u16string_view key,
                                                                      std::u16string_view name) {
    const auto text = ReadTagged(key, name, kBinaryTag);
    // Two digits make one byte, so an odd length is malformed. "hex:" alone passes and gives an
    // empty vector, not nullopt.
    if (!text || text->size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text->size() / 2);
    for (std::size_t i = 0; i < text->size(); i += 2) {
        const int high = HexDigit((*text)[i]);
        const int low = HexDigit((*text)[i + 1]);
        // One bad digit discards the bytes already collected; a partial result is never returned.
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

int IniSettingsStore::WriteBinary(std::u16string_view key, std::u16string_view name,
                                  const std::vector<std::uint8_t>& value) {
    std::u16string text;
    text.reserve(value.size() * 2);
    for (const std::uint8_t byte : value) {
        AppendHex(text, byte, 2);
    }
    return WriteTagged(key, name, kBinaryTag, text);
}

}  // namespace rx::platform
