// A key store as readable text or JSON: the assigned entries by profile and key name, the macros
// with their actions, and the attached texts.
#pragma once

#include <string>

#include "model/KeyStore.h"

namespace rx::tool {

std::string DumpText(const model::KeyStore& store, int languageIndex);
std::string DumpJson(const model::KeyStore& store, int languageIndex);

}  // namespace rx::tool
