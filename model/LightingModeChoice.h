// What choosing a lighting mode writes into a profile's lighting record: some modes take the
// multicolour flag with them in the same sequence, the others the mode alone, and numbers the
// program does not know write nothing.
#pragma once

#include "model/LightingModel.h"

namespace rx::model {

// True for the mode numbers the program knows: 1 to 18 and the user-colour mode 20.
bool IsKnownLightingMode(int mode);

// Writes `mode` into `profile`'s record as the mode list does: for modes 1, 2, 3, 5, 7, 8, 9, 13,
// 14 and 15 with the multicolour flag of the model's current state (1 or 0) in the same
// sequence, for the other known modes the mode alone. 0 and nothing sent for an unknown mode;
// otherwise the result of the write.
[[nodiscard]] int WriteLightingMode(LightingModel& model, int profile, int mode);

}  // namespace rx::model
