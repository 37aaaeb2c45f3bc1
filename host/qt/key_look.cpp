/*
 * Draws a gauge key as pressed over a picture that has already been painted. It finds the key's
 * rectangle in picture pixels, scales it into the widget's target, and fills it with a shadow. It
 * then redraws the key face kSink pixels down and right and darkens it, all clipped to the key and
 * with the painter's state restored afterwards.
 */
#include "host/qt/key_look.h"

#include <QPainter>

#include "firmware/firmware.h"
#include "platform/platform.h"

namespace gzhost {

namespace {

constexpr int kSink = 3;  // picture pixels the key moves in
constexpr QColor kShadow{0, 0, 0, 150};
constexpr QColor kDarken{0, 0, 0, 80};

}  // namespace

QRect KeyPictureRect(int key) {
    // An index outside 0..kKeyCount-1, such as -1 from GaugeKeyOf, gives an empty rectangle, and
    // PaintPressedKey then draws nothing.
    if (key < 0 || key >= kKeyCount) return {};
    const KeyRegion r = KeyArea(key);
    return QRect(r.x - platform::kPictureClientX, r.y - platform::kPictureClientY, r.width + 1, r.height + 1);
}

void PaintPressedKey(QPainter& painter, const QImage& picture, const QRectF& target, int key) {
    const QRect area = KeyPictureRect(key);
    if (area.isEmpty()) return;
    // One scale, taken from the widths, serves both axes, so the target must keep the picture's
    // aspect ratio.
    const double s = target.width() / picture.width();
    const auto toWidget = [&](const QRectF& r) {
        return QRectF(target.x() + r.x() * s, target.y() + r.y() * s, r.width() * s, r.height() * s);
    };
    const QRectF keyRect = toWidget(area);
    painter.save();
    painter.setClipRect(keyRect);
    painter.fillRect(keyRect, kShadow);
    // The key face, moved down and right inside its own area.
    const QRectF face(area.x(), area.y(), area.width() - kSink, area.height() - kSink);
    // The source is the face at its unshifted place, so the strip it uncovers along the top and
    // left keeps the shadow.
    painter.drawImage(toWidget(face.translated(kSink, kSink)), picture, face);
    painter.fillRect(toWidget(face.translated(kSink, kSink)), kDarken);
    painter.restore();
}

}  // namespace gzhost
