#include "host/qt/gauge_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSlider>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "firmware/display/display_surface.h"
#include "firmware/display/lcd.h"
#include "firmware/measure/capacity_table.h"
#include "firmware/measure/force.h"
#include "firmware/runtime/keypad.h"
#include "firmware/runtime/log.h"
#include "firmware/runtime/main_loop.h"
#include "host/common/controls.h"
#include "host/common/host_config.h"
#include "host/common/png_io.h"
#include "host/qt/face_view.h"
#include "host/qt/window_host.h"

// The icon is compiled into this library; a static library's resources
// must be registered by name.
static void InitWindowResources() {
    static bool done = false;
    if (!done) Q_INIT_RESOURCE(gzwindow);
    done = true;
}

namespace gzhost {

namespace {

constexpr int kTimerMs = 50;
constexpr int kSliderStep = 100;
// Slider position 5 is zero force.
constexpr int kZeroForcePosition = 5;
// Ticks wait for the first paint (so the power-on splash is seen), but not
// forever: a window started hidden still runs.
constexpr qint64 kFirstPaintWaitMs = 1000;

int GaugeKeyFor(int key) {
    switch (key) {
        case Qt::Key_Left:
        case Qt::Key_A: return kKeyLeft;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_S: return kKeyMiddle;
        case Qt::Key_Right:
        case Qt::Key_D: return kKeyRight;
        case Qt::Key_Space: return kKeyBottom;
        default: return -1;
    }
}

// Decimals that show the force at the capacity row's newton resolution.
int ForceDecimals() {
    const float resolution = ResolutionNewtons();
    if (!(resolution > 0.0f)) return 2;
    return std::clamp(static_cast<int>(std::ceil(-std::log10(resolution) - 1e-6)), 0, 4);
}

}  // namespace

QString ShortcutHelp() {
    return QObject::tr(
        "Keys: A/\u2190 left, S/Enter middle (power), D/\u2192 right, Space bottom \u2022 "
        "Force: \u2191/\u2193, PgUp/PgDn, Home = 0 N \u2022 Ctrl+S save display \u2022 Esc close");
}

GaugeWindow::GaugeWindow(WindowHost& host, QWidget* parent) : QMainWindow(parent), host_(host) {
    ReadProgramFonts();
    LogText("case WM_INITDIALOG:\n");

    setWindowTitle(tr("gzsim \u2013 force gauge simulator"));
    InitWindowResources();
    setWindowIcon(QIcon(QStringLiteral(":/gzsim/gzsim.svg")));
    view_ = new FaceView(host_, this);
    view_->setToolTip(tr("Click the gauge's keys with the mouse.\n"
                         "Keyboard: A or \u2190 left, S or Enter middle (hold 3 s: power off),\n"
                         "D or \u2192 right, Space bottom; a key stays pressed while held."));
    view_->setFocusPolicy(Qt::StrongFocus);
    view_->setAccessibleName(tr("Gauge"));
    host_.Attach(view_, this);

    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(view_, 1);
    layout->addWidget(BuildControls(), 0);
    setCentralWidget(central);
    view_->setFocus();
    BuildMenus();
    auto* help = new QLabel(ShortcutHelp(), this);
    // The line may be cut on a narrow window; it must not widen it.
    help->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    help->setToolTip(ShortcutHelp());
    statusBar()->addPermanentWidget(help, 1);

    slider_->setRange(kSliderMin, kSliderMax);
    slider_->setValue(kSliderStart);
    slider_->setPageStep(kSliderPage);
    host_.SetSlider(slider_->value());

    for (const char* name : kCapacityRowNames) capacityList_->addItem(QString::fromLatin1(name));
    capacityList_->setCurrentIndex(kCapacityStartRow);
    modelList_->addItem(QStringLiteral("GZA"));
    modelList_->addItem(QStringLiteral("GZB"));
    modelList_->setCurrentIndex(0);
    ShowForce();

    createdMs_ = QDateTime::currentMSecsSinceEpoch();
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        const bool waitForPaint = !view_->HasBeenPainted() &&
                                  QDateTime::currentMSecsSinceEpoch() - createdMs_ < kFirstPaintWaitMs;
        if (!waitForPaint) RunTimerTick();
    });
    timer_.start(kTimerMs);

    StartHostConfig(host_.Options().programDir);
    host_.StartStandLink();

    qApp->installEventFilter(this);
}

GaugeWindow::~GaugeWindow() {
    host_.StopStandLink();
    qApp->removeEventFilter(this);
    host_.Attach(nullptr, nullptr);
}

QWidget* GaugeWindow::BuildControls() {
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);

    auto* capacityLabel = new QLabel(tr("&Capacity (lbf)"), panel);
    capacityList_ = new QComboBox(panel);
    capacityList_->setEditable(false);
    // Clicking a list leaves the keyboard to the gauge; Tab still reaches it.
    capacityList_->setFocusPolicy(Qt::TabFocus);
    capacityList_->setToolTip(tr("Load cell: capacity x resolution in lbf"));
    capacityLabel->setBuddy(capacityList_);
    // activated: choosing the row already shown applies it again.
    connect(capacityList_, &QComboBox::activated, this, [this](int row) { ChooseCapacity(row); });

    auto* modelLabel = new QLabel(tr("&Model"), panel);
    modelList_ = new QComboBox(panel);
    modelList_->setEditable(false);
    modelList_->setFocusPolicy(Qt::TabFocus);
    modelList_->setToolTip(tr("Gauge model"));
    modelLabel->setBuddy(modelList_);
    connect(modelList_, &QComboBox::activated, this, [this](int row) { ChooseModel(row); });

    auto* forceTitle = new QLabel(tr("Force"), panel);
    slider_ = new QSlider(Qt::Vertical, panel);
    slider_->setTickPosition(QSlider::NoTicks);
    slider_->setAccessibleName(tr("Force"));
    slider_->setSingleStep(kSliderStep);
    slider_->setToolTip(tr("Force on the load cell: drag, mouse wheel,\n"
                           "\u2191/\u2193 step, PgUp/PgDn large step, Home zero force"));
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        host_.SetSlider(value);
        ShowForce();
    });
    forceLabel_ = new QLabel(panel);
    forceLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    forceLabel_->setToolTip(tr("Force the slider applies, in newtons"));
    QFont bold = forceLabel_->font();
    bold.setBold(true);
    forceLabel_->setFont(bold);
    // Wide enough for the largest force, so the column does not jump.
    forceLabel_->setMinimumWidth(forceLabel_->fontMetrics().horizontalAdvance(QStringLiteral("-3088.88 N")) + 4);

    column->addWidget(capacityLabel);
    column->addWidget(capacityList_);
    column->addSpacing(8);
    column->addWidget(modelLabel);
    column->addWidget(modelList_);
    column->addSpacing(16);
    column->addWidget(forceTitle);
    auto* forceRow = new QHBoxLayout();
    forceRow->addWidget(forceLabel_, 1, Qt::AlignTop);
    forceRow->addWidget(slider_, 0);
    column->addLayout(forceRow, 1);
    return panel;
}

void GaugeWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* saveDisplay = file->addAction(tr("&Save display as PNG\u2026"), this, &GaugeWindow::SaveDisplayAs);
    saveDisplay->setShortcut(QKeySequence::Save);
    QAction* saveFace = file->addAction(tr("Save &gauge picture as PNG\u2026"), this, &GaugeWindow::SaveFaceAs);
    saveFace->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    file->addSeparator();
    QAction* quit = file->addAction(tr("&Close"), this, &QWidget::close);
    quit->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Q)});
    QMenu* helpMenu = menuBar()->addMenu(tr("&Help"));
    QAction* shortcuts = helpMenu->addAction(tr("&Keyboard shortcuts"), this, &GaugeWindow::ShowShortcuts);
    shortcuts->setShortcut(QKeySequence::HelpContents);
}

void GaugeWindow::RunTimerTick() {
    // A message box shown by the firmware runs its own event loop; the timer
    // must not start another tick inside this one.
    if (inTick_ || closed_) return;
    inTick_ = true;
    CheckDisplayLost();
    DeviceTimerTick();
    FlushDisplay();
    inTick_ = false;
    ShowForce();
    view_->FlushChanges();
}

void GaugeWindow::SetTicking(bool on) {
    if (on && !closed_) {
        timer_.start(kTimerMs);
    } else {
        timer_.stop();
    }
}

void GaugeWindow::ChooseCapacity(int row) {
    if (row < 0 || row >= capacityList_->count()) return;
    capacityList_->setCurrentIndex(row);
    OnCapacitySelected(row);
    slider_->setMaximum(kSliderMax);
    ShowForce();
}

void GaugeWindow::ChooseModel(int row) {
    if (row < 0 || row >= modelList_->count()) return;
    modelList_->setCurrentIndex(row);
    OnModelSelected(row);
}

void GaugeWindow::SetSliderPosition(int position) { slider_->setValue(position); }

void GaugeWindow::ShowForce() {
    const float newtons = SliderPositionNewtons(slider_->value());
    const QString text = QStringLiteral("%1 N").arg(static_cast<double>(newtons), 0, 'f', ForceDecimals());
    if (forceLabel_->text() != text) forceLabel_->setText(text);
}

void GaugeWindow::FitToScreen() {
    const QScreen* s = screen();
    if (s != nullptr) FitTo(s->availableGeometry().size());
}

void GaugeWindow::FitTo(QSize available) {
    // What the window needs beside the picture, taken once while the size
    // hints are those of the unscaled picture (a hidden window's layout does
    // not recompute them when the picture's scale changes).
    if (!chromeSize_.isValid()) {
        view_->SetPreferredScale(1.0);
        chromeSize_ = sizeHint() - view_->sizeHint();
    }
    // The window manager's frame is not known before the window is shown.
    const int titleBar = std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight), 32) + 8;
    const double byWidth = static_cast<double>(available.width() - chromeSize_.width() - 8) / platform::kFaceWidth;
    const double byHeight =
        static_cast<double>(available.height() - chromeSize_.height() - titleBar) / platform::kFaceHeight;
    view_->SetPreferredScale(std::min({1.0, byWidth, byHeight}));
    resize(chromeSize_ + view_->sizeHint());
}

bool GaugeWindow::SaveDisplayPng(const QString& path) {
    return WritePng(path.toStdString(), host_.DisplayPixels(), platform::kDisplayWidth, platform::kDisplayHeight);
}

bool GaugeWindow::SaveFacePng(const QString& path) {
    return WritePng(path.toStdString(), host_.Face(), platform::kFaceWidth, platform::kFaceHeight);
}

QString GaugeWindow::AskPngPath(const QString& title, const QString& stem) {
    if (lastSaveDir_.isEmpty()) {
        lastSaveDir_ = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (lastSaveDir_.isEmpty() || !QDir(lastSaveDir_).exists()) lastSaveDir_ = QDir::currentPath();
    }
    const QString name = stem + QDateTime::currentDateTime().toString(QStringLiteral("-yyyyMMdd-hhmmss")) + ".png";
    QString path = QFileDialog::getSaveFileName(this, title, QDir(lastSaveDir_).filePath(name),
                                                tr("PNG images (*.png)"));
    if (path.isEmpty()) return path;
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) path += QStringLiteral(".png");
    lastSaveDir_ = QFileInfo(path).absolutePath();
    return path;
}

void GaugeWindow::SaveDisplayAs() {
    const QString path = AskPngPath(tr("Save display"), QStringLiteral("gzsim-display"));
    if (path.isEmpty()) return;
    if (SaveDisplayPng(path)) {
        statusBar()->showMessage(tr("Display saved to %1").arg(path), 5000);
    } else {
        QMessageBox::warning(this, tr("Save display"), tr("Cannot write %1.").arg(path));
    }
}

void GaugeWindow::SaveFaceAs() {
    const QString path = AskPngPath(tr("Save gauge picture"), QStringLiteral("gzsim-gauge"));
    if (path.isEmpty()) return;
    if (SaveFacePng(path)) {
        statusBar()->showMessage(tr("Gauge picture saved to %1").arg(path), 5000);
    } else {
        QMessageBox::warning(this, tr("Save gauge picture"), tr("Cannot write %1.").arg(path));
    }
}

void GaugeWindow::ShowShortcuts() {
    QMessageBox::information(
        this, tr("Keyboard shortcuts"),
        tr("<table>"
           "<tr><td><b>A</b> or <b>\u2190</b></td><td>left key</td></tr>"
           "<tr><td><b>S</b> or <b>Enter</b></td><td>middle key (hold 3 s to switch off)</td></tr>"
           "<tr><td><b>D</b> or <b>\u2192</b></td><td>right key</td></tr>"
           "<tr><td><b>Space</b></td><td>bottom key</td></tr>"
           "<tr><td><b>\u2191</b> / <b>\u2193</b></td><td>force one step up / down</td></tr>"
           "<tr><td><b>PgUp</b> / <b>PgDn</b></td><td>force a large step up / down</td></tr>"
           "<tr><td><b>Home</b></td><td>zero force</td></tr>"
           "<tr><td><b>Ctrl+S</b></td><td>save the display as PNG</td></tr>"
           "<tr><td><b>Ctrl+Shift+S</b></td><td>save the whole gauge picture as PNG</td></tr>"
           "<tr><td><b>Esc</b></td><td>close the simulator</td></tr>"
           "</table><p>A gauge key stays pressed while its keyboard key is held.</p>"));
}

void GaugeWindow::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        closed_ = true;
        timer_.stop();
        host_.SetKeyboardKey(-1);
        WriteHostConfig();
        emit Closed();
    }
    event->accept();
}

bool GaugeWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowDeactivate && watched == this) {
        // A key released while another window has the focus is never seen.
        host_.SetKeyboardKey(-1);
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != this) return false;
    // Open lists and dialogs keep their own keys, and so does a list that
    // was given the focus with Tab (only Escape still closes).
    if (QApplication::activePopupWidget() != nullptr || QApplication::activeModalWidget() != nullptr) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (qobject_cast<QComboBox*>(QApplication::focusWidget()) != nullptr && key->key() != Qt::Key_Escape) {
        return false;
    }
    return HandleKey(static_cast<QKeyEvent*>(event), type == QEvent::KeyPress);
}

bool GaugeWindow::HandleKey(QKeyEvent* event, bool press) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier) return false;
    const int key = event->key();
    const int gaugeKey = GaugeKeyFor(key);
    if (gaugeKey >= 0) {
        if (event->isAutoRepeat()) return true;
        if (press) {
            host_.SetKeyboardKey(gaugeKey);
        } else if (host_.KeyboardKey() == gaugeKey) {
            host_.SetKeyboardKey(-1);
        }
        return true;
    }
    if (!press) {
        return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
               key == Qt::Key_Home || key == Qt::Key_Escape;
    }
    switch (key) {
        case Qt::Key_Up: slider_->triggerAction(QAbstractSlider::SliderSingleStepAdd); return true;
        case Qt::Key_Down: slider_->triggerAction(QAbstractSlider::SliderSingleStepSub); return true;
        case Qt::Key_PageUp: slider_->triggerAction(QAbstractSlider::SliderPageStepAdd); return true;
        case Qt::Key_PageDown: slider_->triggerAction(QAbstractSlider::SliderPageStepSub); return true;
        case Qt::Key_Home: slider_->setValue(kZeroForcePosition); return true;
        case Qt::Key_Escape: close(); return true;
        default: return false;
    }
}

}  // namespace gzhost
