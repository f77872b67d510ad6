// The per-user data folder and its first-run seeding.
#pragma once

#include "platform/AppPaths.h"

namespace rx::shell {

// When the per-user folder does not exist, creates it and gives it the colour files 0, 1 and 2,
// each a copy of the program folder's colour file 3. An existing folder is left as it is, even
// with files missing. 1 when the folder exists afterwards with everything it was to receive, 0
// when creating it or a copy failed (not reported; the lighting model copes with missing files).
int SeedPerUserFolder(const platform::AppPaths& paths);

}  // namespace rx::shell
