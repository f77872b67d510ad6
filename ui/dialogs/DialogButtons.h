// The image buttons of a skinned dialog: each made, given its control id, placed by its key in
// section "BUTTONINFO" with the dialog's faces, and reporting its clicks by id.
#pragma once

#include <functional>
#include <map>
#include <span>
#include <string_view>

#include "controls/CBaseDialog.h"
#include "controls/CPngButton.h"
#include "skin/qt/StateSurface.h"
#include "ui/host/LanguageService.h"

namespace rx::ui {

inline constexpr std::u16string_view kDialogButtonSection = u"BUTTONINFO";

struct DialogButton {
    int id;
    std::u16string_view skinKey;
    std::u16string_view nameKey;  // the language text screen readers call it by
};

// The buttons by id, children of `dialog`; the surfaces of `faces` must outlive them.
std::map<int, controls::CPngButton*> PlaceDialogButtons(controls::CBaseDialog& dialog,
                                                        std::span<const DialogButton> buttons,
                                                        const skin::SurfaceTuple& faces,
                                                        const std::function<void(int id)>& onClick);
// Gives the placed buttons their accessible names in the current language: their pictures carry
// their captions.
void NameDialogButtons(const std::map<int, controls::CPngButton*>& placed,
                       std::span<const DialogButton> buttons, const LanguageService& language);

}  // namespace rx::ui
