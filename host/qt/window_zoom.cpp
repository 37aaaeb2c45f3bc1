// The picture's size: fitted to the screen at start, kept inside it once
// the window manager has framed the window, and the View menu's zooms.
#include <QActionGroup>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>

#include <algorithm>

#include "host/qt/face_view.h"
#include "host/qt/gauge_window.h"
#include "platform/platform.h"

namespace gzhost {

namespace {

// Time for the window manager to frame a new window and say how.
constexpr int kFrameSettleMs = 300;

}  // namespace

void GaugeWindow::FitToScreen() {
    const QScreen* s = screen();
    if (s == nullptr) return;
    const QRect area = s->availableGeometry();
    // The window manager's frame is not known before the window is shown:
    // a title bar and thin borders are assumed, and checked once shown.
    const int titleBar = std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight), 32);
    FitTo(area.size(), QMargins(4, titleBar + 4, 4, 4));
    move(area.topLeft());
    QTimer::singleShot(kFrameSettleMs, this, &GaugeWindow::KeepInsideScreen);
}

void GaugeWindow::KeepInsideScreen() {
    const QScreen* s = screen();
    if (s == nullptr || !isVisible() || isMaximized() || isFullScreen()) return;
    const QRect area = s->availableGeometry();
    const QRect outer = frameGeometry();
    if (area.contains(outer)) return;
    const QRect inner = geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    if (outer.width() > area.width() || outer.height() > area.height()) FitTo(area.size(), frame);
    move(area.topLeft());
}

void GaugeWindow::FitTo(QSize available) { FitTo(available, QMargins(4, 36, 4, 4)); }

void GaugeWindow::FitTo(QSize available, QMargins frame) {
    SetZoom(Zoom::Fit);
    // What the window needs beside the picture, taken once while the size
    // hints are those of the unscaled picture (a hidden window's layout does
    // not recompute them when the picture's scale changes).
    if (!chromeSize_.isValid()) {
        view_->SetPreferredScale(1.0);
        chromeSize_ = sizeHint() - view_->sizeHint();
    }
    const double byWidth = static_cast<double>(available.width() - chromeSize_.width() - frame.left() - frame.right()) /
                           platform::kFaceWidth;
    const double byHeight =
        static_cast<double>(available.height() - chromeSize_.height() - frame.top() - frame.bottom()) /
        platform::kFaceHeight;
    view_->SetPreferredScale(std::min({1.0, byWidth, byHeight}));
    resize(chromeSize_ + view_->sizeHint());
}

void GaugeWindow::SetZoom(Zoom zoom) {
    zoom_ = zoom;
    if (zoomGroup_ != nullptr) {
        for (QAction* a : zoomGroup_->actions()) {
            if (a->data().toInt() == static_cast<int>(zoom)) a->setChecked(true);
        }
    }
    if (zoom == Zoom::Fit) {
        view_->setMinimumSize(view_->minimumSizeHint());
        view_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        scroll_->setWidgetResizable(true);
        return;
    }
    const int scale = zoom == Zoom::Double ? 2 : 1;
    scroll_->setWidgetResizable(false);
    view_->setFixedSize(platform::kFaceWidth * scale, platform::kFaceHeight * scale);
    // The gauge's display in the middle of what is shown.
    const QPoint centre((platform::kDisplayLeft + platform::kDisplayWidth / 2) * scale,
                        (platform::kDisplayTop + platform::kDisplayHeight / 2) * scale);
    scroll_->ensureVisible(centre.x(), centre.y(), scroll_->viewport()->width() / 2,
                           scroll_->viewport()->height() / 2);
}

}  // namespace gzhost
