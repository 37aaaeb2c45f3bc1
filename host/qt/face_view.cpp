#include "host/qt/face_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "firmware/firmware.h"
#include "host/qt/key_look.h"
#include "host/qt/window_host.h"

namespace gzhost {

namespace {

constexpr int kFaceW = platform::kFaceWidth;
constexpr int kFaceH = platform::kFaceHeight;
// Rows drawn at a time: Qt hands a scaled draw over its thread pool from
// about 96 rows on.
constexpr int kPaintBandRows = 64;

bool OverKey(platform::ClientPoint p) { return KeyAt(p) >= 0; }

// Qt's RGB32 pixels carry 0xFF in the top byte, which the face picture
// leaves 0. Four pixels a step: the plain loop is not vectorised at -O2,
// and a moving force changes thousands of pixels every tick.
void CopyOpaque(const uint32_t* from, uint32_t* to, int count) {
    using Four = uint32_t __attribute__((vector_size(16)));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        Four v;
        std::memcpy(&v, from + i, sizeof v);
        v |= 0xFF000000u;
        std::memcpy(to + i, &v, sizeof v);
    }
    for (; i < count; ++i) to[i] = 0xFF000000u | from[i];
}

}  // namespace

FaceView::FaceView(WindowHost& host, QWidget* parent)
    : QWidget(parent), host_(host), image_(kFaceW, kFaceH, QImage::Format_RGB32) {
    PictureChanged(0, 0, kFaceW, kFaceH);
    dirty_ = QRegion();
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void FaceView::PictureChanged(int32_t x, int32_t y, int32_t width, int32_t height) {
    const QRect area = QRect(x, y, width, height) & image_.rect();
    if (area.isEmpty()) return;
    const std::vector<uint32_t>& face = host_.Face();
    for (int yy = area.top(); yy <= area.bottom(); ++yy) {
        auto* line = reinterpret_cast<uint32_t*>(image_.scanLine(yy));
        const uint32_t* src = face.data() + static_cast<size_t>(yy) * kFaceW;
        CopyOpaque(src + area.left(), line + area.left(), area.width());
    }
    dirty_ |= area;
}

void FaceView::FlushChanges() {
    if (dirty_.isEmpty()) return;
    update(WidgetRegionOf(dirty_));
    dirty_ = QRegion();
}

void FaceView::RepaintNow() {
    if (dirty_.isEmpty()) return;
    repaint(WidgetRegionOf(dirty_));
    dirty_ = QRegion();
}

void FaceView::SetPressedKey(int key) {
    if (key == pressedKey_) return;
    for (const int k : {pressedKey_, key}) {
        if (k >= 0) update(WidgetRectOf(KeyPictureRect(k)));
    }
    pressedKey_ = key;
}

void FaceView::SetPreferredScale(double scale) {
    preferredScale_ = std::clamp(scale, 0.2, 4.0);
    updateGeometry();
}

QSize FaceView::sizeHint() const {
    return QSize(static_cast<int>(std::lround(kFaceW * preferredScale_)),
                 static_cast<int>(std::lround(kFaceH * preferredScale_)));
}

QSize FaceView::minimumSizeHint() const { return QSize(kFaceW / 5, kFaceH / 5); }

double FaceView::Scale() const {
    return std::min(static_cast<double>(width()) / kFaceW, static_cast<double>(height()) / kFaceH);
}

QRectF FaceView::PictureRect() const {
    const double s = Scale();
    const double w = kFaceW * s;
    const double h = kFaceH * s;
    // Whole-pixel origin, so an unscaled picture is not resampled.
    return QRectF(std::floor((width() - w) / 2), std::floor((height() - h) / 2), w, h);
}

platform::ClientPoint FaceView::WidgetToClient(QPointF pos) const {
    const QRectF r = PictureRect();
    const double s = Scale();
    // The centre of the pixel under the pointer decides which picture pixel
    // it is over.
    const double px = std::floor((pos.x() + 0.5 - r.x()) / s);
    const double py = std::floor((pos.y() + 0.5 - r.y()) / s);
    const auto clamp = [](double v) { return static_cast<int32_t>(std::clamp(v, -1e6, 1e6)); };
    return {clamp(px) + platform::kPictureClientX, clamp(py) + platform::kPictureClientY};
}

QPoint FaceView::ClientToWidget(platform::ClientPoint p) const {
    const QRectF r = PictureRect();
    const double s = Scale();
    const double x = r.x() + (p.x - platform::kPictureClientX + 0.5) * s - 0.5;
    const double y = r.y() + (p.y - platform::kPictureClientY + 0.5) * s - 0.5;
    return QPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

QRect FaceView::WidgetRectOf(const QRect& pictureRect) const {
    const QRectF r = PictureRect();
    const double s = Scale();
    const QRectF mapped(r.x() + pictureRect.x() * s, r.y() + pictureRect.y() * s, pictureRect.width() * s,
                        pictureRect.height() * s);
    // Smooth scaling blends each picture pixel into the widget pixels whose
    // sample falls within a picture pixel of it: half a picture pixel and
    // half a widget pixel beyond its own area (at the 0.6-0.7 this window
    // usually gets, one pixel; the few rows more per change add up at
    // twenty changes a second).
    const int reach = static_cast<int>(std::ceil(0.5 * s + 0.5));
    return mapped.toAlignedRect().adjusted(-reach, -reach, reach, reach) & rect();
}

QRegion FaceView::WidgetRegionOf(const QRegion& pictureRegion) const {
    QRegion out;
    for (const QRect& r : pictureRegion) out += WidgetRectOf(r);
    return out;
}

void FaceView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRectF target = PictureRect();
    // Only the margins around the picture need the background: the picture
    // covers the rest, and a moving force repaints it twenty times a second.
    // (A scaled picture's edge pixels are partly background.)
    const QRect covered(QPoint(static_cast<int>(std::ceil(target.left())), static_cast<int>(std::ceil(target.top()))),
                        QPoint(static_cast<int>(std::floor(target.right())) - 1,
                               static_cast<int>(std::floor(target.bottom())) - 1));
    for (const QRect& r : event->region() - covered) painter.fillRect(r, palette().window());
    if (std::abs(Scale() - 1.0) > 1e-9) painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // In bands: Qt spreads a scaled draw of more rows than that over its
    // thread pool, and for the few rows a tick changes, waking the threads
    // costs more than it saves.
    for (const QRect& r : event->region()) {
        for (int top = r.top(); top <= r.bottom(); top += kPaintBandRows) {
            painter.setClipRect(QRect(r.left(), top, r.width(), std::min(kPaintBandRows, r.bottom() + 1 - top)));
            painter.drawImage(target, image_);
        }
    }
    painter.setClipping(false);
    if (pressedKey_ >= 0) PaintPressedKey(painter, image_, target, pressedKey_);
    if (++paints_ == 1) emit FirstPainted();
}

void FaceView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    host_.SetMouse(WidgetToClient(event->position()), true);
}

void FaceView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    host_.SetMouse(WidgetToClient(event->position()), false);
}

void FaceView::mouseMoveEvent(QMouseEvent* event) {
    const platform::ClientPoint p = WidgetToClient(event->position());
    host_.SetMousePosition(p);
    UpdateCursorShape(p);
}

void FaceView::leaveEvent(QEvent*) {
    // While the button is held the pointer is grabbed and moves keep coming.
    host_.SetMousePosition({-1, -1});
}

void FaceView::UpdateCursorShape(platform::ClientPoint p) {
    setCursor(OverKey(p) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

}  // namespace gzhost
