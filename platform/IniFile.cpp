#include "platform/IniFile.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"
#include "platform/TextCodec.h"

namespace rx::platform {

namespace {

// Larger files are not INI files this program reads or writes; refusing them keeps a huge or
// endless file from being pulled into memory.

enum class Encoding { Plain, Utf8Bom, Utf16Le };

struct RawFile {
    Encoding encoding = Encoding::Plain;
    std::string bom;
    std::string body;  // the bytes after the BOM
};

// One line of the body: [begin, end) holds its content, `next` is the offset after its terminator
// (equal to `end` for a last line without one).
struct LineSpan {
    std::size_t begin;
    std::size_t end;
    std::size_t next;
};

enum class LineKind { Blank, Comment, Section, Key, Other };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::u16string name;   // section name or key, trimmed
    std::u16string value;  // key value, trimmed, one pair of quotes removed
};

bool IsTrimmed(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x1A;
}

std::u16string_view Trim(std::u16string_view text) {
    while (!text.empty() && IsTrimmed(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsTrimmed(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::u16string_view StripQuotes(std::u16string_view text) {
    if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') &&
        text.back() == text.front()) {
        return text.substr(1, text.size() - 2);
    }
    return text;
}

bool NamesMatch(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char16_t x, char16_t y) { return FoldCase(x) == FoldCase(y); });
}

// Reads the whole file; false for a missing, unreadable, non-regular or oversized file.
bool ReadBytes(const std::filesystem::path& file, std::string& bytes) {
    const auto read = ReadRegularFile(file, kLargestIniFile + 1);
    if (!read || read->size() > kLargestIniFile) {
        return false;
    }
    bytes.assign(read->begin(), read->end());
    return true;
}

RawFile SplitEncoding(std::string_view bytes) {
    RawFile raw;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        raw.encoding = Encoding::Utf8Bom;
        raw.bom = bytes.substr(0, 3);
        raw.body = bytes.substr(3);
    } else if (bytes.starts_with("\xFF\xFE")) {
        raw.encoding = Encoding::Utf16Le;
        raw.bom = bytes.substr(0, 2);
        // A final odd byte is half a character: not part of the text.
        raw.body = bytes.substr(2, (bytes.size() - 2) & ~std::size_t{1});
    } else {
        raw.body = bytes;
    }
    return raw;
}

std::size_t UnitSize(Encoding encoding) {
    return encoding == Encoding::Utf16Le ? 2 : 1;
}

char16_t UnitAt(Encoding encoding, std::string_view bytes, std::size_t offset) {
    if (encoding == Encoding::Utf16Le) {
        return static_cast<char16_t>(static_cast<std::uint8_t>(bytes[offset]) |
                                     (static_cast<std::uint8_t>(bytes[offset + 1]) << 8));
    }
    return static_cast<std::uint8_t>(bytes[offset]);
}

std::vector<LineSpan> SplitLines(const RawFile& raw) {
    std::vector<LineSpan> lines;
    const std::size_t unit = UnitSize(raw.encoding);
    const std::size_t size = raw.body.size();
    std::size_t begin = 0;
    std::size_t pos = 0;
    while (pos < size) {
        const char16_t c = UnitAt(raw.encoding, raw.body, pos);
        if (c == u'\n' || c == u'\r') {
            std::size_t next = pos + unit;
            if (c == u'\r' && next < size && UnitAt(raw.encoding, raw.body, next) == u'\n') {
                next += unit;
            }
            lines.push_back({begin, pos, next});
            begin = pos = next;
        } else {
            pos += unit;
        }
    }
    if (begin < size) {
        lines.push_back({begin, size, size});
    }
    return lines;
}

std::u16string Decode(const RawFile& raw, std::string_view bytes) {
    switch (raw.encoding) {
        case Encoding::Utf16Le:
            return FromUtf16Le(bytes);
        case Encoding::Utf8Bom:
            return FromUtf8(bytes);
        case Encoding::Plain:
            break;
    }
    // Without a BOM a line is UTF-8 where it decodes as such, else a single-byte code page.
    return IsValidUtf8(bytes) ? FromUtf8(bytes) : FromLatin1(bytes);
}

std::string Encode(const RawFile& raw, std::u16string_view text) {
    return raw.encoding == Encoding::Utf16Le ? ToUtf16Le(text) : ToUtf8(text);
}

ParsedLine ParseLine(std::u16string_view line) {
    ParsedLine parsed;
    const std::u16string_view text = Trim(line);
    if (text.empty()) {
        parsed.kind = LineKind::Blank;
    } else if (text.front() == u';') {
        parsed.kind = LineKind::Comment;
    } else if (const auto close = text.rfind(u']');
               text.front() == u'[' && close != std::u16string_view::npos) {
        parsed.kind = LineKind::Section;
        parsed.name = Trim(text.substr(1, close - 1));
    } else if (const auto equals = text.find(u'='); equals != std::u16string_view::npos) {
        parsed.kind = LineKind::Key;
        parsed.name = Trim(text.substr(0, equals));
        parsed.value = StripQuotes(Trim(text.substr(equals + 1)));
    }
    return parsed;
}

std::string_view LineBytes(const RawFile& raw, const LineSpan& span) {
    return std::string_view(raw.body).substr(span.begin, span.end - span.begin);
}

bool HasLineBreak(std::u16string_view text) {
    return text.find_first_of(u"\r\n") != std::u16string_view::npos;
}

int WriteWhole(const std::filesystem::path& file, const std::string& bytes) {
    return WriteFileAtomically(
        file, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// A file's lines held for editing: each edit leaves the lines exactly as writing the file and
// reading it back again would give them, so several edits cost one write and one parse.
class EditableFile {
  public:
    explicit EditableFile(std::string_view bytes) : raw_(SplitEncoding(bytes)) {
        for (const LineSpan& span : SplitLines(raw_)) {
            std::string content(LineBytes(raw_, span));
            std::string terminator = raw_.body.substr(span.end, span.next - span.end);
            Add(lines_.end(), std::move(content), std::move(terminator));
        }
        raw_.body.clear();
    }

    // Sets `key` of `section` (both trimmed and checked): an existing key is replaced where it
    // stands, a new key follows the last non-blank line of the first section of that name, and a
    // missing section goes at the end of the file.
    void Set(std::u16string_view section, std::u16string_view key, std::u16string_view value) {
        // New lines end as the first line does.
        const std::string eol = lines_.empty() || lines_.front().terminator.empty()
                                    ? Encode(raw_, u"\r\n")
                                    : lines_.front().terminator;
        bool inSection = false;
        auto lastOfSection = lines_.end();
        for (auto line = lines_.begin(); line != lines_.end(); ++line) {
            if (line->parsed.kind == LineKind::Section) {
                if (inSection) {
                    break;
                }
                inSection = NamesMatch(line->parsed.name, section);
                if (inSection) {
                    lastOfSection = line;
                }
                continue;
            }
            if (!inSection || line->parsed.kind == LineKind::Blank) {
                continue;
            }
            lastOfSection = line;
            if (line->parsed.kind == LineKind::Key && NamesMatch(line->parsed.name, key)) {
                // Keep everything up to and including the '=', replace what follows.
                std::size_t equals = 0;
                while (UnitAt(raw_.encoding, line->content, equals) != u'=') {
                    equals += UnitSize(raw_.encoding);
                }
                line->content.replace(equals + UnitSize(raw_.encoding), std::string::npos,
                                      Encode(raw_, value));
                // The line's other bytes may now decode differently (a code-page line that
                // became UTF-8): it is read again as a reader would.
                line->parsed = ParseLine(Decode(raw_, line->content));
                return;
            }
        }
        std::string keyLine = Encode(raw_, std::u16string(key) + u"=" + std::u16string(value));
        if (lastOfSection != lines_.end()) {
            const auto after = std::next(lastOfSection);
            if (lastOfSection->terminator.empty()) {
                lastOfSection->terminator = eol;
                Add(after, std::move(keyLine), "");
            } else {
                Add(after, std::move(keyLine), eol);
            }
            return;
        }
        if (!lines_.empty() && lines_.back().terminator.empty()) {
            lines_.back().terminator = eol;
        }
        Add(lines_.end(), Encode(raw_, u"[" + std::u16string(section) + u"]"), eol);
        Add(lines_.end(), std::move(keyLine), eol);
    }

    std::string Bytes() const {
        std::string bytes = raw_.bom;
        for (const Line& line : lines_) {
            bytes += line.content;
            bytes += line.terminator;
        }
        return bytes;
    }

  private:
    struct Line {
        std::string content;     // the encoded bytes without the terminator
        std::string terminator;  // empty for a last line without one
        ParsedLine parsed;
    };

    void Add(std::vector<Line>::iterator where, std::string content, std::string terminator) {
        ParsedLine parsed = ParseLine(Decode(raw_, content));
        lines_.insert(where, {std::move(content), std::move(terminator), std::move(parsed)});
    }

    RawFile raw_;  // encoding and BOM; the body lives in lines_
    std::vector<Line> lines_;
};

}  // namespace

struct IniDocument::Impl {
    struct Entry {
        std::u16string key;
        std::u16string value;
    };
    struct Section {
        std::u16string name;
        std::vector<Entry> entries;
    };
    std::vector<Section> sections;

    const Section* Find(std::u16string_view name) const;
};

IniDocument::IniDocument() : impl_(std::make_unique<Impl>()) {}
IniDocument::IniDocument(IniDocument&&) noexcept = default;
IniDocument& IniDocument::operator=(IniDocument&&) noexcept = default;
IniDocument::~IniDocument() = default;

IniDocument IniDocument::Load(const std::filesystem::path& file) {
    std::string bytes;
    if (!ReadBytes(file, bytes)) {
        return IniDocument();
    }
    return Parse(bytes);
}

IniDocument IniDocument::Parse(std::string_view bytes) {
    IniDocument document;
    const RawFile raw = SplitEncoding(bytes);
    std::vector<Impl::Section>& sections = document.impl_->sections;
    for (const LineSpan& span : SplitLines(raw)) {
        ParsedLine line = ParseLine(Decode(raw, LineBytes(raw, span)));
        if (line.kind == LineKind::Section) {
            sections.push_back({std::move(line.name), {}});
        } else if (line.kind == LineKind::Key && !sections.empty()) {
            // Lines before the first header belong to no section a lookup can name.
            sections.back().entries.push_back({std::move(line.name), std::move(line.value)});
        }
    }
    return document;
}

const IniDocument::Impl::Section* IniDocument::Impl::Find(std::u16string_view name) const {
    name = Trim(name);
    // The first section of that name is the only one searched, as the system's profile
    // functions do.
    const auto found = std::find_if(sections.begin(), sections.end(),
                                    [&](const Section& s) { return NamesMatch(s.name, name); });
    return found == sections.end() ? nullptr : &*found;
}

std::optional<std::u16string> IniDocument::Value(std::u16string_view section,
                                                 std::u16string_view key) const {
    const Impl::Section* found = impl_->Find(section);
    if (found == nullptr) {
        return std::nullopt;
    }
    key = Trim(key);
    for (const Impl::Entry& entry : found->entries) {
        if (NamesMatch(entry.key, key)) {
            return entry.value;
        }
    }
    return std::nullopt;
}

std::vector<std::u16string> IniDocument::Keys(std::u16string_view section) const {
    std::vector<std::u16string> keys;
    if (const Impl::Section* found = impl_->Find(section)) {
        for (const Impl::Entry& entry : found->entries) {
            keys.push_back(entry.key);
        }
    }
    return keys;
}

std::u16string IniReadString(const std::filesystem::path& file, std::u16string_view section,
                             std::u16string_view key, std::u16string_view fallback,
                             std::size_t capacity) {
    return IniReadString(IniDocument::Load(file), section, key, fallback, capacity);
}

std::u16string IniReadString(const IniDocument& document, std::u16string_view section,
                             std::u16string_view key, std::u16string_view fallback,
                             std::size_t capacity) {
    const std::optional<std::u16string> value = document.Value(section, key);
    std::u16string text = value ? *value : std::u16string(StripQuotes(Trim(fallback)));
    const std::size_t limit = capacity == 0 ? 0 : capacity - 1;
    if (text.size() > limit) {
        text.resize(limit);
        // Never leave half of a surrogate pair at the cut.
        if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) {
            text.pop_back();
        }
    }
    return text;
}

int IniReadInt(const std::filesystem::path& file, std::u16string_view section,
               std::u16string_view key, int fallback) {
    const std::optional<std::u16string> value = IniDocument::Load(file).Value(section, key);
    if (!value || value->empty()) {
        return fallback;
    }
    std::u16string_view text = *value;
    bool negative = false;
    if (text.front() == u'-' || text.front() == u'+') {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Digits beyond the range of int saturate instead of overflowing.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<int>::max()} + 1;
    std::int64_t number = 0;
    for (const char16_t c : text) {
        int digit = -1;
        if (c >= u'0' && c <= u'9') {
            digit = c - u'0';
        } else if (base == 16 && c >= u'a' && c <= u'f') {
            digit = c - u'a' + 10;
        } else if (base == 16 && c >= u'A' && c <= u'F') {
            digit = c - u'A' + 10;
        }
        if (digit < 0) {
            break;
        }
        number = std::min(number * base + digit, kLimit);
    }
    if (negative) {
        return static_cast<int>(-number);
    }
    return static_cast<int>(std::min<std::int64_t>(number, kLimit - 1));
}

int IniWriteStrings(const std::filesystem::path& file, std::u16string_view section,
                    const IniKeyValues& values) {
    section = Trim(section);
    // Anything that would read back as another line, another key or no key is refused.
    if (section.empty() || HasLineBreak(section) ||
        !std::all_of(values.begin(), values.end(), [](const auto& pair) {
            const std::u16string_view key = Trim(pair.first);
            return !key.empty() && !HasLineBreak(key) && !HasLineBreak(pair.second) &&
                   key.find(u'=') == std::u16string_view::npos && key.front() != u';' &&
                   key.front() != u'[';
        })) {
        return 0;
    }
    if (values.empty()) {
        return 1;
    }
    std::string bytes;
    std::error_code ec;
    const bool exists = std::filesystem::exists(file, ec);
    if (ec || (exists && !ReadBytes(file, bytes))) {
        return 0;
    }
    EditableFile edited(bytes);
    for (const auto& [key, value] : values) {
        edited.Set(section, Trim(key), value);
    }
    return WriteWhole(file, edited.Bytes());
}

int IniWriteString(const std::filesystem::path& file, std::u16string_view section,
                   std::u16string_view key, std::u16string_view value) {
    return IniWriteStrings(file, section, {{std::u16string(key), std::u16string(value)}});
}

}  // namespace rx::platform
