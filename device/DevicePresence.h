// Keyboard arrival and removal and the events the keyboard reports on its event channel. Each
// change of the keyboard count runs a device-arrival thread that reads what the key store needs
// from the keyboard and tells the main window; event codes turn into timer requests, the G-bank
// switch with its indicator report, and the special-state tray icon.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "device/CommandExchange.h"
#include "device/Commands.h"
#include "device/MainWindowPort.h"

namespace rx::device {

// Event codes: the first two bytes of an event report, little-endian.
inline constexpr std::uint16_t kEventGBankSwitch = 0x02FF;
inline constexpr std::uint16_t kEventLightingChanged = 0x0401;
inline constexpr std::uint16_t kEventProfileChanged = 0x0403;
inline constexpr std::uint16_t kEventSpecialStateOff = 0x1810;
inline constexpr std::uint16_t kEventSpecialStateOn = 0x1811;

// What arrival and removal update in the keyboard configuration model.
class PresenceModel {
  public:
    virtual ~PresenceModel() = default;
    virtual void SetDefaultMatrix(std::span<const std::uint8_t, kKeyMatrixSize> matrix) = 0;
    // The settings block read on arrival; it carries the keyboard's macro space.
    virtual void SetSettingsBlock(std::span<const std::uint8_t, kSettingsBlockSize> block) = 0;
    virtual void UnsetCurrentProfile() = 0;
    // The current profile, read from the keyboard when unknown; -1 when it cannot be had.
    [[nodiscard]] virtual int CurrentProfile(CommandExchange& exchange) = 0;
};

class DevicePresence {
  public:
    // Sends the indicator report on the indicator channel; the result is not used.
    using IndicatorWriter = std::function<int(std::span<const std::uint8_t>)>;

    DevicePresence(CommandExchange& exchange, IndicatorWriter writeIndicator, PresenceModel& model,
                   MainWindowPort& window);
    // Stops, then joins the threads.
    ~DevicePresence();
    DevicePresence(const DevicePresence&) = delete;
    DevicePresence& operator=(const DevicePresence&) = delete;

    // Start-up: the first device-arrival thread with the count the library gave; no keyboard
    // keeps the window closed for the whole run.
    void Start(int count);
    // The library's count change on the control channel: a new device-arrival thread.
    void OnCountChanged(int count);
    // A report of the event channel.
    void OnEventReport(std::span<const std::uint8_t> report);

    // Set by "/Start", by a start without keyboard and after the first automatic opening.
    void SetStartHidden() { startHidden_ = true; }
    bool StartHidden() const { return startHidden_; }
    // Set by the main window once its tray icon exists; arrival threads wait for it.
    void SetWindowInitialised();
    // Wakes every waiting thread and lets running ones end early without telling the window
    // anything more; nothing starts afterwards.
    void Stop();

    // 0 first G bank, 1 second; selects the slots of the G keys.
    int GBank() const { return indicator_[1].load() & 1; }
    std::array<std::uint8_t, 2> IndicatorReport() const;
    int RememberedIcon() const { return rememberedIcon_; }

    // Shows the keyboard's current profile on the profile buttons; nothing when it is unknown.
    void RefreshProfileButtons();

    // Waits until every thread started so far has ended.
    void WaitForThreads();

  private:
    void RunArrival(int count);
    void SwitchGBank();
    void RunSpecialState(bool on);
    void StartThread(std::function<void()> work);
    // Waits until the window is initialised; false when stopped first.
    [[nodiscard]] bool AwaitWindow();
    bool Stopping();
    // Sets a flag of the state the threads wait on and wakes them.
    void SetAndWake(bool& flag);

    CommandExchange& exchange_;
    IndicatorWriter writeIndicator_;
    PresenceModel& model_;
    MainWindowPort& window_;

    std::atomic<int> lastCount_{0};
    std::atomic<bool> startHidden_{false};
    std::array<std::atomic<std::uint8_t>, 2> indicator_{};
    std::atomic<int> rememberedIcon_{kIconNoKeyboard};
    // What the threads wait for: the window, the special-state gate, or the stop.
    std::mutex stateLock_;
    std::condition_variable stateChanged_;
    bool windowInitialised_ = false;
    bool specialStateBusy_ = false;
    bool stopping_ = false;
    // Arrival threads for consecutive count changes run one after another, so that each sees the
    // count the previous one settled.
    std::mutex arrivalLock_;
    // Threads started and not yet joined; finished ones are joined when the next one starts.
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex threadsLock_;
    std::vector<Worker> threads_;
};

}  // namespace rx::device
