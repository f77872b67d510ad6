/* Control API of the simulated keyboard inside the device-service library.
 *
 * The simulated keyboard serves the library's calls when Init ran with RX07B_DEVICE=sim. It exists
 * once per process from the first call into the library, so a test may set it up before Init and
 * inspect it at any time. Tests link against the `korvel` target, whose file is the one in the
 * program folder; a later dlopen of that file by the program returns the same loaded copy, so
 * these functions act on the keyboard the program talks to.
 *
 * Every function returns 1 (or the count or size it names) on success and 0 or a negative value on
 * failure; a failed call changes nothing. All functions are safe to call from any thread, but not
 * from inside a library callback (they may wait for the delivery thread).
 *
 * Memory areas (byte sizes; multi-byte fields little-endian):
 *   KORVEL_SIM_AREA_SETTINGS        44    settings block (commands 3 and 4); byte 10 the current
 *                                         profile, byte 11 the macro space in units of 128 bytes,
 *                                         bytes 12..43 the lighting modes offered
 *   KORVEL_SIM_AREA_LIGHTING        126   three 42-byte lighting records, profile p at p * 42
 *                                         (commands 5 and 6)
 *   KORVEL_SIM_AREA_KEY_MATRICES    1134  three 378-byte key matrices, profile p at p * 378
 *                                         (commands 7 and 8)
 *   KORVEL_SIM_AREA_DEFAULT_MATRIX  378   the default key matrix (command 15)
 *   KORVEL_SIM_AREA_MACRO           32640 the macro area (commands 9 and 10); only the first
 *                                         settings byte 11 * 128 bytes are reachable by commands
 *   KORVEL_SIM_AREA_KEY_COLOURS     1536  per-key colours, profile p at p * 512, key position k at
 *                                         k * 3 within it (command 17)
 *
 * Command handling, as the keyboard does it:
 *   - A report whose id is not 4, or whose checksum is wrong, is answered with status 0xFF and not
 *     carried out (the update trigger is the one report exempt from the checksum).
 *   - Offset plus length past the area, a length above 56, or a key matrix offset at or past
 *     3 * 378 is refused with status 0xFE.
 *   - Writes (4, 6, 8, 10, 17) received after begin (1) are held and applied in order at end (2);
 *     a write outside begin/end is applied at once. A second begin discards held writes.
 *   - Lighting (command 5) is read in 56-byte windows at 0, 42 and 84, so a read window may run
 *     past the 126 bytes: it is answered when it starts inside the area, the missing bytes 0.
 *   - Unknown command numbers are answered with status 0xFF. Replies otherwise carry status 0.
 *   - The update trigger {4, 0, 0, 0xEE, 0xEE, 0...} gets no reply; the keyboard leaves (count 0)
 *     until korvel_sim_set_plugged(1) or korvel_sim_reset(). Unplugging drops held writes.
 *
 * The factory memory, the default matrix's position order and the state file's layout are
 * described in korvel/SIM_STATE.md.
 */
#ifndef KORVEL_SIM_H
#define KORVEL_SIM_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define KORVEL_EXPORT __attribute__((visibility("default")))
#else
#define KORVEL_EXPORT
#endif

#define KORVEL_SIM_AREA_SETTINGS 0
#define KORVEL_SIM_AREA_LIGHTING 1
#define KORVEL_SIM_AREA_KEY_MATRICES 2
#define KORVEL_SIM_AREA_DEFAULT_MATRIX 3
#define KORVEL_SIM_AREA_MACRO 4
#define KORVEL_SIM_AREA_KEY_COLOURS 5
#define KORVEL_SIM_AREA_COUNT 6

#define KORVEL_SIM_REPORT_SIZE 64
#define KORVEL_SIM_KEY_MATRIX_SIZE 378

/* Factory state: factory memory, one keyboard plugged, no latency, no faults, empty logs, zero
 * begin/end counters, no write sequence open. Registrations stay; when the count changes they
 * are notified. With RX07B_SIM_STATE set the factory memory is written to that file. */
KORVEL_EXPORT int korvel_sim_reset(void);

/* Plugs (count 1) or unplugs (count 0) the keyboard. A change of the count is reported to every
 * control-channel registration as a kind-0 notification. While unplugged, RequestGetDeviceCount
 * returns 0 and sends are refused. */
KORVEL_EXPORT int korvel_sim_set_plugged(int count);

/* The current keyboard count (0 or 1). */
KORVEL_EXPORT int korvel_sim_device_count(void);

/* Sends an event report whose first two bytes are `code` little-endian (e.g. 0x02FF) to every
 * event-channel registration. 0 when the keyboard is unplugged. */
KORVEL_EXPORT int korvel_sim_emit_event(uint16_t code);

/* Delays every reply (and event) by `microseconds` before it reaches the callback. Deliveries
 * stay in order. */
KORVEL_EXPORT int korvel_sim_set_latency_us(uint32_t microseconds);

/* Faults, each for the next `count` command reports received (0 ends the fault):
 *   silent      the report is dropped: not carried out, no reply;
 *   wrong echo  the report is carried out, but the reply repeats another command number;
 *   status      the report is not carried out and the reply's status is `status` (0xFE or 0xFF);
 *   refuse send RequestWriteOne returns 0 and the report never reaches the keyboard. */
KORVEL_EXPORT int korvel_sim_fault_silent(uint32_t count);
KORVEL_EXPORT int korvel_sim_fault_wrong_echo(uint32_t count);
KORVEL_EXPORT int korvel_sim_fault_status(uint8_t status, uint32_t count);
KORVEL_EXPORT int korvel_sim_fault_refuse_send(uint32_t count);

/* The byte size of an area (table above), 0 for an unknown area. */
KORVEL_EXPORT int korvel_sim_area_size(int area);

/* Copies `length` bytes at `offset` of an area out, or in. Refused (0) when the range leaves the
 * area. Writing applies at once (no begin/end) and is saved to the state file when one is set;
 * writing settings byte 11 changes the reachable macro space. */
KORVEL_EXPORT int korvel_sim_read_area(int area, uint32_t offset, uint8_t* out, uint32_t length);
KORVEL_EXPORT int korvel_sim_write_area(int area, uint32_t offset, const uint8_t* data,
                                        uint32_t length);

/* Log of the reports RequestWriteOne handed to the keyboard, in arrival order (refused sends are
 * not logged; silent, faulty and update-trigger reports are). Each entry is 64 bytes, zero-padded.
 * The log (like the indicator log) keeps the first 100000 reports after a clear.
 * korvel_sim_command_report copies entry `index` into `out` and returns 1, 0 when out of range. */
KORVEL_EXPORT int korvel_sim_command_count(void);
KORVEL_EXPORT int korvel_sim_command_report(uint32_t index, uint8_t out[KORVEL_SIM_REPORT_SIZE]);
KORVEL_EXPORT int korvel_sim_clear_command_log(void);

/* Log of the indicator-channel reports (RequestStatusWrite), e.g. {5, 2}. The report copy returns
 * the report's length (cut to `capacity` when copying), 0 when out of range. */
KORVEL_EXPORT int korvel_sim_indicator_count(void);
KORVEL_EXPORT int korvel_sim_indicator_report(uint32_t index, uint8_t* out, uint32_t capacity);
KORVEL_EXPORT int korvel_sim_clear_indicator_log(void);

/* How many begin (1) and end (2) commands were carried out since the last reset. */
KORVEL_EXPORT int korvel_sim_begin_count(void);
KORVEL_EXPORT int korvel_sim_end_count(void);

#ifdef __cplusplus
}
#endif

#endif /* KORVEL_SIM_H */
