/* The device-service library's C interface.
 *
 * The program loads the library at run time from beside its executable and resolves the twelve
 * exports below by name; it never links against it. Every call that names a unit carries a call
 * check value (korvel_check.h) that the library recomputes and compares; a call with a wrong
 * value or a null unit is refused (result KORVEL_REFUSED).
 *
 * 64-bit layouts (LP64, natural alignment; offsets in bytes):
 *
 *   KorvelUnitId, 16 bytes, the unit a call addresses:
 *     0  uint32 match mask (15: vendor, product, usage page and usage must all match)
 *     4  uint16 vendor id        (0x0C45)
 *     6  uint16 product id       (0x7631)
 *     8  uint16 usage page       (0xFF1C control, 0x000C event, 0x0008 indicator)
 *    10  uint16 usage            (0x0092 control, 0x0001 event, 0x0089 indicator)
 *    12  uint32 reserved, 0
 *   The check value covers these 16 bytes in the little-endian order shown, taken from the
 *   fields (four 32-bit numbers: match mask, vendor | product << 16, usage page | usage << 16,
 *   reserved), not read from memory; it then covers the low 32 bits of the callback address, the
 *   tag and the data sent (korvel_check.h).
 *
 *   KorvelNotification, 16 bytes, the callback's only argument:
 *     0  uint32 kind: 1 a report was received, 0 the keyboard count changed
 *     4  uint32 reserved, 0
 *     8  pointer to the KorvelRequest of the registration that fired
 *
 *   KorvelRequest, 48 bytes, one per registration, owned by the library:
 *     0  uint32 tag given at registration
 *     4  uint32 for kind 1 the received report's length in bytes, for kind 0 the new keyboard count
 *     8  pointer to the received bytes on the control channel (report id first), else null
 *    16  uint64 request id of this registration
 *    24  pointer to a KorvelInputRecord whose data field addresses the received bytes on the event
 *        channel (null on other channels)
 *    32  pointer to the KorvelUnitId of the registration
 *    40  uint32 usage page of the interface that received, 0 for kind 0
 *    44  uint32 reserved, 0
 *
 *   KorvelInputRecord, 64 bytes: seven 64-bit bookkeeping fields (0..55) and, as the eighth field
 *   at offset 56, the pointer to the received bytes. The received bytes stay valid only for the
 *   duration of the callback.
 *
 * The callback runs on a library thread and must return 1. For one registration the library
 * never runs two callbacks at once.
 */
#ifndef KORVEL_H
#define KORVEL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KORVEL_REFUSED 0

typedef struct KorvelUnitId {
    uint32_t matchMask;
    uint16_t vendorId;
    uint16_t productId;
    uint16_t usagePage;
    uint16_t usage;
    uint32_t reserved;
} KorvelUnitId;

typedef struct KorvelInputRecord {
    uint64_t bookkeeping[7];
    const uint8_t* data;
} KorvelInputRecord;

typedef struct KorvelRequest {
    uint32_t tag;
    uint32_t length;
    const uint8_t* controlData;
    uint64_t requestId;
    const KorvelInputRecord* input;
    const KorvelUnitId* unit;
    uint32_t usagePage;
    uint32_t reserved;
} KorvelRequest;

typedef struct KorvelNotification {
    uint32_t kind;
    uint32_t reserved;
    const KorvelRequest* request;
} KorvelNotification;

typedef int (*KorvelCallback)(const KorvelNotification* notification);

#define KORVEL_KIND_COUNT_CHANGED 0u
#define KORVEL_KIND_REPORT 1u

/* The twelve exports, in the argument orders the program relies on. Results above 0 mean
 * success unless stated otherwise. */

/* Starts the library; the argument is 0. Chooses the backend: RX07B_DEVICE=sim selects the
 * simulated keyboard, anything else the hidapi backend. */
typedef int (*KorvelInitFn)(int zero);
/* Library end; never called by the program. */
typedef int (*KorvelEndFn)(void);
/* Debug switch; never called by the program. */
typedef int (*KorvelDebugFn)(int level);
/* Number of keyboards answering on the unit's interface (0 when none); KORVEL_REFUSED is also 0,
 * so a refused call reads as "no keyboard". Arguments: unit, 0, 0, check, 0. */
typedef int (*KorvelRequestGetDeviceCountFn)(const KorvelUnitId* unit, void* reserved1,
                                             uint32_t reserved2, uint32_t check,
                                             uint32_t reserved3);
/* Sends one output report of `length` bytes (byte 0 the report id). Arguments: unit, 0, 0,
 * report, 64, check, 0. Above 0 when sent. */
typedef int (*KorvelRequestWriteOneFn)(const KorvelUnitId* unit, void* reserved1,
                                       uint32_t reserved2, const uint8_t* report, uint32_t length,
                                       uint32_t check, uint32_t reserved3);
/* Registers a standing read: the callback runs for each report received on the unit's interface
 * and, on the control channel, for each change of the keyboard count. Stores the new request id.
 * Arguments: unit, callback, tag, check, out request id. */
typedef int (*KorvelRequestAsyncReadFn)(const KorvelUnitId* unit, KorvelCallback callback,
                                        uint32_t tag, uint32_t check, uint64_t* requestId);
/* Sends `data` as an output report on the unit's interface (the indicator report {5, bank}).
 * Arguments: unit, callback, tag, data, length, check, out request id. */
typedef int (*KorvelRequestStatusWriteFn)(const KorvelUnitId* unit, KorvelCallback callback,
                                          uint32_t tag, const uint8_t* data, uint32_t length,
                                          uint32_t check, uint64_t* requestId);
/* Ends the registration with that id; 0 and unknown ids are ignored. */
typedef int (*KorvelDeleteRequestFromUnitIdFn)(uint64_t requestId);
/* Resolved but not called by the program. */
typedef int (*KorvelDeleteRequestFromHandleFn)(void* handle);
typedef int (*KorvelRequestWriteFn)(const KorvelUnitId* unit, KorvelCallback callback, uint32_t tag,
                                    const uint8_t* data, uint32_t length, uint32_t check,
                                    uint64_t* requestId);
typedef int (*KorvelRequestStatusGetFn)(const KorvelUnitId* unit, uint8_t* data, uint32_t length,
                                        uint32_t check);
typedef int (*KorvelRequestStatusSetFeatureFn)(const KorvelUnitId* unit, const uint8_t* data,
                                               uint32_t length, uint32_t check);

#ifdef __cplusplus
}
#endif

#endif /* KORVEL_H */
