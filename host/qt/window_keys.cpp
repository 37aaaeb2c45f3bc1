// The keyboard in the window: the gauge's keys and the force wherever the
// focus is (the table in key_bindings.h says which key does what).
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSlider>

#include "host/qt/face_view.h"
#include "host/qt/gauge_window.h"
#include "host/qt/key_bindings.h"
#include "host/qt/window_host.h"

namespace gzhost {

namespace {

// Slider position 5 is zero force.
constexpr int kZeroForcePosition = 5;

}  // namespace

QString ShortcutHelp() {
    return QObject::tr("Force: %1/%2, %3/%4, %5 = 0 N \u2022 %6 pause \u2022 %7 all keys and shortcuts")
        .arg(KeyNames(KeyAction::ForceUp), KeyNames(KeyAction::ForceDown), KeyNames(KeyAction::ForceUpLarge),
             KeyNames(KeyAction::ForceDownLarge), KeyNames(KeyAction::ForceZero), KeyNames(KeyAction::Pause),
             KeyNames(KeyAction::Shortcuts));
}

bool GaugeWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowDeactivate && watched == this) {
        // A key released while another window has the focus is never seen.
        host_.SetKeyboardKey(-1);
        repeatsForTick_.DropAll();
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != this) return false;
    // Open lists and dialogs keep their own keys, and so do a list given the
    // focus with Tab and the force field (only Escape still closes).
    if (QApplication::activePopupWidget() != nullptr || QApplication::activeModalWidget() != nullptr) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<QComboBox*>(focus) != nullptr && key->key() != Qt::Key_Escape) return false;
    if (qobject_cast<QLineEdit*>(focus) != nullptr) {
        if (key->key() != Qt::Key_Escape) return false;
        // Escape in the field gives the keyboard back to the gauge.
        if (type == QEvent::KeyPress) view_->setFocus();
        return true;
    }
    return HandleKey(static_cast<QKeyEvent*>(event), type == QEvent::KeyPress);
}

bool GaugeWindow::HandleKey(QKeyEvent* event, bool press) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier) return false;
    const std::optional<KeyAction> action = PlainKeyAction(event->key());
    if (!action) return false;
    const bool waited = staleRepeats_.Waited(event->timestamp());
    const int gaugeKey = GaugeKeyOf(*action);
    if (gaugeKey >= 0) {
        if (event->isAutoRepeat()) return true;
        if (press) {
            host_.SetKeyboardKey(gaugeKey);
        } else if (host_.KeyboardKey() == gaugeKey) {
            host_.SetKeyboardKey(-1);
        }
        return true;
    }
    const bool forceStep = *action == KeyAction::ForceUp || *action == KeyAction::ForceDown ||
                           *action == KeyAction::ForceUpLarge || *action == KeyAction::ForceDownLarge;
    if (!press) {
        // X's repeats come as a release and a press, both marked; only the
        // key's own release drops its repeats that wait.
        if (forceStep && !event->isAutoRepeat()) repeatsForTick_.Drop(*action);
        return true;
    }
    if (forceStep && event->isAutoRepeat()) {
        // A repeat that waited behind a busy window would move the force
        // after the key's release (stale_repeats.h); a fresh one waits for
        // the tick, unless none comes soon (paused, slower, held).
        if (waited) return true;
        if (pump_->NextTickSoon()) {
            repeatsForTick_.Add(*action);
        } else {
            StepForce(*action);
        }
        return true;
    }
    // What the user does comes in order: waiting repeats first.
    TakeRepeatsForTick();
    switch (*action) {
        case KeyAction::ForceUp:
        case KeyAction::ForceDown:
        case KeyAction::ForceUpLarge:
        case KeyAction::ForceDownLarge: StepForce(*action); break;
        case KeyAction::ForceZero: Slider()->setValue(kZeroForcePosition); break;
        case KeyAction::Close: close(); break;
        default: return false;
    }
    return true;
}

void GaugeWindow::StepForce(KeyAction action) {
    QSlider* slider = Slider();
    switch (action) {
        case KeyAction::ForceUp: slider->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
        case KeyAction::ForceDown: slider->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
        case KeyAction::ForceUpLarge: slider->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
        case KeyAction::ForceDownLarge: slider->triggerAction(QAbstractSlider::SliderPageStepSub); break;
        default: break;
    }
}

void GaugeWindow::TakeRepeatsForTick() {
    if (repeatsForTick_.Empty()) return;
    for (KeyAction action : repeatsForTick_.Take()) StepForce(action);
}


}  // namespace gzhost
