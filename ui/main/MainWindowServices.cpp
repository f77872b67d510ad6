/*
 * Gathers the process-wide stores, settings, prompt and paths into one bundle for the window and
 * its parts.
 */
#include "ui/main/MainWindowServices.h"

namespace rx::ui {

MainWindowServices ProcessServices() {
    return MainWindowServices{
        model::ProcessKeyStore(),
        model::ProcessKeyboardState(),
        platform::Settings(),
        platform::CurrentPrompt(),
        platform::Paths(),
        [](device::ReportHandler onEventReport, device::CountHandler onCountChanged) {
            // Runs when the caller binds, not when the bundle is built; both handlers are moved
            // on.
            return shell::BindDeviceServiceOrEnd(platform::Paths().programFolder,
                                                 std::move(onEventReport),
                                                 std::move(onCountChanged));
        },
        [](std::span<const std::uint8_t> report) {
            // The binding is looked up at each write.
            return device::KorvelBinding::Instance().WriteIndicator(report);
        },
    };
}

}  // namespace rx::ui
