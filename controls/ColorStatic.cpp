#include "controls/ColorStatic.h"

#include <QPalette>

#include "platform/qt/ColorRef.h"

namespace rx::controls {

ColorStatic::ColorStatic(QWidget* parent) : QLabel(parent) {
    // Never fill: the parent's picture shows through around the text.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    SetLabelColor(colour_);
}

void ColorStatic::SetLabelColor(std::uint32_t colour) {
    colour_ = colour;
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, platform::ColorOfColorRef(colour));
    setPalette(colours);
    repaint();
}

}  // namespace rx::controls
