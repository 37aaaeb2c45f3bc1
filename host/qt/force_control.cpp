#include "host/qt/force_control.h"

#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "firmware/firmware.h"
#include "host/common/controls.h"
#include "host/common/host_base.h"
#include "host/common/scenario.h"
#include "host/qt/label_text.h"

namespace gzhost {

namespace {

constexpr int kSliderStep = 100;
constexpr float kOverloadFactor = 1.1f;
// Pixels the unit line keeps beyond its text, so that it keeps its size as
// the force changes.
constexpr int kUnitLabelSlack = 16;
// Rows around the slider's handle that its frame and shadow may reach.
constexpr int kHandleMargin = 3;
// Rows painted at a time (see PaintGrooveAndHandle).
constexpr int kPaintBandRows = 64;
// The longest a move waits for the tick it waits for: a tick and a little.
constexpr int kMoveWaitLimitMs = 60;

// Decimals that show a force at the given resolution.
int DecimalsOf(float resolution) {
    if (!(resolution > 0.0f)) return 2;
    return std::clamp(static_cast<int>(std::ceil(-std::log10(resolution) - 1e-6)), 0, 4);
}

QString Newtons(float v) { return QStringLiteral("%1 N").arg(static_cast<double>(v), 0, 'f', DecimalsOf(ResolutionNewtons())); }

// Paints the marks' labels beside the slider, level with the marks.
class ForceScale : public QWidget {
public:
    ForceScale(ForceSlider* slider, QWidget* parent) : QWidget(parent), slider_(slider) {
        setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("-OL 3088.9")) + 6);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const int h = fontMetrics().height();
        int lastY = -h;
        // From the top down, so labels that would overlap are left out.
        std::vector<ForceMark> marks = slider_->Marks();
        std::sort(marks.begin(), marks.end(), [](const ForceMark& a, const ForceMark& b) { return a.position > b.position; });
        for (const ForceMark& m : marks) {
            const int y = slider_->mapTo(parentWidget(), QPoint(0, slider_->PixelYOf(m.position))).y() - pos().y();
            if (y - lastY < h) continue;
            painter.drawText(QRect(0, y - h / 2, width() - 4, h), Qt::AlignRight | Qt::AlignVCenter, m.label);
            lastY = y;
        }
    }

private:
    ForceSlider* slider_;
};

}  // namespace

std::vector<ForceMark> CurrentForceMarks() {
    const float capacity = CapacityNewtons();
    // The threshold the firmware set at power-on; before that, the one it
    // will set.
    const float overloadEnter = TakeSnapshot().overloadThreshold;
    const float overload = overloadEnter > 0.0f ? overloadEnter : capacity * kOverloadFactor;
    const QString cap = QString::number(static_cast<double>(capacity), 'g', 5);
    const QString over = QString::number(static_cast<double>(overload), 'g', 5);
    return {
        {SliderPositionForForce(overload), QStringLiteral("OL ") + over},
        {SliderPositionForForce(capacity), QStringLiteral("+") + cap},
        {SliderPositionForForce(0.0f), QStringLiteral("0")},
        {SliderPositionForForce(-capacity), QStringLiteral("-") + cap},
        {SliderPositionForForce(-overload), QStringLiteral("OL -") + over},
    };
}

ForceSlider::ForceSlider(QWidget* parent) : QSlider(Qt::Vertical, parent) {
    setTickPosition(QSlider::NoTicks);
    setMinimumWidth(28);
}

int ForceSlider::PixelYOf(int position) const { return GrooveSpan().PixelYOf(position); }

ForceSlider::Span ForceSlider::GrooveSpan() const {
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    return {minimum(), maximum(), groove.top() + handle.height() / 2, groove.height() - handle.height(),
            opt.upsideDown};
}

int ForceSlider::Span::PixelYOf(int position) const {
    return top + QStyle::sliderPositionFromValue(minimum, maximum, position, length, upsideDown);
}

void ForceSlider::SetMarks(std::vector<ForceMark> marks) {
    const auto same = [](const ForceMark& a, const ForceMark& b) { return a.position == b.position && a.label == b.label; };
    if (std::equal(marks.begin(), marks.end(), marks_.begin(), marks_.end(), same)) return;
    marks_ = std::move(marks);
    update();
    if (parentWidget() != nullptr) parentWidget()->update();
}

QRect ForceSlider::HandleRect() const {
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    return style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
}

void ForceSlider::sliderChange(SliderChange change) {
    if (change != SliderValueChange || handlePainted_.isEmpty()) {
        QSlider::sliderChange(change);
        return;
    }
    // While the force moves, a move between ticks would cost a repaint of
    // its own and the tick after it another, for the display: together they
    // are one. The handle then follows at the display's rate.
    if (moveMayWait_ && moveMayWait_()) {
        moveWaiting_ = true;
        return;
    }
    PaintMove();
}

void ForceSlider::PaintWaitingMove() {
    if (moveWaiting_) PaintMove();
}

void ForceSlider::PaintMove() {
    moveWaiting_ = false;
    // A new value moves the handle and the groove's highlight, which ends at
    // the handle: only the rows between the old handle and the new one
    // change. Repainting the whole slider every tick of a moving force cost
    // more than the rest of the window, Qt splitting its tall groove image
    // over threads.
    const QRect span = handlePainted_.united(HandleRect());
    update(QRect(0, span.top() - kHandleMargin, width(), span.height() + 2 * kHandleMargin));
}

void ForceSlider::PaintGrooveAndHandle(const QRegion& region) {
    // As QSlider paints itself (no tick marks), but a band of rows at a
    // time: Qt hands the groove's image over its thread pool from about 96
    // rows on, and for a jump of the handle, waking the threads costs more
    // than it saves.
    QPainter painter(this);
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    opt.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    const QRect bounds = region.boundingRect();
    for (int top = bounds.top(); top <= bounds.bottom(); top += kPaintBandRows) {
        if (bounds.height() > kPaintBandRows) {
            painter.setClipRect(QRect(0, top, width(), std::min(kPaintBandRows, bounds.bottom() + 1 - top)));
        }
        style()->drawComplexControl(QStyle::CC_Slider, &opt, &painter, this);
    }
}

void ForceSlider::paintEvent(QPaintEvent* event) {
    handlePainted_ = HandleRect();
    PaintGrooveAndHandle(event->region());
    // A moving handle repaints a few rows, seldom those of a mark.
    const QRect painted = event->rect();
    const Span span = GrooveSpan();
    std::optional<QPainter> painter;
    for (const ForceMark& m : marks_) {
        const int y = span.PixelYOf(m.position);
        if (y < painted.top() || y > painted.bottom()) continue;
        if (!painter) painter.emplace(this);
        const bool overload = m.label.startsWith(QStringLiteral("OL"));
        painter->setPen(QPen(overload ? QColor(200, 30, 30) : palette().color(QPalette::WindowText), 1));
        painter->drawLine(0, y, 5, y);
        painter->drawLine(width() - 6, y, width() - 1, y);
    }
}

ForceControl::ForceControl(QWidget* parent) : QWidget(parent) {
    slider_ = new ForceSlider(this);
    slider_->setAccessibleName(tr("Force"));
    slider_->setRange(platform::kSliderMin, platform::kSliderMax);
    slider_->setValue(kSliderStart);
    slider_->setPageStep(kSliderPage);
    slider_->setSingleStep(kSliderStep);
    slider_->setToolTip(tr("Force on the load cell: drag, mouse wheel,\n"
                           "\u2191/\u2193 step, PgUp/PgDn large step, Home zero force.\n"
                           "Marks: zero, \u00b1 capacity, OL the overload threshold"));
    scale_ = new ForceScale(slider_, this);

    newtons_ = new TickingText(0, this);
    newtons_->SetAlignment(Qt::AlignRight);
    newtons_->setToolTip(tr("Force the slider applies, in newtons"));
    QFont bold = newtons_->font();
    bold.setBold(true);
    newtons_->setFont(bold);
    // Wide enough for the largest force, so the column does not jump.
    newtons_->setFixedSize(newtons_->fontMetrics().horizontalAdvance(QStringLiteral("-3088.88 N")) + 4,
                           newtons_->sizeHint().height());
    source_ = new QLabel(this);
    source_->setAlignment(Qt::AlignRight);
    unit_ = new TickingText(kUnitLabelSlack, this);
    unit_->SetAlignment(Qt::AlignRight);
    unit_->setToolTip(tr("The same force in the gauge's unit"));

    field_ = new QLineEdit(this);
    field_->setPlaceholderText(tr("force in N"));
    field_->setToolTip(tr("Type a force in newtons and press Enter: the slider moves to the nearest position"));
    field_->setAccessibleName(tr("Force in newtons"));
    auto* validator = new QDoubleValidator(-1e6, 1e6, 4, field_);
    validator->setLocale(QLocale::c());
    validator->setNotation(QDoubleValidator::StandardNotation);
    field_->setValidator(validator);
    connect(field_, &QLineEdit::returnPressed, this, &ForceControl::TakeTypedForce);
    note_ = new QLabel(this);
    note_->setWordWrap(true);
    note_->setVisible(false);
    // Typing again puts the note away.
    connect(field_, &QLineEdit::textEdited, note_, [this] { note_->setVisible(false); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(newtons_);
    column->addWidget(source_);
    column->addWidget(unit_);
    column->addWidget(field_);
    column->addWidget(note_);
    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    row->addWidget(scale_);
    row->addWidget(slider_);
    column->addLayout(row, 1);
    waitLimit_ = new QTimer(this);
    waitLimit_->setSingleShot(true);
    waitLimit_->setInterval(kMoveWaitLimitMs);
    connect(waitLimit_, &QTimer::timeout, this, [this] { Refresh(); });
    connect(slider_, &QSlider::valueChanged, this, [this] {
        // The texts wait with the handle.
        if (!slider_->MoveWaiting()) {
            Refresh();
        } else if (!waitLimit_->isActive()) {
            waitLimit_->start();
        }
    });
    Refresh();
}

void ForceControl::Refresh() {
    waitLimit_->stop();
    slider_->PaintWaitingMove();
    const FirmwareSnapshot snapshot = TakeSnapshot();
    // In a test mode the gauge measures the stand's force, not the slider's.
    const bool fromStand = ForceFromStand();
    const float newtons = fromStand ? snapshot.force.net - snapshot.force.tareOffset
                                    : SliderPositionNewtons(slider_->value());
    if (fromStand != sourceFromStand_ || source_->text().isEmpty()) {
        sourceFromStand_ = fromStand;
        source_->setText(fromStand ? tr("from the stand (test mode)") : tr("from the slider"));
        newtons_->setToolTip(fromStand ? tr("Force the stand applies, as the gauge measures it, in newtons")
                                       : tr("Force the slider applies, in newtons"));
    }
    const int column = snapshot.unit <= kUnitUser ? snapshot.unit : static_cast<int>(kUnitN);
    const float resolution = UnitResolution();
    const float inUnit = ConvertFromNewtons(newtons, column);
    const char16_t* unitName = UnitName(column);
    // The window refreshes after every tick; the texts change only with these.
    const std::array<float, 4> textsKey{newtons, static_cast<float>(column), resolution, inUnit};
    if (textsKey != textsKey_ || unitName_ != unitName) {
        textsKey_ = textsKey;
        unitName_ = unitName;
        newtons_->SetText(Newtons(newtons));
        // In newtons the line would only repeat the one above. (A change
        // of unit changes the key, so a hidden line is set before it shows.)
        const bool showUnit = column != kUnitN;
        if (showUnit) {
            unit_->SetText(QStringLiteral("%1 %2")
                               .arg(static_cast<double>(inUnit), 0, 'f', DecimalsOf(resolution))
                               .arg(QString::fromStdString(Utf16ToUtf8(unitName))));
        }
        unit_->setVisible(showUnit);
    }
    // Finding a mark's position searches the whole slider: only when the
    // capacity, the threshold or the slider's scale changed.
    const std::array<float, 4> marksKey{CapacityNewtons(), snapshot.overloadThreshold,
                                        SliderPositionNewtons(platform::kSliderMax),
                                        SliderPositionNewtons(platform::kSliderMin)};
    if (marksKey != marksKey_) {
        marksKey_ = marksKey;
        slider_->SetMarks(CurrentForceMarks());
    }
}

void ForceControl::SetForce(float newtons) { slider_->setValue(SliderPositionForForce(newtons)); }

void ForceControl::TakeTypedForce() {
    bool ok = false;
    const double value = QLocale::c().toDouble(field_->text().trimmed(), &ok);
    if (!ok) return;
    SetForce(static_cast<float>(value));
    // The field shows the force the slider reached, not the one typed; a
    // force beyond the slider's travel says so, with the travel's ends.
    const float reached = SliderPositionNewtons(slider_->value());
    field_->setText(QString::number(static_cast<double>(reached), 'f', DecimalsOf(ResolutionNewtons())));
    const float low = SliderPositionNewtons(platform::kSliderMin);
    const float high = SliderPositionNewtons(platform::kSliderMax);
    QString why;
    if (value > high || value < low) {
        why = tr("%1 N is beyond the slider's travel with this load cell (%2 to %3 N): the slider is at its end")
                  .arg(value, 0, 'g', 6)
                  .arg(Newtons(low).chopped(2), Newtons(high).chopped(2));
    }
    note_->setText(why);
    note_->setVisible(!why.isEmpty());
}

}  // namespace gzhost
