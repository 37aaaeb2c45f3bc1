// The picture of the gauge's front with the live display on it, scaled to
// the space it is given, and the mouse on it in client coordinates.
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include "platform/platform.h"

namespace gzhost {

class WindowHost;

class FaceView : public QWidget {
    Q_OBJECT

public:
    FaceView(WindowHost& host, QWidget* parent = nullptr);

    // The firmware changed this area of the picture (picture pixels): copy
    // it into the image and mark it for the next paint.
    void PictureChanged(int32_t x, int32_t y, int32_t width, int32_t height);
    // Schedules the changed areas for the next paint (end of a tick).
    void FlushChanges();
    // Paints the changed areas now, before the firmware holds its thread.
    void RepaintNow();

    // The gauge key drawn pressed (port bit), -1 for none.
    void SetPressedKey(int key);
    int PressedKey() const { return pressedKey_; }

    // Size at which the picture is first shown (1.0 = picture pixels).
    void SetPreferredScale(double scale);
    double PreferredScale() const { return preferredScale_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Where the picture is drawn inside the widget and at what scale.
    QRectF PictureRect() const;
    double Scale() const;
    // Widget point to the window's client coordinates the key areas use,
    // and back (the widget point at the centre of that client pixel).
    platform::ClientPoint WidgetToClient(QPointF pos) const;
    QPoint ClientToWidget(platform::ClientPoint p) const;

    // The picture as shown (for tests).
    const QImage& Image() const { return image_; }
    bool HasBeenPainted() const { return paints_ > 0; }
    int PaintCount() const { return paints_; }
    bool HasPendingChanges() const { return !dirty_.isEmpty(); }
    const QRegion& PendingChanges() const { return dirty_; }

signals:
    // The picture is on screen for the first time.
    void FirstPainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRect WidgetRectOf(const QRect& pictureRect) const;
    QRegion WidgetRegionOf(const QRegion& pictureRegion) const;
    void UpdateCursorShape(platform::ClientPoint p);

    WindowHost& host_;
    QImage image_;
    QRegion dirty_;  // picture pixels changed since the last flush
    double preferredScale_ = 1.0;
    int paints_ = 0;
    int pressedKey_ = -1;
};

}  // namespace gzhost
