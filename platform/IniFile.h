// INI files with the semantics of the Windows private-profile functions: case-insensitive
// sections and keys, trimmed names and values, one pair of matching quotes removed, no inline
// comments, first match wins, an empty value is a value. Files are read as UTF-8 (with or without
// BOM) or UTF-16LE (with BOM); writes keep every other byte and the file's encoding.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rx::platform {

// The buffer size the program's lookups use: at most kIniValueCapacity - 1 characters come back.
inline constexpr std::size_t kIniValueCapacity = 260;
// A larger file (or one that is not a regular file) reads as missing.
inline constexpr std::size_t kLargestIniFile = 16u * 1024 * 1024;

// Reads `key` of `section`; returns `fallback` (quotes removed as for values) when the file,
// section or key is missing. The result is cut to capacity - 1 characters.
std::u16string IniReadString(const std::filesystem::path& file, std::u16string_view section,
                             std::u16string_view key, std::u16string_view fallback,
                             std::size_t capacity = kIniValueCapacity);

// Reads an integer the way GetPrivateProfileInt does: leading decimal digits (optional sign, or
// 0x prefix), `fallback` when the key is missing.
int IniReadInt(const std::filesystem::path& file, std::u16string_view section,
               std::u16string_view key, int fallback);

// Sets `key` of `section` to `value`, creating the key, the section or the file as needed: an
// existing key is replaced where it stands, a new key goes at the end of its section, a new
// section at the end of the file. The file is replaced whole (temporary file, then rename).
// Returns 1 on success, 0 on failure (names or values that would read back as other lines are
// refused).
[[nodiscard]] int IniWriteString(const std::filesystem::path& file, std::u16string_view section,
                                 std::u16string_view key, std::u16string_view value);

// Keys and values of one section, in the order they are set.
using IniKeyValues = std::vector<std::pair<std::u16string, std::u16string>>;

// Sets every key of `values` in `section` with one replacement of the file; the file ends byte
// for byte as one IniWriteString per pair, in order, leaves it. All or nothing: 0 and the file
// unchanged when any pair is refused or the write fails. An empty list changes nothing.
[[nodiscard]] int IniWriteStrings(const std::filesystem::path& file, std::u16string_view section,
                                  const IniKeyValues& values);

// A parsed file, for readers that look up many keys of one file (layout files).
class IniDocument {
  public:
    // An unreadable or missing file gives an empty document.
    static IniDocument Load(const std::filesystem::path& file);
    static IniDocument Parse(std::string_view bytes);

    // The value as stored (trimmed, one pair of quotes removed), uncut; nullopt when missing.
    std::optional<std::u16string> Value(std::u16string_view section, std::u16string_view key) const;
    // The keys of the first section of that name, in file order (checks over a whole file).
    std::vector<std::u16string> Keys(std::u16string_view section) const;

    struct Impl;
    IniDocument();
    IniDocument(IniDocument&&) noexcept;
    IniDocument& operator=(IniDocument&&) noexcept;
    ~IniDocument();

  private:
    std::unique_ptr<Impl> impl_;
};

// IniReadString on a document already parsed.
std::u16string IniReadString(const IniDocument& document, std::u16string_view section,
                             std::u16string_view key, std::u16string_view fallback,
                             std::size_t capacity = kIniValueCapacity);

}  // namespace rx::platform
