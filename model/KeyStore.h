// The key store: the program's copy of what the keyboard keeps about keys. The key-assignment
// image (headers and four pages of key entries), the macro list and the string table that holds
// the texts of launch-program and text-block entries. The process's key store is guarded by the
// key store lock; this class itself takes no lock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/KeyEntry.h"
#include "model/KeyMatrixCodec.h"
#include "model/MacroRecord.h"

namespace rx::model {

class KeyStore {
  public:
    // An empty store: headers, all entries zero but the G-key tags of page 0, no macros, no texts.
    KeyStore();
    void Clear();

    KeyEntry Entry(int page, int slot) const;
    void SetEntry(int page, int slot, const KeyEntry& entry);
    KeyPage Page(int page) const;
    void SetPage(int page, const KeyPage& entries);

    std::span<const MacroRecord> Macros() const { return macros_; }
    // 1, or 0 for more than 100 macros (the list is then unchanged).
    [[nodiscard]] int SetMacros(std::vector<MacroRecord> macros);
    // The list position (from 0) of the first macro with `id`, 0 when there is none.
    std::uint8_t MacroPosition(std::uint16_t id) const;

    // The text of entry `index` (page * 512 + slot); nullopt for an empty slot. A text is cut at
    // its first NUL, as a stored text ends there.
    const std::optional<std::u16string>& Text(int index) const;
    void SetText(int index, std::optional<std::u16string> text);
    // The bytes every text takes in the string area, terminators included.
    std::uint32_t StringTotal() const;

    std::span<const std::uint8_t, kImageSize> Image() const {
        return std::span<const std::uint8_t, kImageSize>(image_.data(), kImageSize);
    }

    // Rewrites the image header for the current macro count and string total, stores in each
    // launch-program and text-block entry the offset of its text and returns the string area.
    std::vector<std::uint8_t> UpdateHeaderAndStringArea();
    // The serialised key store (a profile file's bytes), after UpdateHeaderAndStringArea.
    std::vector<std::uint8_t> Serialise();
    // Fills `out` from `offset` of a serialised key store of `size` bytes; false when it cannot.
    using SerialisedReader = std::function<bool(std::size_t offset, std::span<std::uint8_t> out)>;
    // Replaces the store by a serialised one read piece by piece. Nothing outside the `size`
    // bytes is asked for, whatever the headers and offsets say; returns 0 and leaves the store
    // unchanged when the data is shorter than its headers declare, holds more than 100 macros or
    // cannot be read.
    [[nodiscard]] int Deserialise(const SerialisedReader& read, std::size_t size);
    [[nodiscard]] int Deserialise(std::span<const std::uint8_t> bytes);

  private:
    std::vector<std::uint8_t> image_;
    std::vector<MacroRecord> macros_;
    std::vector<std::optional<std::u16string>> texts_;
};

// The serialised form of an empty key store: 32832 bytes.
std::vector<std::uint8_t> EmptySerialisedKeyStore();

// The process's key store, guarded by the key store lock.
KeyStore& ProcessKeyStore();

}  // namespace rx::model
