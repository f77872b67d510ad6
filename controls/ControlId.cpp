/*
 * Stores a control's number as a dynamic Qt property and searches a window's whole widget tree for
 * it.
 */
#include "controls/ControlId.h"

#include <QVariant>

namespace rx::controls {
namespace {
constexpr const char* kControlIdProperty = "rxControlId";
}

void SetControlId(QWidget& control, int id) {
    control.setProperty(kControlIdProperty, id);
}

int ControlIdOf(const QWidget& control) {
    return control.property(kControlIdProperty).toInt();
}

QWidget* FindControl(const QWidget& window, int id) {
    const auto children = window.findChildren<QWidget*>();
    for (QWidget* child : children) {
        // Searching for 0 matches the first descendant without an ID, since both read as 0.
        if (ControlIdOf(*child) == id) {
            return child;
        }
    }
    return nullptr;
}

}  // namespace rx::controls
