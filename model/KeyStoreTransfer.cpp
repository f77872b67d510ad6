/*
 * Sends a key store to the keyboard and saves the keyboard's contents to a file. A send has two
 * stages: Encode builds the macro block and the matrices in memory under the send lock, then
 * SendKeyStore writes them with that lock released, so running out of memory while encoding leaves
 * the keyboard untouched. Reading goes the other way: the matrices and the macro block are fetched
 * first, decoded into a local store and written to the file last, so a failed read does not touch
 * the file.
 */
#include "model/KeyStoreTransfer.h"

#include <array>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

#include "device/Commands.h"
#include "lang/LanguageTables.h"
#include "model/MacroBlock.h"
#include "platform/AtomicFile.h"
#include "platform/LittleEndian.h"
#include "platform/StoreLocks.h"

namespace rx::model {

namespace {

// One static store, built on first use and handed out by reference, so a caller must hold the send
// lock for as long as it uses it.
KeyStore& SendCopy() {
    static KeyStore copy;
    return copy;
}

// Owns its bytes and matrices, so it stays valid once the send lock is released and the send copy
// changes.
struct Encoded {
    std::vector<std::uint8_t> block;
    bool withNames = false;
    std::vector<std::pair<int, KeyMatrix>> matrices;
};

enum class EncodeResult { Ok, MacrosTooLong, NoProfile, NoMemory };

EncodeResult Encode(KeyStore& store, SendScope scope, KeyboardState& keyboard,
                    device::CommandExchange& exchange, Encoded& out) {
    std::lock_guard sendLock(platform::SendLock());
    // Must come before the copy, so that the copied image carries the current header and text
    // offsets. The returned string area is not needed for a send.
    store.UpdateHeaderAndStringArea();
    KeyStore& copy = SendCopy();
    copy = store;

    const MacroSpaceUse use =
        MeasureMacroSpace(copy.Macros(), static_cast<std::size_t>(keyboard.MacroSpace()));
    if (use.fit == MacroSpaceFit::TooLong) {
        return EncodeResult::MacrosTooLong;
    }
    out.withNames = use.fit == MacroSpaceFit::Fits;
    out.block = BuildMacroBlock(copy.Macros(), out.withNames);

    std::vector<int> profiles;
    if (scope == SendScope::AllProfiles) {
        profiles = {0, 1, 2};
    } else {
        // May exchange a settings block with the keyboard when no profile is cached. A negative
        // result must stop here, as the number is used as a page index below.
        const int current = keyboard.CurrentProfile(exchange);
        if (current < 0 || current >= device::kProfileCount) {
            return EncodeResult::NoProfile;
        }
        profiles = {current};
    }
    // One snapshot, taken under the state's own lock, so that all profiles are encoded against the
    // same defaults.
    const KeyMatrix defaults = keyboard.DefaultMatrix();
    const MacroPositionLookup position = [&copy](std::uint16_t id) {
        return copy.MacroPosition(id);
    };
    for (int profile : profiles) {
        out.matrices.emplace_back(profile, BuildKeyMatrix(copy.Page(profile), defaults, position));
    }
    return EncodeResult::Ok;
}

}  // namespace

SendOutcome SendKeyStore(KeyStore& store, SendScope scope, KeyboardState& keyboard,
                         device::CommandExchange& exchange) {
    Encoded encoded;
    // Stays NoMemory when Encode throws, as the assignment below is then not reached.
    EncodeResult encodeResult = EncodeResult::NoMemory;
    try {
        encodeResult = Encode(store, scope, keyboard, exchange, encoded);
    } catch (const std::bad_alloc&) {
        // Nothing has been sent: the send copy or the block could not be had.
    }
    switch (encodeResult) {
        case EncodeResult::MacrosTooLong:
            return {0, SendNotice::MacrosTooLong};
        case EncodeResult::NoProfile:
        case EncodeResult::NoMemory:
            return {};
        case EncodeResult::Ok:
            break;
    }
    // Begin, block and end are sent whatever their results; the matrices decide the outcome.
    static_cast<void>(device::BeginConfigWrite(exchange));
    static_cast<void>(device::WriteMacroArea(exchange, encoded.block));
    // Encode leaves at least one matrix behind on Ok, so this start value is always replaced.
    int result = 0;
    for (const auto& [profile, matrix] : encoded.matrices) {
        result = device::WriteKeyMatrix(exchange, profile, matrix);
    }
    static_cast<void>(device::EndConfigWrite(exchange));
    return {result == device::kResultOk ? 1 : 0,
            encoded.withNames ? SendNotice::None : SendNotice::NamesLeftOut};
}

void ReleaseSendCopy() {
    std::lock_guard sendLock(platform::SendLock());
    SendCopy().Clear();
}

namespace {

// The keyboard's macro block; an area without the block signature holds no macros. The size the
// block declares is read only as far as the keyboard's macro space reaches.
std::optional<std::vector<std::uint8_t>> ReadMacroBlock(KeyboardState& keyboard,
                                                        device::CommandExchange& exchange) {
    // The first read fetches the header alone, for the signature and the declared size.
    std::vector<std::uint8_t> block(kMacroBlockHeaderSize, 0);
    if (device::ReadMacroArea(exchange, block) != device::kResultOk) {
        return std::nullopt;
    }
    if (GetLe16(block, kBlockSignatureOffset) != kMacroBlockSignature) {
        // Empty rather than nullopt: the read itself worked, so the caller carries on instead of
        // failing.
        return std::vector<std::uint8_t>();
    }
    std::size_t size = GetLe16(block, kBlockSizeOffset);
    // A macro space of 0 means that no size is known, so the declared size stands. With 1024 bytes
    // of space, a declared 5000 is cut to 1024.
    if (keyboard.MacroSpace() > 0) {
        size = std::min<std::size_t>(size, keyboard.MacroSpace());
    }
    if (size <= kMacroBlockHeaderSize) {
        return block;
    }
    // The second read starts over at the header, so the block comes back in one piece.
    block.assign(size, 0);
    if (device::ReadMacroArea(exchange, block) != device::kResultOk) {
        return std::nullopt;
    }
    return block;
}

}  // namespace

int ReadKeyboardToFile(const std::filesystem::path& file, KeyboardState& keyboard,
                       device::CommandExchange& exchange) try {
    // Only a check that a profile can be had: the number is not used, since all three are read. A
    // cached profile passes without an exchange.
    if (keyboard.CurrentProfile(exchange) < 0) {
        return 0;
    }
    std::array<KeyMatrix, device::kProfileCount> matrices{};
    for (int profile = 0; profile < device::kProfileCount; ++profile) {
        if (device::ReadKeyMatrix(exchange, profile, matrices[profile]) != device::kResultOk) {
            return 0;
        }
    }
    const auto block = ReadMacroBlock(keyboard, exchange);
    if (!block) {
        return 0;
    }
    // A local store, so the process's key store and its lock are not involved.
    KeyStore store;
    const KeyMatrix defaults = keyboard.DefaultMatrix();
    for (int profile = 0; profile < device::kProfileCount; ++profile) {
        store.SetPage(profile, DecodeKeyMatrix(matrices[profile], defaults));
    }
    // Page 3 is not on the keyboard: it is read back all zero.
    store.SetPage(kSentPageCount, KeyPage{});
    if (store.SetMacros(DecodeMacroBlock(
            *block, skin::LoadText(u"MACRO_NEW_PREFIX", skin::GetLanguageIndex()))) != 1) {
        return 0;
    }
    return platform::WriteFileAtomically(file, store.Serialise()) == 1 ? 1 : 0;
} catch (const std::bad_alloc&) {
    return 0;
}

}  // namespace rx::model
