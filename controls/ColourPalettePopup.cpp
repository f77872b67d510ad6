/*
 * Builds a column of optional buttons around a swatch grid and reports the user's choice by
 * signal. Each entry closes the pop-up, which also deletes it, so an instance serves for one
 * choice and its creator should hold it by a guarded pointer. Empty labels leave their entries
 * out.
 */
#include "controls/ColourPalettePopup.h"

#include <QGridLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/qt/ColorRef.h"

namespace rx::controls {
namespace {
constexpr int kSwatchSize = 18;
}

ColourPalettePopup::ColourPalettePopup(const std::vector<std::uint32_t>& colours, int columns,
                                       const QString& automaticLabel, std::uint32_t automaticColour,
                                       const QString& otherLabel, QWidget* parent)
    : QFrame(parent, Qt::Popup) {
    setFrameShape(QFrame::StyledPanel);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    if (!automaticLabel.isEmpty()) {
        auto* automatic = new QPushButton(automaticLabel, this);
        automatic->setObjectName(QStringLiteral("automatic"));
        // The colour is captured by value, since the constructor's parameters are gone by the time
        // of the click.
        connect(automatic, &QPushButton::clicked, this, [this, automaticColour] {
            emit colourChosen(automaticColour);
            close();
        });
        column->addWidget(automatic);
    }
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    // Zero or negative columns would break the divisions below. With 10 columns, index 23 lands in
    // row 2, column 3.
    const int perRow = columns > 0 ? columns : 1;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        auto* swatch = new QToolButton(this);
        swatch->setObjectName(QStringLiteral("swatch"));
        swatch->setFixedSize(kSwatchSize, kSwatchSize);
        swatch->setAutoRaise(true);
        const std::uint32_t colour = colours[i];
        // name() gives the #RRGGBB form style sheets read: 0x003399 becomes #993300.
        swatch->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid "
                                             "#808080; } QToolButton:hover { border: 1px solid "
                                             "#000000; }")
                                  .arg(platform::ColorOfColorRef(colour).name()));
        connect(swatch, &QToolButton::clicked, this, [this, colour] {
            emit colourChosen(colour);
            close();
        });
        grid->addWidget(swatch, static_cast<int>(i) / perRow, static_cast<int>(i) % perRow);
    }
    column->addLayout(grid);
    if (!otherLabel.isEmpty()) {
        auto* other = new QPushButton(otherLabel, this);
        other->setObjectName(QStringLiteral("other"));
        connect(other, &QPushButton::clicked, this, [this] {
            // Closed before the signal, because the receiver may run a dialog that should not
            // compete with an open pop-up. Deletion on close is deferred, so the object still
            // exists for the emit.
            close();
            emit otherChosen();
        });
        column->addWidget(other);
    }
}

}  // namespace rx::controls
