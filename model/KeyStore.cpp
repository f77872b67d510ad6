/*
 * Holds the key assignments in memory as the image's raw bytes, the macro records and one optional
 * text per entry, and converts them to and from one serialised block. Entry and SetEntry work
 * straight on the image bytes, while texts stay apart until UpdateHeaderAndStringArea packs them
 * and writes their offsets into the entries. Headers and offsets are thus current only after that
 * call, which Serialise makes first. Deserialise fills a separate store and replaces this one only
 * when everything has been read.
 */
#include "model/KeyStore.h"

#include <algorithm>
#include <new>

#include "platform/LittleEndian.h"

namespace rx::model {

namespace {

// The span points into the vector's storage, so the image must already have its full size and must
// not be resized while the span is in use.
std::span<std::uint8_t, kKeyEntrySize> EntryBytes(std::vector<std::uint8_t>& image, int page,
                                                  int slot) {
    return std::span<std::uint8_t, kKeyEntrySize>(image.data() + EntryOffset(page, slot),
                                                  kKeyEntrySize);
}

// Counts two bytes per character plus the terminator: "ab" takes 6 bytes, an empty text 2 and a
// missing one 0.
std::uint32_t TextSize(const std::optional<std::u16string>& text) {
    return text ? static_cast<std::uint32_t>((text->size() + 1) * 2) : 0;
}

// The text at `offset` of the string area, up to its terminator or the area's end.
std::u16string TextAt(std::span<const std::uint8_t> area, std::size_t offset) {
    std::size_t end = offset;
    // Testing end + 1 keeps both bytes of a character inside the area, so an odd last byte is
    // ignored.
    while (end + 1 < area.size() && (area[end] | area[end + 1]) != 0) {
        end += 2;
    }
    std::u16string text((end - offset) / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(GetLe16(area, offset + 2 * i));
    }
    return text;
}

}  // namespace

KeyStore::KeyStore() {
    Clear();
}

void KeyStore::Clear() {
    // The image gets its full size before the headers and entries are written, as both write
    // through fixed spans into it.
    image_.assign(kImageSize, 0);
    macros_.clear();
    texts_.assign(kEntryCount, std::nullopt);
    WriteImageHeaders(std::span<std::uint8_t, kImageSize>(image_.data(), kImageSize), 0, 0);
    for (int g = 0; g < kGKeySlotCount; ++g) {
        KeyEntry entry;
        entry.parameter = GKeyTag(g);
        SetEntry(0, kFirstGKeySlot + g, entry);
    }
}

KeyEntry KeyStore::Entry(int page, int slot) const {
    return ReadKeyEntry(std::span<const std::uint8_t, kKeyEntrySize>(
        image_.data() + EntryOffset(page, slot), kKeyEntrySize));
}

void KeyStore::SetEntry(int page, int slot, const KeyEntry& entry) {
    WriteKeyEntry(EntryBytes(image_, page, slot), entry);
}

KeyPage KeyStore::Page(int page) const {
    KeyPage entries;
    for (int slot = 0; slot < kEntriesPerPage; ++slot) {
        entries[slot] = Entry(page, slot);
    }
    return entries;
}

void KeyStore::SetPage(int page, const KeyPage& entries) {
    for (int slot = 0; slot < kEntriesPerPage; ++slot) {
        SetEntry(page, slot, entries[slot]);
    }
}

// A list that is too long is refused with 0 and the present macros stay as they were.
int KeyStore::SetMacros(std::vector<MacroRecord> macros) {
    if (macros.size() > kMaxMacros) {
        return 0;
    }
    macros_ = std::move(macros);
    return 1;
}

std::uint8_t KeyStore::MacroPosition(std::uint16_t id) const {
    // If two macros share an id, the first one is found.
    for (std::size_t i = 0; i < macros_.size(); ++i) {
        if (macros_[i].Id() == id) {
            return static_cast<std::uint8_t>(i);
        }
    }
    return 0;
}

const std::optional<std::u16string>& KeyStore::Text(int index) const {
    return texts_[index];
}

// The index is page * 512 + slot, the same numbering that saving and loading use.
void KeyStore::SetText(int index, std::optional<std::u16string> text) {
    if (text) {
        // Text is stored up to a terminator, so anything after an embedded null could not be read
        // back. Without a null, find gives the largest size value and min keeps the full length.
        text->resize(std::min(text->size(), text->find(u'\0')));
    }
    texts_[index] = std::move(text);
}

std::uint32_t KeyStore::StringTotal() const {
    std::uint32_t total = 0;
    for (const auto& text : texts_) {
        total += TextSize(text);
    }
    return total;
}

// Packs the texts in index order: "ab" goes to offset 0 and the next text to offset 6. The
// entries' values are overwritten with these offsets.
std::vector<std::uint8_t> KeyStore::UpdateHeaderAndStringArea() {
    const std::uint32_t total = StringTotal();
    std::vector<std::uint8_t> area(total, 0);
    std::uint32_t offset = 0;
    for (int index = 0; index < kEntryCount; ++index) {
        const std::uint32_t size = TextSize(texts_[index]);
        const int page = index / kEntriesPerPage;
        const int slot = index % kEntriesPerPage;
        KeyEntry entry = Entry(page, slot);
        // A text that would pass the area keeps its entry's old value and stays out.
        if (size == 0 || offset + size > total || !HasText(entry.type)) {
            continue;
        }
        // No terminator is written, because the area starts out zeroed and each size leaves room
        // for one.
        for (std::size_t c = 0; c < texts_[index]->size(); ++c) {
            PutLe16(area, offset + 2 * c, (*texts_[index])[c]);
        }
        entry.value = offset;
        SetEntry(page, slot, entry);
        offset += size;
    }
    WriteImageHeaders(std::span<std::uint8_t, kImageSize>(image_.data(), kImageSize),
                      static_cast<std::uint16_t>(macros_.size()), total);
    return area;
}

std::vector<std::uint8_t> KeyStore::Serialise() {
    // This must run before the image is copied, since it changes the headers and text offsets
    // inside it.
    const std::vector<std::uint8_t> area = UpdateHeaderAndStringArea();
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kImageSize + macros_.size() * kMacroRecordSize + area.size());
    bytes.insert(bytes.end(), image_.begin(), image_.end());
    for (const MacroRecord& macro : macros_) {
        bytes.insert(bytes.end(), macro.Bytes().begin(), macro.Bytes().end());
    }
    bytes.insert(bytes.end(), area.begin(), area.end());
    return bytes;
}

int KeyStore::Deserialise(const SerialisedReader& read, std::size_t size) try {
    KeyStore loaded;
    if (size < kImageSize || !read(0, loaded.image_)) {
        return 0;
    }
    const std::size_t macroCount = GetLe16(loaded.image_, kHeaderMacroCountOffset);
    const std::size_t areaSize = GetLe32(loaded.image_, kHeaderStringAreaOffset);
    const std::size_t macrosEnd = kImageSize + macroCount * kMacroRecordSize;
    // The order matters: size is known to reach macrosEnd before the subtraction, which therefore
    // cannot wrap below zero. Extra bytes after the string area are accepted.
    if (macroCount > kMaxMacros || size < macrosEnd || size - macrosEnd < areaSize) {
        return 0;
    }
    loaded.macros_.reserve(macroCount);
    std::array<std::uint8_t, kMacroRecordSize> record;
    for (std::size_t i = 0; i < macroCount; ++i) {
        if (!read(kImageSize + i * kMacroRecordSize, record)) {
            return 0;
        }
        loaded.macros_.push_back(MacroRecord::FromBytes(record));
    }
    std::vector<std::uint8_t> area(areaSize);
    if (!read(macrosEnd, area)) {
        return 0;
    }
    for (int index = 0; index < kEntryCount; ++index) {
        const KeyEntry entry = loaded.Entry(index / kEntriesPerPage, index % kEntriesPerPage);
        // Clearing the low bit turns an odd offset such as 7 into 6, in line with the even sizes
        // that TextSize gives.
        const std::size_t offset = entry.value & ~1u;  // texts start at even offsets
        // Every text entry gets a text, empty when its offset lies past the area: an entry left
        // without one would keep its stale offset, which points into the next saved area.
        if (HasText(entry.type)) {
            loaded.texts_[index] = offset < area.size() ? TextAt(area, offset) : std::u16string();
        }
    }
    *this = std::move(loaded);
    return 1;
} catch (const std::bad_alloc&) {
    return 0;  // a string area or text larger than memory allows
}

// The copy needs no bounds check of its own, because the other overload compares each range with
// the size before it reads.
int KeyStore::Deserialise(std::span<const std::uint8_t> bytes) {
    return Deserialise(
        [bytes](std::size_t offset, std::span<std::uint8_t> out) {
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), out.size(),
                        out.begin());
            return true;
        },
        bytes.size());
}

// With no macros and no texts, the result is the image alone, 32832 bytes.
std::vector<std::uint8_t> EmptySerialisedKeyStore() {
    return KeyStore().Serialise();
}

KeyStore& ProcessKeyStore() {
    // Built on the first call and shared by every later one, so changes made through the reference
    // are seen by all callers.
    static KeyStore store;
    return store;
}

}  // namespace rx::model
