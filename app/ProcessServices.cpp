/*
 * Reads the process-wide objects at the moment of the call, so the paths, settings store and
 * prompt meant for the window must be set beforehand.
 */
#include "app/ProcessServices.h"

#include "lang/LanguageTables.h"

namespace rx::app {

ui::MainWindowServices ProcessServices() {
    return ui::MainWindowServices{
        model::ProcessKeyStore(),  model::ProcessKeyboardState(),
        platform::Settings(),      platform::CurrentPrompt(),
        platform::Paths(),         shell::BindProgramDeviceServiceOrEnd,
        shell::WriteBankIndicator, ui::LanguageService(skin::GetLanguageIndex),
        shell::ProcessAboutBox(),
    };
}

}  // namespace rx::app
