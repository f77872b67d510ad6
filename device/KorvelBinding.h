// The binding to the device-service library: loaded at run time from beside the executable, its
// twelve exports resolved, the unit identifiers and call check values built, and the library's
// callback routed to the program's handlers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>

#include "device/CommandExchange.h"

struct KorvelNotification;

namespace rx::device {

inline constexpr std::uint32_t kTagControl = 0x4354524C;    // 'CTRL'
inline constexpr std::uint32_t kTagEvent = 0x434F4E53;      // 'CONS'
inline constexpr std::uint32_t kTagIndicator = 0x004C4544;  // 'LED'

using ReportHandler = std::function<void(std::span<const std::uint8_t>)>;
using CountHandler = std::function<void(int)>;

// Where the library's callback delivers what it receives. Each runs on a library thread.
struct BindingHandlers {
    ReportHandler controlReport;  // reply on the control channel
    ReportHandler eventReport;    // event channel report
    CountHandler countChanged;    // new keyboard count on the control channel
};

class KorvelBinding : public ControlChannel {
  public:
    // The process has one binding: the library's callback carries no context. It is never
    // destroyed, because library threads may call back until the process ends.
    static KorvelBinding& Instance();

    // Loads the library and resolves all twelve exports. 1, or 0 when anything is missing (the
    // binding is then left unloaded).
    [[nodiscard]] int Load(const std::filesystem::path& library);
    // The library file name beside the executable ("libkorvel.so" / "Korvel.dll").
    static std::filesystem::path LibraryFileName();
    bool IsLoaded() const;

    [[nodiscard]] int Init();  // Init(0); above 0 on success
    void SetHandlers(BindingHandlers handlers);
    // Standing reads; each first deletes the previous registration of its kind. 1 or 0.
    [[nodiscard]] int RegisterEventRead();
    [[nodiscard]] int RegisterControlRead();
    // Sends the indicator report on the indicator channel, deleting the previous indicator
    // request. 1 or 0.
    [[nodiscard]] int WriteIndicator(std::span<const std::uint8_t> report);

    // ControlChannel
    int DeviceCount() override;
    [[nodiscard]] int WriteReport(std::span<const std::uint8_t, kReportSize> report) override;

    // The command exchange over this binding's control channel.
    CommandExchange& Exchange() { return exchange_; }

    // Ends the standing reads and releases the library (tests only; the program never unloads).
    void Unload();

  private:
    KorvelBinding();
    ~KorvelBinding() override;
    struct Exports;
    static int OnNotification(const KorvelNotification* notification);
    [[nodiscard]] int Register(std::uint64_t& request, std::uint32_t tag);
    std::shared_ptr<const BindingHandlers> CurrentHandlers();

    std::unique_ptr<Exports> exports_;
    void* handle_ = nullptr;
    CommandExchange exchange_;
    // The callback takes a copy of the handlers and calls them without holding this lock.
    std::mutex handlersLock_;
    std::shared_ptr<const BindingHandlers> handlers_;
    std::mutex registrationLock_;
    std::uint64_t eventRequest_ = 0;
    std::uint64_t controlRequest_ = 0;
    std::uint64_t indicatorRequest_ = 0;
};

// The start-up binding: loads the library from `programFolder`, Init(0), sends the indicator
// report {5, 2}, registers the event-channel read, routes control replies to the exchange and
// registers the control-channel read. On success returns 1 with the exchange and the control
// channel's keyboard count; 0 when the library is missing, an export is missing or Init is not
// above 0 (the caller then ends the process).
[[nodiscard]] int BindDeviceService(const std::filesystem::path& programFolder,
                                    ReportHandler onEventReport, CountHandler onCountChanged,
                                    CommandExchange*& exchangeOut, int& keyboardCount);

}  // namespace rx::device
