// A stand-in device-service library for binding tests: the twelve exports, each refusing a null
// unit or a wrong check value like the real library, and a log of the calls the program made.
// Test hooks (FakeService*) set its answers, read the log and hand out the registered callback.
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "korvel/korvel.h"
#include "korvel/korvel_check.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::mutex lock;
// Each entry ends with ';', so tests can compare a whole run of calls, and their order, as one
// string.
std::string calls;
int initResult = 1;
int deviceCount = 2;
int refusals = 0;
// Grows by one per accepted asynchronous read or status write, so a Delete entry in the log shows
// which earlier request it names.
std::uint64_t nextRequestId = 100;
KorvelCallback lastCallback = nullptr;

// Takes the mutex itself, so it must not be called while the mutex is held: std::mutex is not
// recursive. RequestAsyncRead and RequestStatusWrite append to the log directly for that reason.
void Log(const std::string& call) {
    std::lock_guard guard(lock);
    calls += call + ";";
}

// Recomputes the check value from the arguments received; callers pass null or 0 for the parts
// their request lacks. The null test comes first so that no value is computed for a null unit. The
// mutex is released on return, so callers may lock again. A refused call raises the refusal count
// and leaves no log entry.
bool Passes(const KorvelUnitId* unit, KorvelCallback callback, std::uint32_t tag,
            const std::uint8_t* data, std::uint32_t length, std::uint32_t check) {
    std::lock_guard guard(lock);
    if (unit == nullptr || korvel_check_value(unit, callback, tag, data, length) != check) {
        ++refusals;
        return false;
    }
    return true;
}

std::string Unit(const KorvelUnitId* unit) {
    char text[64];
    std::snprintf(text, sizeof text, "%u:%04X:%04X:%04X:%04X:%u", unit->matchMask, unit->vendorId,
                  unit->productId, unit->usagePage, unit->usage, unit->reserved);
    return text;
}

// Spells the tag from its highest byte down and skips zero bytes, so 0x004C4544 becomes "LED".
std::string Tag(std::uint32_t tag) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (const char c = static_cast<char>(tag >> shift)) {
            text += c;
        }
    }
    return text;
}

}  // namespace

// Logged before the result is returned, so a failed start still leaves "Init(0);".
FAKE_EXPORT int Init(int zero) {
    Log("Init(" + std::to_string(zero) + ")");
    return initResult;
}

FAKE_EXPORT int End(void) {
    return 1;
}
FAKE_EXPORT int Debug(int) {
    return 1;
}

FAKE_EXPORT int RequestGetDeviceCount(const KorvelUnitId* unit, void*, uint32_t, uint32_t check,
                                      uint32_t) {
    if (!Passes(unit, nullptr, 0, nullptr, 0, check)) {
        return KORVEL_REFUSED;
    }
    Log("Count(" + Unit(unit) + ")");
    return deviceCount;
}

FAKE_EXPORT int RequestWriteOne(const KorvelUnitId* unit, void*, uint32_t, const uint8_t* report,
                                uint32_t length, uint32_t check, uint32_t) {
    if (!Passes(unit, nullptr, 0, report, length, check)) {
        return KORVEL_REFUSED;
    }
    Log("WriteOne(" + Unit(unit) + "," + std::to_string(length) + ")");
    // Success is the byte count, 64 for a full report, not the 1 that the asynchronous requests
    // return.
    return static_cast<int>(length);
}

FAKE_EXPORT int RequestAsyncRead(const KorvelUnitId* unit, KorvelCallback callback, uint32_t tag,
                                 uint32_t check, uint64_t* requestId) {
    if (!Passes(unit, callback, tag, nullptr, 0, check)) {
        return KORVEL_REFUSED;
    }
    // Held from here to the return, so the id given out and its log entry stay together and ids
    // appear in rising order.
    std::lock_guard guard(lock);
    // Only an accepted asynchronous read replaces the callback; a status write does not.
    lastCallback = callback;
    *requestId = nextRequestId++;
    calls += "AsyncRead(" + Unit(unit) + "," + Tag(tag) + ")=" + std::to_string(*requestId) + ";";
    return 1;
}

FAKE_EXPORT int RequestStatusWrite(const KorvelUnitId* unit, KorvelCallback callback, uint32_t tag,
                                   const uint8_t* data, uint32_t length, uint32_t check,
                                   uint64_t* requestId) {
    if (!Passes(unit, callback, tag, data, length, check)) {
        return KORVEL_REFUSED;
    }
    std::lock_guard guard(lock);
    *requestId = nextRequestId++;
    calls += "StatusWrite(" + Unit(unit) + "," + Tag(tag) + ",";
    // Bytes are written in decimal with a space between them: {5, 2} gives "5 2".
    for (uint32_t i = 0; i < length; ++i) {
        calls += std::to_string(data[i]) + (i + 1 < length ? " " : "");
    }
    calls += ")=" + std::to_string(*requestId) + ";";
    return 1;
}

FAKE_EXPORT int DeleteRequestFromUnitId(uint64_t requestId) {
    Log("Delete(" + std::to_string(requestId) + ")");
    return 1;
}

FAKE_EXPORT int DeleteRequestFromHandle(void*) {
    return 1;
}
FAKE_EXPORT int RequestWrite(const KorvelUnitId*, KorvelCallback, uint32_t, const uint8_t*,
                             uint32_t, uint32_t, uint64_t*) {
    return 1;
}
FAKE_EXPORT int RequestStatusGet(const KorvelUnitId*, uint8_t*, uint32_t, uint32_t) {
    return 1;
}
FAKE_EXPORT int RequestStatusSetFeature(const KorvelUnitId*, const uint8_t*, uint32_t, uint32_t) {
    return 1;
}

FAKE_EXPORT void FakeServiceSetInitResult(int result) {
    std::lock_guard guard(lock);
    initResult = result;
}

// Copies the call log, calls separated by ';', and clears it.
FAKE_EXPORT void FakeServiceTakeCalls(char* out, std::size_t capacity) {
    std::lock_guard guard(lock);
    // Text beyond capacity - 1 characters is cut off and then lost, because the log is cleared
    // next.
    std::snprintf(out, capacity, "%s", calls.c_str());
    calls.clear();
}

// Counts from the loading of the library; no hook resets it.
FAKE_EXPORT int FakeServiceRefusals() {
    std::lock_guard guard(lock);
    return refusals;
}

FAKE_EXPORT KorvelCallback FakeServiceCallback() {
    std::lock_guard guard(lock);
    return lastCallback;
}
