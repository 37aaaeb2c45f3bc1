// A gauge key drawn pressed: sunk into the housing (shifted down and right,
// darker, with a shadow along its upper and left edges), so the user sees
// that the gauge reads the key as held.
#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>

class QPainter;

namespace gzhost {

// The key's area in picture pixels (port bit 0..3), empty for -1.
QRect KeyPictureRect(int key);
// Paints key as pressed over the picture drawn into target.
void PaintPressedKey(QPainter& painter, const QImage& picture, const QRectF& target, int key);

}  // namespace gzhost
