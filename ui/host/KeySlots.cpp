/*
 * Turns buttons into numbers: a control id into its position among the G control ids, a key
 * position into its catalogue row.
 */
#include "ui/host/KeySlots.h"

#include <algorithm>

namespace rx::ui {

int GOfControl(int controlId) {
    const auto& ids = model::GButtonControlIds();
    auto found = std::find(ids.begin(), ids.end(), controlId);
    return found == ids.end() ? -1 : static_cast<int>(found - ids.begin());
}

int KeySlot(int position) {
    return model::RowOfKeyId(model::KeyButtons()[position].keyId);
}

}  // namespace rx::ui
