// The binding to the device-service library: loaded at run time from beside the executable, its
// twelve exports resolved, the unit identifiers and call check values built, and the library's
// callback routed to the program's handlers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

#include "device/CommandExchange.h"

namespace rx::device {

inline constexpr std::uint32_t kTagControl = 0x4354524C;    // 'CTRL'
inline constexpr std::uint32_t kTagEvent = 0x434F4E53;      // 'CONS'
inline constexpr std::uint32_t kTagIndicator = 0x004C4544;  // 'LED'

// Where the library's callback delivers what it receives. Each runs on a library thread.
struct BindingHandlers {
    std::function<void(std::span<const std::uint8_t>)> controlReport;  // reply on control channel
    std::function<void(std::span<const std::uint8_t>)> eventReport;    // event channel report
    std::function<void(int)> countChanged;  // new keyboard count on the control channel
};

class KorvelBinding : public ControlChannel {
public:
    // The process has one binding: the library's callback carries no context.
    static KorvelBinding& Instance();

    // Loads the library and resolves all twelve exports. 1, or 0 when anything is missing.
    int Load(const std::filesystem::path& library);
    // The library file name beside the executable ("libkorvel.so" / "Korvel.dll").
    static std::filesystem::path LibraryFileName();
    bool IsLoaded() const;

    int Init();  // Init(0); above 0 on success
    void SetHandlers(BindingHandlers handlers);
    // Standing reads; each first deletes the previous registration of its kind. 1 or 0.
    int RegisterEventRead();
    int RegisterControlRead();
    // Sends the indicator report on the indicator channel, deleting the previous indicator request.
    int WriteIndicator(std::span<const std::uint8_t> report);

    // ControlChannel
    int DeviceCount() override;
    int WriteReport(std::span<const std::uint8_t, 64> report) override;

    // Releases the library (tests only; the program never unloads it).
    void Unload();

private:
    KorvelBinding() = default;
    struct Exports;
    Exports* exports_ = nullptr;
    void* handle_ = nullptr;
    BindingHandlers handlers_;
    std::uint64_t eventRequest_ = 0;
    std::uint64_t controlRequest_ = 0;
    std::uint64_t indicatorRequest_ = 0;
};

}  // namespace rx::device
