// The status line's notice while a list's choice waits for the next power-on.
// The gauge reads its load cell and its Bluetooth module only when it powers
// on: a new capacity changes the force at once but the overload threshold
// only then, a new model changes the menus at once but the Bluetooth module
// and the splash only then.
#include <QLabel>
#include <QStatusBar>

#include "firmware/firmware.h"
#include "host/qt/gauge_window.h"
#include "host/qt/window_host.h"

namespace gzhost {

namespace {

constexpr float kOverloadFactor = 1.1f;

QString NoticeText(const WindowHost& host) {
    QStringList parts;
    if (host.CapacityAwaitsPowerOn()) {
        const float now = TakeSnapshot().overloadThreshold;
        const float next = CapacityNewtons() * kOverloadFactor;
        parts << QObject::tr("overload at %1 N until the next power-on, then %2 N")
                     .arg(static_cast<double>(now), 0, 'g', 5)
                     .arg(static_cast<double>(next), 0, 'g', 5);
    }
    if (host.ModelAwaitsPowerOn()) {
        parts << (host.ChosenModel() == 0 ? QObject::tr("GZA: its Bluetooth module from the next power-on")
                                          : QObject::tr("GZB: no Bluetooth module from the next power-on"));
    }
    if (parts.isEmpty()) return QString();
    return parts.join(QStringLiteral("; ")) +
           QObject::tr(" \u2013 <a href=\"power-cycle\">Power cycle now</a> (Gauge \u2192 Power cycle, Ctrl+R)");
}

}  // namespace

void GaugeWindow::ShowPowerOnNotice() {
    if (powerOnNotice_ == nullptr) {
        powerOnNotice_ = new QLabel(this);
        powerOnNotice_->setTextFormat(Qt::RichText);
        powerOnNotice_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        powerOnNotice_->setToolTip(tr("The gauge reads its load cell and its model when it powers on"));
        powerOnNotice_->setVisible(false);
        connect(powerOnNotice_, &QLabel::linkActivated, this, [this] { PowerCycle(); });
        // Beside the shortcut help, which gives way: a passing message in the
        // status line must not hide it.
        statusBar()->addPermanentWidget(powerOnNotice_);
    }
    const QString text = NoticeText(host_);
    if (text == powerOnNotice_->text()) return;
    powerOnNotice_->setText(text);
    powerOnNotice_->setVisible(!text.isEmpty());
}

}  // namespace gzhost
