// Which key store slot a button of the keyboard picture shows: shared by the main window and the
// key assignment dialog.
#pragma once

#include "model/KeyCatalogue.h"

namespace rx::ui {

// The G number 0..8 of a control id, or -1.
int GOfControl(int controlId);
// The slot a G button shows in a bank: 256 + g, or 265 + g in the second bank.
inline int GSlot(int g, int bank) {
    return model::kFirstGSlot + g + (bank ? 9 : 0);
}
// The slot of a key button: its key's catalogue row.
int KeySlot(int position);

}  // namespace rx::ui
