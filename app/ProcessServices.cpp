#include "app/ProcessServices.h"

namespace rx::app {

ui::MainWindowServices ProcessServices() {
    return ui::MainWindowServices{
        model::ProcessKeyStore(),  model::ProcessKeyboardState(),
        platform::Settings(),      platform::CurrentPrompt(),
        platform::Paths(),         shell::BindProgramDeviceServiceOrEnd,
        shell::WriteBankIndicator,
    };
}

}  // namespace rx::app
