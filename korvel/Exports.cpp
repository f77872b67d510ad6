// The twelve exports of korvel.h. Each call that carries a check value is refused (0) unless the
// unit is given and the value matches what korvel_check.h computes for the call's arguments.

#include <type_traits>

#include "korvel/Library.h"
#include "korvel/korvel.h"
#include "korvel/korvel_check.h"
#include "korvel/korvel_sim.h"

namespace {

using korvel::Backend;
using korvel::Channel;
using korvel::Library;

// Recomputes the value from the arguments the export received and compares it with `check`. The
// null tests come first because the computation is handed these pointers. Length 0 passes with
// null data, which the calls without outgoing bytes rely on; the exports that send refuse length 0
// themselves.
[[nodiscard]] bool CheckPasses(const KorvelUnitId* unit, KorvelCallback callback, uint32_t tag,
                               const uint8_t* data, uint32_t length, uint32_t check) {
    if (!unit || (length > 0 && !data)) {
        return false;
    }
    return korvel_check_value(unit, callback, tag, data, length) == check;
}

// Sends `data` on the unit's interface as a one-shot request with its own request id.
[[nodiscard]] int SendAsRequest(const KorvelUnitId* unit, KorvelCallback callback, uint32_t tag,
                                const uint8_t* data, uint32_t length, uint32_t check,
                                uint64_t* requestId) {
    // The callback and tag take part in the check value and go no further: the backend gets just
    // the channel and the bytes.
    if (!CheckPasses(unit, callback, tag, data, length, check) || length == 0) {
        return KORVEL_REFUSED;
    }
    const auto channel = korvel::ChannelOfUnit(*unit);
    if (!channel) {
        return KORVEL_REFUSED;
    }
    Library& library = Library::Instance();
    const int sent = library.WithBackend(
        [&](Backend& backend) { return backend.Write(*channel, data, length); });
    if (sent <= 0) {
        return KORVEL_REFUSED;
    }
    // The id is drawn after a successful send, so a refused call leaves *requestId untouched. A
    // caller that needs no id may pass null.
    if (requestId) {
        *requestId = library.Registrations().NewRequestId();
    }
    // A positive backend result becomes 1 here: if the backend reports 64 bytes written, this
    // returns 1, while RequestWriteOne passes on the 64.
    return 1;
}

}  // namespace

extern "C" {

KORVEL_EXPORT int Init(int zero) {
    // A non-zero argument gives 0 before the library instance is touched.
    return zero == 0 ? Library::Instance().Init() : 0;
}

KORVEL_EXPORT int End(void) {
    return Library::Instance().End();
}

// The library writes no trace, so there is no level to set.
KORVEL_EXPORT int Debug(int) {
    return 1;
}

KORVEL_EXPORT int RequestGetDeviceCount(const KorvelUnitId* unit, void*, uint32_t, uint32_t check,
                                        uint32_t) {
    // Counting carries no bytes, so the value covers the unit with a null callback, tag 0 and
    // length 0. The unnamed arguments do not enter it.
    if (!CheckPasses(unit, nullptr, 0, nullptr, 0, check)) {
        return KORVEL_REFUSED;
    }
    const auto channel = korvel::ChannelOfUnit(*unit);
    if (!channel) {
        // The same answer as for no keyboard present; the caller cannot tell the two apart.
        return 0;
    }
    return Library::Instance().WithBackend(
        [&](Backend& backend) { return backend.DeviceCount(*channel); });
}

KORVEL_EXPORT int RequestWriteOne(const KorvelUnitId* unit, void*, uint32_t, const uint8_t* report,
                                  uint32_t length, uint32_t check, uint32_t) {
    // The value covers the unit and the report bytes, with a null callback and tag 0; the unnamed
    // arguments are left out of it.
    if (!CheckPasses(unit, nullptr, 0, report, length, check) || length == 0) {
        return KORVEL_REFUSED;
    }
    const auto channel = korvel::ChannelOfUnit(*unit);
    if (!channel) {
        return KORVEL_REFUSED;
    }
    return Library::Instance().WithBackend(
        [&](Backend& backend) { return backend.Write(*channel, report, length); });
}

KORVEL_EXPORT int RequestAsyncRead(const KorvelUnitId* unit, KorvelCallback callback, uint32_t tag,
                                   uint32_t check, uint64_t* requestId) {
    // A standing read without a callback has nowhere to deliver, so it is refused before the check
    // value is computed.
    if (!callback || !CheckPasses(unit, callback, tag, nullptr, 0, check)) {
        return KORVEL_REFUSED;
    }
    const auto channel = korvel::ChannelOfUnit(*unit);
    if (!channel) {
        return KORVEL_REFUSED;
    }
    Library& library = Library::Instance();
    // Adding and starting share one WithBackend call, so both happen against the same backend. The
    // registration must exist first, because StartReading delivers to it. StartReading returns
    // nothing, so the 1 means the read is registered, not that a keyboard is present.
    return library.WithBackend([&](Backend& backend) {
        auto registration = library.Registrations().Add(*unit, *channel, callback, tag);
        backend.StartReading(registration);
        if (requestId) {
            *requestId = registration->request.requestId;
        }
        return 1;
    });
}

KORVEL_EXPORT int RequestStatusWrite(const KorvelUnitId* unit, KorvelCallback callback,
                                     uint32_t tag, const uint8_t* data, uint32_t length,
                                     uint32_t check, uint64_t* requestId) {
    // Goes out as an output report through Backend::Write, just as RequestWrite does; the export
    // that sends a feature report is RequestStatusSetFeature.
    return SendAsRequest(unit, callback, tag, data, length, check, requestId);
}

KORVEL_EXPORT int DeleteRequestFromUnitId(uint64_t requestId) {
    // The argument is a request id, such as the one RequestAsyncRead stores, not a unit, and no
    // check value is asked for.
    return Library::Instance().Registrations().Remove(requestId);
}

// The handle is the request record a callback received.
KORVEL_EXPORT int DeleteRequestFromHandle(void* handle) {
    return handle ? Library::Instance().Registrations().RemoveByRequest(handle) : 0;
}

KORVEL_EXPORT int RequestWrite(const KorvelUnitId* unit, KorvelCallback callback, uint32_t tag,
                               const uint8_t* data, uint32_t length, uint32_t check,
                               uint64_t* requestId) {
    return SendAsRequest(unit, callback, tag, data, length, check, requestId);
}

// Reads a feature report into `data`; the check value covers the unit only, the bytes being
// what is received.
KORVEL_EXPORT int RequestStatusGet(const KorvelUnitId* unit, uint8_t* data, uint32_t length,
                                   uint32_t check) {
    // The buffer is tested here because CheckPasses is given null and 0 in its place and so cannot
    // notice a missing one.
    if (!data || length == 0 || !CheckPasses(unit, nullptr, 0, nullptr, 0, check)) {
        return KORVEL_REFUSED;
    }
    const auto channel = korvel::ChannelOfUnit(*unit);
    if (!channel) {
        return KORVEL_REFUSED;
    }
    return Library::Instance().WithBackend(
        [&](Backend& backend) { return backend.GetFeature(*channel, data, length); });
}

KORVEL_EXPORT int RequestStatusSetFeature(const KorvelUnitId* unit, const uint8_t* data,
                                          uint32_t length, uint32_t check) {
    // Unlike in RequestStatusGet, the bytes are outgoing, so the value covers them as well as the
    // unit.
    if (!CheckPasses(unit, nullptr, 0, data, length, check) || length == 0) {
        return KORVEL_REFUSED;
    }
    const auto channel = korvel::ChannelOfUnit(*unit);
    if (!channel) {
        return KORVEL_REFUSED;
    }
    return Library::Instance().WithBackend(
        [&](Backend& backend) { return backend.SendFeature(*channel, data, length); });
}

}  // extern "C"

// The exports keep the argument orders callers resolve them with.
static_assert(std::is_same_v<decltype(&Init), KorvelInitFn>);
static_assert(std::is_same_v<decltype(&End), KorvelEndFn>);
static_assert(std::is_same_v<decltype(&Debug), KorvelDebugFn>);
static_assert(std::is_same_v<decltype(&RequestGetDeviceCount), KorvelRequestGetDeviceCountFn>);
static_assert(std::is_same_v<decltype(&RequestWriteOne), KorvelRequestWriteOneFn>);
static_assert(std::is_same_v<decltype(&RequestAsyncRead), KorvelRequestAsyncReadFn>);
static_assert(std::is_same_v<decltype(&RequestStatusWrite), KorvelRequestStatusWriteFn>);
static_assert(std::is_same_v<decltype(&DeleteRequestFromUnitId), KorvelDeleteRequestFromUnitIdFn>);
static_assert(std::is_same_v<decltype(&DeleteRequestFromHandle), KorvelDeleteRequestFromHandleFn>);
// is_same compares types, not meanings: exchanging two neighbouring uint32_t arguments, such as
// length and check, would still compile, so their order has to be kept by hand.
static_assert(std::is_same_v<decltype(&RequestWrite), KorvelRequestWriteFn>);
static_assert(std::is_same_v<decltype(&RequestStatusGet), KorvelRequestStatusGetFn>);
static_assert(std::is_same_v<decltype(&RequestStatusSetFeature), KorvelRequestStatusSetFeatureFn>);
