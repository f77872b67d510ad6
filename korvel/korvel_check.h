/* The call check value shared by the library and its callers.
 *
 * From 0, add the table entry of each byte of the unit identifier (16 bytes), of the callback
 * address taken as 32 bits (0 when none), of the tag (0 when none) and of the data sent, in that
 * order; the 32-bit numbers contribute their four bytes low byte first. The sum wraps at 2^32.
 */
#ifndef KORVEL_CHECK_H
#define KORVEL_CHECK_H

#include <stddef.h>
#include <stdint.h>

#include "korvel/korvel.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A fixed permutation of 0..255: each byte maps to (byte * 167 + 13) mod 256, so that neither
 * zeros nor swapped bytes go unnoticed. */
static inline uint32_t korvel_check_entry(uint8_t b) {
    return (uint32_t)(uint8_t)(b * 167u + 13u);
}

static inline uint32_t korvel_check_u32(uint32_t sum, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        sum += korvel_check_entry((uint8_t)(v >> (8 * i)));
    return sum;
}

static inline uint32_t korvel_check_value(const KorvelUnitId* unit, KorvelCallback callback,
                                          uint32_t tag, const uint8_t* data, size_t length) {
    uint32_t sum = 0;
    if (unit) {
        sum = korvel_check_u32(sum, unit->matchMask);
        sum = korvel_check_u32(sum, (uint32_t)unit->vendorId | ((uint32_t)unit->productId << 16));
        sum = korvel_check_u32(sum, (uint32_t)unit->usagePage | ((uint32_t)unit->usage << 16));
        sum = korvel_check_u32(sum, unit->reserved);
    }
    sum = korvel_check_u32(sum, (uint32_t)(uintptr_t)callback);
    sum = korvel_check_u32(sum, tag);
    for (size_t i = 0; data && i < length; ++i)
        sum += korvel_check_entry(data[i]);
    return sum;
}

#ifdef __cplusplus
}
#endif

#endif /* KORVEL_CHECK_H */
