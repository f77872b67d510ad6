/*
 * Moves the lighting records between the keyboard and plain arrays, holding no state of its own.
 * Both directions go on after a failure and report the first one through Note.
 */
#include "model/LightingMemory.h"

#include <algorithm>
#include <cstdint>

namespace rx::model {

namespace {

// Keeps the first failure of a run of exchanges.
void Note(int& first, int result) {
    // Once `first` holds a failure, later results, good or bad, no longer change it.
    if (first == device::kResultOk) {
        first = result;
    }
}

std::uint16_t RecordAddress(int profile) {
    return static_cast<std::uint16_t>(profile * static_cast<int>(kLightingRecordSize));
}

}  // namespace

int ReadLightingRecords(device::CommandExchange& exchange, LightingRecords& records) {
    // Filled in place of `records`, so that a failure halfway cannot leave the caller with a mix
    // of old and new records.
    LightingRecords read{};
    int first = device::BeginConfigWrite(exchange);
    for (int p = 0; p < device::kProfileCount; ++p) {
        std::array<std::uint8_t, device::kMaxDataLength> data{};
        const int result =
            device::ReadLightingData(exchange, device::kMaxDataLength, RecordAddress(p), data);
        Note(first, result);
        // Each read asks for the full data length and keeps the leading record bytes. Copying
        // after a failed read does no harm, as `read` is then dropped.
        std::copy_n(data.begin(), kLightingRecordSize, read[static_cast<std::size_t>(p)].begin());
    }
    Note(first, device::EndConfigWrite(exchange));
    if (first == device::kResultOk) {
        records = read;
    }
    return first;
}

int WriteLightingRecords(device::CommandExchange& exchange, const LightingRecords& records) {
    int first = device::kResultOk;
    for (int p = 0; p < device::kProfileCount; ++p) {
        Note(first, device::BeginConfigWrite(exchange));
        Note(first, device::WriteLightingData(exchange, RecordAddress(p),
                                              records[static_cast<std::size_t>(p)]));
        Note(first, device::EndConfigWrite(exchange));
    }
    return first;
}

}  // namespace rx::model
