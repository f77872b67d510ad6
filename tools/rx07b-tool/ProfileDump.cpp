/*
 * Turns a key store into tab-separated text or JSON in two stages. Entries and Macros first walk
 * the store and build plain view structs, with names already resolved for the language and
 * converted to UTF-8. DumpText and DumpJson then only format those views, so both outputs are
 * drawn from the same selection of entries and macros. The store is taken by const reference
 * throughout and is not changed.
 */
#include "tools/rx07b-tool/ProfileDump.h"

#include <array>
#include <cstdio>
#include <sstream>
#include <vector>

#include "model/KeyCatalogue.h"
#include "model/KeyMatrixCodec.h"
#include "platform/TextCodec.h"

namespace rx::tool {

namespace {

using model::KeyActionType;

// Indexed by the numeric value of KeyActionType, so the order must match that enumeration.
// TypeName prints a value past the end of the table as "type" and its number, for example "type
// 9".
constexpr std::array<const char*, 9> kTypeNames = {"Default",       "Disabled",   "SingleKey",
                                                   "LaunchProgram", "Macro",      "StopMacro",
                                                   "TextBlock",     "Multimedia", "Function"};
constexpr int kGKeysPerBank = 9;

// One assigned entry, ready to print. The value stays the raw number from the store, whose meaning
// depends on the type; detail is its readable form, or empty where there is none.
struct EntryView {
    int page;
    int slot;
    std::string key;
    std::string type;
    std::uint32_t value;
    std::string detail;
};

struct ActionView {
    std::uint32_t delayMs;
    std::string key;
    bool press;
};

struct MacroView {
    int id;
    std::string name;
    int cycles;
    std::vector<ActionView> actions;
};

std::string KeyText(std::uint16_t keyId, int languageIndex) {
    return platform::ToUtf8(model::KeyName(keyId, languageIndex));
}

std::string SlotName(int slot, int languageIndex) {
    // The G key slots form one run that is split into banks of nine. Counted from the first G key
    // slot, 0 gives "G1 bank A", 8 gives "G9 bank A" and 9 gives "G1 bank B". Slots outside the
    // run are named after the key of their matrix row.
    if (slot >= model::kFirstGKeySlot && slot < model::kFirstGKeySlot + model::kGKeySlotCount) {
        const int g = slot - model::kFirstGKeySlot;
        return "G" + std::to_string(g % kGKeysPerBank + 1) +
               (g < kGKeysPerBank ? " bank A" : " bank B");
    }
    return KeyText(model::KeyIdOfRow(slot), languageIndex);
}

std::string TypeName(KeyActionType type) {
    const auto index = static_cast<std::size_t>(type);
    return index < kTypeNames.size() ? kTypeNames[index] : "type " + std::to_string(index);
}

std::string Hex(unsigned value, int digits) {
    char text[16];
    // The digit count is a minimum width padded with zeros, so 233 with three digits gives
    // "0x0E9". The buffer has room for the prefix and the eight digits of a 32-bit value.
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

std::string Detail(const model::KeyStore& store, int index, const model::KeyEntry& entry,
                   int languageIndex) {
    // The type decides how the value is read: as a key id, a macro id or a position in the usage
    // table. Programs and text blocks ignore the value and take the text attached at index, which
    // counts through the pages one after another.
    switch (entry.type) {
        case KeyActionType::SingleKey:
            return KeyText(static_cast<std::uint16_t>(entry.value), languageIndex);
        case KeyActionType::LaunchProgram:
        case KeyActionType::TextBlock:
            return store.Text(index) ? platform::ToUtf8(*store.Text(index)) : "";
        case KeyActionType::Macro:
            // Macros are matched by id and not by position in the list, and the first match wins.
            // An entry may name an id that no macro has, which is reported in words instead of
            // failing the dump.
            for (const model::MacroRecord& macro : store.Macros()) {
                if (macro.Id() == entry.value) {
                    return platform::ToUtf8(macro.Name());
                }
            }
            return "(no such macro)";
        case KeyActionType::Multimedia:
            // The bound check must come before the lookup, since the value is taken from the store
            // as it is.
            return entry.value < model::MultimediaUsages().size()
                       ? "usage " + Hex(model::MultimediaUsages()[entry.value], 3)
                       : "(no such usage)";
        default:
            return "";
    }
}

std::vector<EntryView> Entries(const model::KeyStore& store, int languageIndex) {
    std::vector<EntryView> entries;
    for (int page = 0; page < model::kPageCount; ++page) {
        for (int slot = 0; slot < model::kEntriesPerPage; ++slot) {
            const model::KeyEntry entry = store.Entry(page, slot);
            const int index = page * model::kEntriesPerPage + slot;
            // An unassigned entry is left out unless a text is attached to its index, so a text
            // left on a default key still shows up in the dump.
            if (entry.type == KeyActionType::Default && !store.Text(index)) {
                continue;
            }
            entries.push_back({page, slot, SlotName(slot, languageIndex), TypeName(entry.type),
                               entry.value, Detail(store, index, entry, languageIndex)});
        }
    }
    return entries;
}

std::vector<MacroView> Macros(const model::KeyStore& store, int languageIndex) {
    std::vector<MacroView> macros;
    for (const model::MacroRecord& record : store.Macros()) {
        MacroView macro{record.Id(), platform::ToUtf8(record.Name()), record.Cycles(), {}};
        for (std::size_t i = 0; i < record.ActionCount(); ++i) {
            const model::MacroAction action = record.Action(i);
            // The direction is reduced to a flag: anything other than Press is shown as a release.
            macro.actions.push_back({action.delayMs, KeyText(action.keyId, languageIndex),
                                     action.direction == model::KeyDirection::Press});
        }
        macros.push_back(std::move(macro));
    }
    return macros;
}

std::string PageName(int page) {
    // Pages below kSentPageCount are shown as profiles counted from 1, so page 0 becomes "profile
    // 1". Later pages keep their own zero-based number, which marks them as something other than a
    // profile.
    return page < model::kSentPageCount ? "profile " + std::to_string(page + 1)
                                        : "page " + std::to_string(page);
}

std::string JsonString(const std::string& text) {
    std::string quoted = "\"";
    // The unsigned type matters: where char is signed, the bytes of a multi-byte UTF-8 character
    // would be negative, pass the test for control characters and be escaped one by one. As it is,
    // they are copied unchanged.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c < 0x20) {
            quoted += Hex(c, 4).replace(0, 2, "\\u");
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

}  // namespace

std::string DumpText(const model::KeyStore& store, int languageIndex) {
    std::ostringstream out;
    for (const EntryView& e : Entries(store, languageIndex)) {
        out << PageName(e.page) << "\t" << e.key << "\t" << e.type;
        // The readable detail takes the place of the raw value. The number is printed only when
        // there is no detail and it is not zero, so a plain entry ends after its type.
        if (!e.detail.empty()) {
            out << "\t" << e.detail;
        } else if (e.value != 0) {
            out << "\t" << e.value;
        }
        out << "\n";
    }
    for (const MacroView& m : Macros(store, languageIndex)) {
        out << "macro " << m.id << "\t" << m.name << "\tcycles " << m.cycles << "\t"
            << m.actions.size() << " actions\n";
        for (const ActionView& a : m.actions) {
            out << "\t" << (a.press ? "press" : "release") << "\t" << a.key << "\t" << a.delayMs
                << " ms\n";
        }
    }
    return out.str();
}

std::string DumpJson(const model::KeyStore& store, int languageIndex) {
    std::ostringstream out;
    out << "{\n  \"entries\": [";
    // The separator is written before each element and becomes a comma after the first one, so no
    // comma trails the last element and an empty list still gives valid JSON. The macro list and
    // the action lists work the same way.
    const char* separator = "\n";
    for (const EntryView& e : Entries(store, languageIndex)) {
        out << separator << "    {\"page\": " << e.page << ", \"slot\": " << e.slot
            << ", \"key\": " << JsonString(e.key) << ", \"type\": " << JsonString(e.type)
            << ", \"value\": " << e.value << ", \"detail\": " << JsonString(e.detail) << "}";
        separator = ",\n";
    }
    out << "\n  ],\n  \"macros\": [";
    separator = "\n";
    for (const MacroView& m : Macros(store, languageIndex)) {
        out << separator << "    {\"id\": " << m.id << ", \"name\": " << JsonString(m.name)
            << ", \"cycles\": " << m.cycles << ", \"actions\": [";
        const char* actionSeparator = "";
        for (const ActionView& a : m.actions) {
            out << actionSeparator << "{\"key\": " << JsonString(a.key)
                << ", \"press\": " << (a.press ? "true" : "false")
                << ", \"delay_ms\": " << a.delayMs << "}";
            actionSeparator = ", ";
        }
        out << "]}";
        separator = ",\n";
    }
    out << "\n  ]\n}\n";
    return out.str();
}

}  // namespace rx::tool
