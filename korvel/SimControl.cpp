// The simulated keyboard's control API (korvel_sim.h).

#include "korvel/SimKeyboard.h"
#include "korvel/korvel_sim.h"

using korvel::SimKeyboard;

extern "C" {

// The functions below act on the same process-wide keyboard that SimBackend and its control server
// use, so a change made here also affects what those two report.
KORVEL_EXPORT int korvel_sim_reset(void) {
    return SimKeyboard::Instance().Reset();
}

// The control socket's unplug and plug requests end in this same call, with 0 and 1.
KORVEL_EXPORT int korvel_sim_set_plugged(int count) {
    return SimKeyboard::Instance().SetPlugged(count);
}

// The same number SimBackend::DeviceCount gives for every channel.
KORVEL_EXPORT int korvel_sim_device_count(void) {
    return SimKeyboard::Instance().Count();
}

KORVEL_EXPORT int korvel_sim_emit_event(uint16_t code) {
    return SimKeyboard::Instance().EmitEvent(code);
}

// Takes microseconds, while the control socket and the environment variable take milliseconds:
// their 5 is 5000 here. The result is a constant 1, as SetLatency's outcome is not looked at.
KORVEL_EXPORT int korvel_sim_set_latency_us(uint32_t microseconds) {
    SimKeyboard::Instance().SetLatency(microseconds);
    return 1;
}

KORVEL_EXPORT int korvel_sim_fault_silent(uint32_t count) {
    return SimKeyboard::Instance().SetSilent(count);
}

KORVEL_EXPORT int korvel_sim_fault_wrong_echo(uint32_t count) {
    return SimKeyboard::Instance().SetWrongEcho(count);
}

// The caller picks the status here; the control socket's refuse request always uses
// kStatusRefusedMalformed.
KORVEL_EXPORT int korvel_sim_fault_status(uint8_t status, uint32_t count) {
    return SimKeyboard::Instance().SetStatusFault(status, count);
}

KORVEL_EXPORT int korvel_sim_fault_refuse_send(uint32_t count) {
    return SimKeyboard::Instance().SetRefuseSend(count);
}

KORVEL_EXPORT int korvel_sim_area_size(int area) {
    return SimKeyboard::Instance().AreaSize(area);
}

KORVEL_EXPORT int korvel_sim_read_area(int area, uint32_t offset, uint8_t* out, uint32_t length) {
    return SimKeyboard::Instance().ReadArea(area, offset, out, length);
}

KORVEL_EXPORT int korvel_sim_write_area(int area, uint32_t offset, const uint8_t* data,
                                        uint32_t length) {
    return SimKeyboard::Instance().WriteArea(area, offset, data, length);
}

KORVEL_EXPORT int korvel_sim_command_count(void) {
    return SimKeyboard::Instance().CommandCount();
}

// The array size in the parameter is not enforced by the language, so the caller must provide
// KORVEL_SIM_REPORT_SIZE bytes.
KORVEL_EXPORT int korvel_sim_command_report(uint32_t index, uint8_t out[KORVEL_SIM_REPORT_SIZE]) {
    return SimKeyboard::Instance().CommandReport(index, out);
}

KORVEL_EXPORT int korvel_sim_clear_command_log(void) {
    SimKeyboard::Instance().ClearCommandLog();
    return 1;
}

KORVEL_EXPORT int korvel_sim_indicator_count(void) {
    return SimKeyboard::Instance().IndicatorCount();
}

// No fixed size is declared for these reports, so the buffer's capacity is passed along.
KORVEL_EXPORT int korvel_sim_indicator_report(uint32_t index, uint8_t* out, uint32_t capacity) {
    return SimKeyboard::Instance().IndicatorReport(index, out, capacity);
}

// Like clearing the command log, this returns 1 whether or not anything was logged.
KORVEL_EXPORT int korvel_sim_clear_indicator_log(void) {
    SimKeyboard::Instance().ClearIndicatorLog();
    return 1;
}

KORVEL_EXPORT int korvel_sim_begin_count(void) {
    return SimKeyboard::Instance().BeginCount();
}

KORVEL_EXPORT int korvel_sim_end_count(void) {
    return SimKeyboard::Instance().EndCount();
}

}  // extern "C"
