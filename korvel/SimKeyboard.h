// The simulated keyboard: its memory, the command protocol it answers, its plug state, and the
// faults, latency and logs its control API sets and reads (korvel_sim.h). One per process.
//
// Whatever the keyboard sends (replies, event reports, keyboard-count changes) goes to the sink a
// running backend attaches; with no sink attached it is dropped. The sink is called with the
// keyboard's lock held and must only queue.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "korvel/Channel.h"
#include "korvel/CommandReport.h"
#include "korvel/SimMemory.h"

namespace korvel {

struct SimOutput {
    Channel channel;
    bool countChange;  // kind 0 with `count`, else a report of `bytes`
    int count;
    std::vector<std::uint8_t> bytes;
};

// What the keyboard holds besides its memory, as its control socket reports it.
struct SimState {
    int count = 0;
    std::uint32_t latencyUs = 0;
    std::uint32_t silent = 0;
    std::uint32_t wrongEcho = 0;
    std::uint32_t statusFaults = 0;
    std::uint8_t faultStatus = 0;
    std::uint32_t refuseSends = 0;
    int gBank = 0;  // 0 first bank, 1 second
    // Reports carried out (answered with status 0) since the last reset, by command number.
    std::array<int, 256> carriedOut{};
};

class SimKeyboard {
  public:
    using Sink = std::function<void(SimOutput output, std::chrono::microseconds delay)>;

    static SimKeyboard& Instance();

    // A backend starts using the keyboard: outputs go to `sink`; with a state file named, the
    // memory is loaded from it when it holds a valid image, and saved to it after every change.
    void Attach(Sink sink, const std::filesystem::path& stateFile);
    void Detach();

    [[nodiscard]] int Reset();
    [[nodiscard]] int SetPlugged(int count);
    int Count();
    [[nodiscard]] int EmitEvent(std::uint16_t code);
    void SetLatency(std::uint32_t microseconds);
    [[nodiscard]] int SetSilent(std::uint32_t count);
    [[nodiscard]] int SetWrongEcho(std::uint32_t count);
    [[nodiscard]] int SetStatusFault(std::uint8_t status, std::uint32_t count);
    [[nodiscard]] int SetRefuseSend(std::uint32_t count);
    SimState State();

    // What the keyboard's own keys do: the profile key makes `profile` (0 to 2) the current one,
    // the G-bank key switches to `bank` (0 or 1); each sends its event (none for the bank already
    // selected). 0 while unplugged and for a value out of range.
    [[nodiscard]] int SelectProfile(int profile);
    [[nodiscard]] int SelectGBank(int bank);

    int AreaSize(int area);
    [[nodiscard]] int ReadArea(int area, std::uint32_t offset, std::uint8_t* out,
                               std::uint32_t length);
    [[nodiscard]] int WriteArea(int area, std::uint32_t offset, const std::uint8_t* data,
                                std::uint32_t length);

    // Reports sent to the keyboard; 1 when taken, 0 when refused (unplugged or refuse fault).
    [[nodiscard]] int ReceiveCommandReport(const std::uint8_t* data, std::size_t length);
    [[nodiscard]] int ReceiveIndicatorReport(const std::uint8_t* data, std::size_t length);

    int CommandCount();
    [[nodiscard]] int CommandReport(std::uint32_t index, std::uint8_t* out);
    void ClearCommandLog();
    int IndicatorCount();
    [[nodiscard]] int IndicatorReport(std::uint32_t index, std::uint8_t* out,
                                      std::uint32_t capacity);
    void ClearIndicatorLog();
    int BeginCount();
    int EndCount();

  private:
    struct HeldWrite {
        std::uint8_t command;
        std::uint16_t offset;
        std::vector<std::uint8_t> data;
    };

    SimKeyboard();
    // The status of carrying out `request`, with read data placed in `reply`.
    std::uint8_t Execute(const Report& request, Report& reply);
    // The area a data command addresses and the part of it commands may reach.
    std::span<std::uint8_t> Reachable(std::uint8_t command);
    void Apply(const HeldWrite& write);
    void Save();
    void ChangeCount(int count);
    void Emit(SimOutput output, std::chrono::microseconds delay);
    void EmitEventLocked(std::uint16_t code);

    std::mutex lock_;
    Sink sink_;
    std::filesystem::path stateFile_;
    SimMemory memory_;
    int count_ = 1;
    std::chrono::microseconds latency_{0};
    std::uint32_t silent_ = 0;
    std::uint32_t wrongEcho_ = 0;
    std::uint32_t statusFaults_ = 0;
    std::uint8_t faultStatus_ = 0;
    std::uint32_t refuseSends_ = 0;
    std::optional<std::vector<HeldWrite>> sequence_;  // open between begin and end
    std::vector<Report> commandLog_;
    std::vector<std::vector<std::uint8_t>> indicatorLog_;
    int gBank_ = 0;
    std::array<int, 256> carriedOut_{};
};

}  // namespace korvel
