/*
 * Builds a dialog's image buttons from a table and returns them keyed by id; the naming pass looks
 * them up by those ids, so it runs after placement and can be repeated.
 */
#include "ui/dialogs/DialogButtons.h"

#include "controls/ControlId.h"
#include "skin/qt/Placement.h"

namespace rx::ui {

std::map<int, controls::CPngButton*> PlaceDialogButtons(
    controls::CBaseDialog& dialog, std::span<const DialogButton> buttons,
    const skin::SurfaceTuple& faces, const std::function<void(int id)>& onClick) {
    std::map<int, controls::CPngButton*> placed;
    for (const DialogButton& entry : buttons) {
        auto* button = new controls::CPngButton(&dialog);
        controls::SetControlId(*button, entry.id);
        // A button the skin leaves out is disabled by the placement itself.
        static_cast<void>(skin::PlaceImageButton(*button, dialog.Layout(), kDialogButtonSection,
                                                 entry.skinKey, faces));
        // The handler and id are copied because a click comes after this call has returned; the
        // dialog as context ends the connection with it.
        QObject::connect(button, &QAbstractButton::clicked, &dialog,
                         [onClick, id = entry.id] { onClick(id); });
        placed[entry.id] = button;
    }
    return placed;
}

void NameDialogButtons(const std::map<int, controls::CPngButton*>& placed,
                       std::span<const DialogButton> buttons, const LanguageService& language) {
    for (const DialogButton& entry : buttons) {
        // `at` throws for an id that was not placed, so the table must hold no others.
        placed.at(entry.id)->setAccessibleName(
            QString::fromStdU16String(language.Text(entry.nameKey)));
    }
}

}  // namespace rx::ui
