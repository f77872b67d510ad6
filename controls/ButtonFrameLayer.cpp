#include "controls/ButtonFrameLayer.h"

#include <QPaintEvent>
#include <QPainter>
#include <array>

#include "platform/qt/ColorRef.h"

namespace rx::controls {
namespace {

constexpr int kEdge = 2;

// The four edge strips of a button's rectangle.
std::array<QRect, 4> EdgesOf(const QRect& r) {
    return {QRect(r.left(), r.top(), r.width(), kEdge),
            QRect(r.left(), r.bottom() + 1 - kEdge, r.width(), kEdge),
            QRect(r.left(), r.top() + kEdge, kEdge, r.height() - 2 * kEdge),
            QRect(r.right() + 1 - kEdge, r.top() + kEdge, kEdge, r.height() - 2 * kEdge)};
}

}  // namespace

ButtonFrameLayer::ButtonFrameLayer(QWidget& parent) : QWidget(&parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Everything inside the mask is painted here: nothing under it needs repainting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    raise();
}

ButtonFrameLayer::~ButtonFrameLayer() {
    for (CPngButton* button : buttons_) {
        button->SetFramePainter({});
    }
}

void ButtonFrameLayer::Cover(std::span<CPngButton* const> buttons) {
    for (CPngButton* button : buttons_) {
        button->SetFramePainter({});
    }
    buttons_.clear();
    QRect area;
    for (CPngButton* button : buttons) {
        if (!button->isHidden() && button->width() > 2 * kEdge && button->height() > 2 * kEdge) {
            buttons_.push_back(button);
            area |= button->geometry();
        }
    }
    setGeometry(area);
    QRegion edges;
    for (CPngButton* button : buttons_) {
        for (const QRect& edge : EdgesOf(button->geometry().translated(-area.topLeft()))) {
            edges += edge;
        }
        button->SetFramePainter([this](CPngButton& changed) { ButtonChanged(changed); });
        button->update();
    }
    // An empty mask would show the whole rectangle.
    setMask(edges.isEmpty() ? QRegion(-1, -1, 1, 1) : edges);
    setVisible(!buttons_.empty());
    update();
}

void ButtonFrameLayer::ButtonChanged(const CPngButton& button) {
    // Asked for only when the rectangle grows: a preview frame changes a hundred keys in a row.
    const QRect grown = changed_ | button.geometry().translated(-pos());
    if (grown != changed_) {
        changed_ = grown;
        update(changed_);
    }
}

void ButtonFrameLayer::paintEvent(QPaintEvent* event) {
    changed_ = QRect();
    QPainter painter(this);
    const QRect dirty = event->rect();
    // Each button is drawn whole in one call, which the mask cuts to its edges: the cut costs a
    // walk along every pixel row the call touches, so one call per button walks each row once
    // where a call per edge strip walks the rows of the side edges twice.
    for (const CPngButton* button : buttons_) {
        const QRect area = button->geometry().translated(-pos());
        if (!dirty.intersects(area)) {
            continue;
        }
        if (button->HasFrame()) {
            painter.fillRect(area, platform::ColorOfColorRef(button->FrameColour()));
            continue;
        }
        if (const skin::StateSurface* face = button->ShownFace()) {
            // The face is cut one pixel up and left of the source position, as the button cuts it.
            face->Draw(painter, area.topLeft(),
                       QRect(button->Source() - QPoint(1, 1), area.size()));
        }
    }
}

}  // namespace rx::controls
