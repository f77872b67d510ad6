/*
 * Turns keyboard count changes and event reports into model updates and main-window calls. A count
 * change gets its own thread; these run one at a time, compare their count with the last settled
 * one and wait until the window is ready. Event codes are handled on the caller's thread, except
 * the special state, which may have to wait and so gets a worker. One mutex and condition variable
 * serve the window flag, the special-state gate and the stop.
 */
#include "device/DevicePresence.h"

#include <algorithm>

namespace rx::device {

namespace {

constexpr std::uint8_t kIndicatorReportId = 5;
constexpr std::uint8_t kIndicatorFirstBank = 2;  // second byte: 2 + G-bank flag

}  // namespace

DevicePresence::DevicePresence(CommandExchange& exchange, IndicatorWriter writeIndicator,
                               PresenceModel& model, MainWindowPort& window)
    : exchange_(exchange),
      writeIndicator_(std::move(writeIndicator)),
      model_(model),
      window_(window) {
    // Bit 0 of the second byte is the G bank, so 2 means the first bank and 3 the second.
    indicator_[0] = kIndicatorReportId;
    indicator_[1] = kIndicatorFirstBank;
}

DevicePresence::~DevicePresence() {
    // Stop has to come before the joins: a thread still waiting for the window would otherwise
    // block them for good.
    Stop();
    WaitForThreads();
}

void DevicePresence::Stop() {
    SetAndWake(stopping_);
}

void DevicePresence::SetAndWake(bool& flag) {
    {
        // The flag changes under the lock so that a thread which has just found its condition
        // false can't miss the wake-up. The waiters have different conditions, hence notify_all.
        std::lock_guard lock(stateLock_);
        flag = true;
    }
    stateChanged_.notify_all();
}

bool DevicePresence::Stopping() {
    std::lock_guard lock(stateLock_);
    return stopping_;
}

void DevicePresence::SetWindowInitialised() {
    SetAndWake(windowInitialised_);
}

bool DevicePresence::AwaitWindow() {
    std::unique_lock lock(stateLock_);
    stateChanged_.wait(lock, [this] { return windowInitialised_ || stopping_; });
    return !stopping_;
}

void DevicePresence::StartThread(std::function<void()> work) {
    if (Stopping()) {
        return;
    }
    std::lock_guard lock(threadsLock_);
    // A worker sets done as its last step, so these joins return almost at once. The flag is
    // shared because the vector may move its Worker while the thread runs.
    std::erase_if(threads_, [](Worker& worker) {
        if (!*worker.done) {
            return false;
        }
        worker.thread.join();
        return true;
    });
    auto done = std::make_shared<std::atomic<bool>>(false);
    threads_.push_back({std::thread([work = std::move(work), done] {
                            work();
                            *done = true;
                        }),
                        done});
}

void DevicePresence::WaitForThreads() {
    for (;;) {
        std::vector<Worker> running;
        {
            // Swapping the list out leaves threadsLock_ free during the joins; the loop then picks
            // up threads added meanwhile. A worker thread must not call this, as it would join
            // itself.
            std::lock_guard lock(threadsLock_);
            running.swap(threads_);
        }
        if (running.empty()) {
            return;
        }
        for (Worker& worker : running) {
            worker.thread.join();
        }
    }
}

void DevicePresence::Start(int count) {
    if (count == 0) {
        SetStartHidden();
    }
    OnCountChanged(count);
}

void DevicePresence::OnCountChanged(int count) {
    StartThread([this, count] { RunArrival(count); });
}

void DevicePresence::RunArrival(int count) {
    std::lock_guard serial(arrivalLock_);
    // lastCount_ starts at 0, so a start without keyboard ends here. The comparison is made under
    // arrivalLock_: once the thread for count 1 has settled, a waiting one for count 0 sees 1 and
    // treats the change as a removal.
    if (count == lastCount_ || Stopping()) {
        return;
    }
    if (count > 0) {
        std::array<std::uint8_t, kKeyMatrixSize> matrix{};
        if (ReadDefaultKeyMatrix(exchange_, matrix) == kResultOk) {
            model_.SetDefaultMatrix(matrix);
        } else {
            // The window shows the text on its own thread; this thread does not wait for it.
            window_.DefaultMatrixUnreadable();
        }
        std::array<std::uint8_t, kSettingsBlockSize> settings{};
        if (ReadSettingsBlock(exchange_, settings) == kResultOk) {
            model_.SetSettingsBlock(settings);
        }
        window_.SendMessage(kProfileMessage, kProfileTag, 0);
    } else if (lastCount_ > 0) {
        model_.UnsetCurrentProfile();
        window_.SendMessage(kKeyboardGoneMessage, 0, 0);
        window_.Hide();
    }
    if (!AwaitWindow()) {
        return;
    }
    const int icon = count > 0 ? kIconKeyboard : kIconNoKeyboard;
    window_.SetTrayIcon(icon);
    rememberedIcon_ = icon;
    lastCount_ = count;
    if (!startHidden_) {
        if (count > 0) {
            window_.PostMessage(kOpenMessage, kOpenTag, 0);
        }
        // Set with or without a keyboard, so the window opens by itself at most once per run.
        startHidden_ = true;
    }
}

void DevicePresence::OnEventReport(std::span<const std::uint8_t> report) {
    if (report.size() < 2) {
        return;
    }
    // Bytes 0x11 0x18 read as 0x1811, the special state going on.
    const std::uint16_t code = GetLe16(report, 0);
    switch (code) {
        case kEventGBankSwitch:
            SwitchGBank();
            break;
        case kEventLightingChanged:
            window_.StartTimer(kLightingChangedTimer, 0);
            break;
        case kEventProfileChanged:
            window_.StartTimer(kProfileChangedTimer, 0);
            break;
        case kEventSpecialStateOn:
            StartThread([this] { RunSpecialState(true); });
            break;
        case kEventSpecialStateOff:
            StartThread([this] { RunSpecialState(false); });
            break;
        default:
            break;
    }
}

std::array<std::uint8_t, 2> DevicePresence::IndicatorReport() const {
    return {indicator_[0].load(), indicator_[1].load()};
}

void DevicePresence::SwitchGBank() {
    // Flips bit 0 only: 2 becomes 3, then 2 again. The snapshot taken next serves both the
    // keyboard and the window, so they show the same bank.
    indicator_[1] ^= 1;
    const std::array<std::uint8_t, 2> report = IndicatorReport();
    if (writeIndicator_) {
        writeIndicator_(report);
    }
    // Posted: this runs on the library's thread, which must not wait for the window.
    window_.PostMessage(kGBankMessage, kGBankTag, 0);
    window_.ShowGBank(report[1] & 1);
}

void DevicePresence::RunSpecialState(bool on) {
    {
        std::unique_lock lock(stateLock_);
        // Lets one thread at a time change the icon. The gate is a flag, so stateLock_ isn't held
        // during the window call.
        stateChanged_.wait(lock, [this] { return !specialStateBusy_ || stopping_; });
        if (stopping_) {
            return;
        }
        specialStateBusy_ = true;
    }
    window_.SetTrayIcon(on ? kIconSpecialState : rememberedIcon_.load());
    {
        std::lock_guard lock(stateLock_);
        specialStateBusy_ = false;
    }
    stateChanged_.notify_all();
}

void DevicePresence::RefreshProfileButtons() {
    const int profile = model_.CurrentProfile(exchange_);
    if (profile >= 0 && profile < kProfileCount) {
        window_.ShowProfileButtons(profile);
    }
}

}  // namespace rx::device
