// The services of this process, made from its process-wide objects: the key store, keyboard
// state, settings store and prompt, the path table as it stands, and the device-service library
// beside the executable. Only the composition root reaches them.
#pragma once

#include "ui/host/MainWindowServices.h"

namespace rx::app {

ui::MainWindowServices ProcessServices();

}  // namespace rx::app
