#include "controls/ButtonFrameLayer.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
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

// Pixels held as one premultiplied 0xAARRGGBB word each, read and written as they stand.
bool HoldsPremultipliedWords(const QImage& image) {
    return image.devicePixelRatio() == 1.0 &&
           (image.format() == QImage::Format_RGB32 ||
            image.format() == QImage::Format_ARGB32_Premultiplied);
}

quint32* PixelAt(QImage& image, uchar* bits, QPoint at) {
    return reinterpret_cast<quint32*>(bits + at.y() * image.bytesPerLine()) + at.x();
}

void Fill(QImage& target, uchar* bits, const QRect& rect, quint32 pixel) {
    const QRect inside = rect & target.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        std::fill_n(PixelAt(target, bits, QPoint(inside.left(), y)), inside.width(), pixel);
    }
}

// Source-over of one premultiplied pixel that is not opaque onto another.
quint32 Over(quint32 source, quint32 target) {
    const quint32 alpha = source >> 24;
    quint32 result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const quint32 under = (target >> shift) & 0xFF;
        const quint32 blended = ((source >> shift) & 0xFF) + (under * (255 - alpha) + 127) / 255;
        result |= std::min<quint32>(blended, 255) << shift;
    }
    return result;
}

// Lays the part of `source` starting at `from` over `rect` of the target; what lies outside
// either picture is left alone, as a painter leaves it.
void CopyOver(QImage& target, uchar* bits, const QRect& rect, const QImage& source, QPoint from) {
    const QPoint shift = from - rect.topLeft();
    const QRect inside = rect & target.rect() & source.rect().translated(-shift);
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* in = reinterpret_cast<const quint32*>(source.constScanLine(y + shift.y())) +
                         inside.left() + shift.x();
        quint32* out = PixelAt(target, bits, QPoint(inside.left(), y));
        for (int x = 0; x < inside.width(); ++x) {
            // An opaque pixel is stored without reading what it covers.
            out[x] = in[x] >= 0xFF000000U ? in[x] : Over(in[x], out[x]);
        }
    }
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
    areas_.clear();
    QRegion edges;
    for (CPngButton* button : buttons_) {
        areas_.push_back(button->geometry().translated(-area.topLeft()));
        for (const QRect& edge : EdgesOf(areas_.back())) {
            edges += edge;
        }
        button->SetFramePainter([this](CPngButton& changed) { ButtonChanged(changed); });
        button->update();
    }
    index_.Build(QRect(QPoint(0, 0), area.size()), areas_);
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
        if (batches_ == 0) {
            update(changed_);
        }
    }
}

ButtonFrameLayer::ChangeBatch::ChangeBatch(ButtonFrameLayer& layer) : layer_(layer) {
    ++layer_.batches_;
}

ButtonFrameLayer::ChangeBatch::~ChangeBatch() {
    if (--layer_.batches_ == 0 && !layer_.changed_.isNull()) {
        layer_.repaint(layer_.changed_);
    }
}

void ButtonFrameLayer::paintEvent(QPaintEvent* event) {
    changed_ = QRect();
    // A painter clipped to the edges walks, on every row of every button, the clip's pieces left
    // of it: where the device is the window's own picture, the edges are written straight in.
    QPoint redirection;
    QPaintDevice* device = redirected(&redirection);
    if (device != nullptr && device->devType() == QInternal::Image &&
        WriteEdges(*static_cast<QImage*>(device), -redirection, event->region())) {
        return;
    }
    PaintEdges(event->rect());
}

bool ButtonFrameLayer::WriteEdges(QImage& target, QPoint origin, const QRegion& region) {
    if (!HoldsPremultipliedWords(target)) {
        return false;
    }
    const QRect dirty = region.boundingRect();
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const skin::StateSurface* face = buttons_[i]->ShownFace();
        if (!buttons_[i]->HasFrame() && face != nullptr && dirty.intersects(areas_[i]) &&
            !HoldsPremultipliedWords(face->Image())) {
            return false;
        }
    }
    uchar* bits = target.bits();
    for (const QRect& rect : region) {
        index_.ForEachMeeting(rect, [&](int i) {
            const CPngButton& button = *buttons_[static_cast<std::size_t>(i)];
            const QRect& area = areas_[static_cast<std::size_t>(i)];
            const QRect part = rect & area;
            if (button.HasFrame()) {
                const QColor colour = platform::ColorOfColorRef(button.FrameColour());
                Fill(target, bits, part.translated(origin), colour.rgba());
            } else if (const skin::StateSurface* face = button.ShownFace()) {
                // The face is cut one pixel up and left of the source position, as the button
                // cuts it.
                CopyOver(target, bits, part.translated(origin), face->Image(),
                         button.Source() - QPoint(1, 1) + (part.topLeft() - area.topLeft()));
            }
        });
    }
    return true;
}

void ButtonFrameLayer::PaintEdges(const QRect& dirty) {
    QPainter painter(this);
    // Each button is drawn whole in one call, which the mask cuts to its edges: the cut costs a
    // walk along every pixel row the call touches, so one call per button walks each row once
    // where a call per edge strip walks the rows of the side edges twice.
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const CPngButton& button = *buttons_[i];
        const QRect& area = areas_[i];
        if (!dirty.intersects(area)) {
            continue;
        }
        if (button.HasFrame()) {
            painter.fillRect(area, platform::ColorOfColorRef(button.FrameColour()));
            continue;
        }
        if (const skin::StateSurface* face = button.ShownFace()) {
            face->Draw(painter, area.topLeft(), QRect(button.Source() - QPoint(1, 1), area.size()));
        }
    }
}

}  // namespace rx::controls
