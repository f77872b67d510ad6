// Profile files ("*.vnp"): the serialised key store on disk. Written whole or not at all, checked
// before a restore, and loaded into the key store without ever reading past the bytes read.
#pragma once

#include <filesystem>

#include "model/KeyStore.h"

namespace rx::model {

// CheckProfileFile's result for a file that cannot be opened. Only the headers are read, so no
// check runs out of memory.
inline constexpr int kProfileFileUnreadable = -2;
// CheckProfileFile's result for a file whose headers do not match: the caller tells the user.
inline constexpr int kProfileFileMismatch = -4;

// Writes `store` to `file` under the key store lock (taken again when the caller holds it). The
// store's entries keep the string offsets written. 1, or 0 with the previous file intact.
[[nodiscard]] int WriteProfileFile(const std::filesystem::path& file, KeyStore& store);

// 1 when `file` holds a valid profile file: signature, constants, entry count, macro count at
// most 100, flag 0 or 1, header checksum, and a declared total length equal to the file's size.
// 0 when missing or short, kProfileFileMismatch when the headers do not match,
// kProfileFileUnreadable when it cannot be opened.
[[nodiscard]] int CheckProfileFile(const std::filesystem::path& file);

// Replaces `store` by the profile file `file`. The caller holds the key store lock. 0, with the
// store unchanged, when the file cannot be read, is shorter than its headers declare or holds
// more than 100 macros.
[[nodiscard]] int LoadKeyStore(const std::filesystem::path& file, KeyStore& store);

// Writes an empty key store (32832 bytes) to `file`. 1 or 0.
[[nodiscard]] int NewKeyStoreFile(const std::filesystem::path& file);

}  // namespace rx::model
