#include "host/qt/gauge_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "firmware/firmware.h"
#include "host/common/controls.h"
#include "host/common/host_config.h"
#include "host/common/host_startup.h"
#include "host/common/png_io.h"
#include "host/common/power_cycle.h"
#include "host/common/scenario.h"
#include "host/qt/apng_writer.h"
#include "host/qt/face_view.h"
#include "host/qt/force_control.h"
#include "host/qt/key_bindings.h"
#include "host/qt/screen_keys_label.h"
#include "host/qt/label_text.h"
#include "host/qt/side_panel.h"
#include "host/qt/window_host.h"
#include "host/qt/window_scenario.h"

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
// Slider position 5 is zero force.
constexpr int kZeroForcePosition = 5;
// Ticks wait for the first paint (so the power-on splash is seen), but not
// forever: a window started hidden still runs.
constexpr qint64 kFirstPaintWaitMs = 1000;
// Time for the window manager to frame a new window and say how.
constexpr int kFrameSettleMs = 300;
// Pixels the clock's label keeps beyond its text, so that it keeps its size
// as the digits go by.
constexpr int kTimeStatusSlack = 24;
// While the gauge shows the same picture and does nothing else, the window
// wakes once for this many ticks: a wake costs far more than a quiet tick,
// most of it in the kernel and the event loop, and twenty of them a second
// were most of what a steady reading cost. The ticks still run each at its
// own time on the firmware's clock; what the last of them draws shows at most
// (kGatherTicks - 1) x 50 ms late, and any input ends the gathering first.
constexpr int kGatherTicks = 4;
// Quiet ticks in a row before gathering: a second, longer than the
// firmware's short periodic work (a test's 500 ms keep-alive, a beep).
constexpr int kQuietTicksBeforeGathering = 20;

// The picture in a scroll area: fitted to it, or at a fixed zoom with
// scroll bars. Its size hint is the picture's, not the scroll area's
// default of a few hundred pixels.
class FaceScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        const int frame = 2 * frameWidth();
        if (widget() == nullptr) return QScrollArea::sizeHint();
        return widget()->sizeHint() + QSize(frame, frame);
    }
    QSize minimumSizeHint() const override { return widget() != nullptr ? widget()->minimumSizeHint() : QSize(); }
};

}  // namespace

QString ShortcutHelp() {
    return QObject::tr("Force: %1/%2, %3/%4, %5 = 0 N \u2022 %6 pause \u2022 %7 all keys and shortcuts")
        .arg(KeyNames(KeyAction::ForceUp), KeyNames(KeyAction::ForceDown), KeyNames(KeyAction::ForceUpLarge),
             KeyNames(KeyAction::ForceDownLarge), KeyNames(KeyAction::ForceZero), KeyNames(KeyAction::Pause),
             KeyNames(KeyAction::Shortcuts));
}

GaugeWindow::GaugeWindow(WindowHost& host, QWidget* parent, const QString& settingsPath)
    : QMainWindow(parent), host_(host), settingsPath_(settingsPath) {
    StartupSteps steps;
    steps.showControls = [this] { BuildWindow(); };
    steps.startTimer = [this] { StartTimer(); };
    StartHost(host_.Options().programDir, steps);
    host_.StartStandLink();
    RestoreSettings();
    force_->Refresh();
    ShowTimeStatus();

    qApp->installEventFilter(this);
}

void GaugeWindow::BuildWindow() {
    setWindowTitle(tr("gzsim \u2013 force gauge simulator"));
    InitWindowResources();
    setWindowIcon(QIcon(QStringLiteral(":/gzsim/gzsim.svg")));
    setAcceptDrops(true);
    view_ = new FaceView(host_, this);
    view_->setToolTip(GaugeKeysToolTip());
    view_->setFocusPolicy(Qt::StrongFocus);
    view_->setAccessibleName(tr("Gauge"));
    host_.Attach(view_, this);
    host_.SetHoldHandler([this](uint32_t ms) { HoldFirmware(ms); });
    host_.SetBeforeInput([this] { LeaveGathering(); });

    scroll_ = new FaceScroll(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidget(view_);
    scroll_->setWidgetResizable(true);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setFocusPolicy(Qt::NoFocus);

    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(scroll_, 1);
    layout->addWidget(BuildControls(), 0);
    setCentralWidget(central);

    panel_ = new SidePanel(host_, this);
    addDockWidget(Qt::RightDockWidgetArea, panel_);

    view_->setFocus();
    BuildMenus();
    timeStatus_ = new TickingText(kTimeStatusSlack, this);
    statusBar()->addWidget(timeStatus_);
    ShowPowerOnNotice();
    screenKeys_ = new ScreenKeysLabel(this);
    // The line may be cut on a narrow window; it must not widen it.
    screenKeys_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    screenKeys_->setToolTip(ShortcutHelp());
    statusBar()->addPermanentWidget(screenKeys_, 1);

    for (const char* name : kCapacityRowNames) capacityList_->addItem(QString::fromLatin1(name));
    capacityList_->setCurrentIndex(kCapacityStartRow);
    modelList_->addItem(QStringLiteral("GZA"));
    modelList_->addItem(QStringLiteral("GZB"));
    modelList_->setCurrentIndex(kModelStartRow);
    host_.SetSlider(Slider()->value());
}

void GaugeWindow::StartTimer() {
    createdMs_ = QDateTime::currentMSecsSinceEpoch();
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        const bool waitForPaint = !view_->HasBeenPainted() &&
                                  QDateTime::currentMSecsSinceEpoch() - createdMs_ < kFirstPaintWaitMs;
        if (!waitForPaint) RunTimerWake();
    });
    // The first tick (the power-on and its splash) as soon as the face is on
    // screen, not up to a tick later; the ticks keep their spacing from it.
    connect(view_, &FaceView::FirstPainted, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (!timer_.isActive()) return;  // paused, or not ticking
            RunTimerTick();
            ApplyTimer();
        });
    });
    ApplyTimer();
}

GaugeWindow::~GaugeWindow() {
    host_.StopStandLink();
    qApp->removeEventFilter(this);
    if (recorder_ != nullptr) recorder_->Close(host_.TickCountMs());
    host_.SetHoldHandler(nullptr);
    host_.SetBeforeInput(nullptr);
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

    auto* forceTitle = new QLabel(tr("&Force"), panel);
    force_ = new ForceControl(panel);
    forceTitle->setBuddy(force_->Field());
    connect(force_->Slider(), &QSlider::valueChanged, this, [this](int value) { host_.SetSlider(value); });
    // The tick that takes the move is at most a timer's interval away (not
    // inside a tick: a hold or a message box keeps it waiting).
    force_->Slider()->SetMoveMayWait([this] {
        return timer_.isActive() && timer_.interval() <= kTimerMs && !inTick_ && !holding_;
    });

    column->addWidget(capacityLabel);
    column->addWidget(capacityList_);
    column->addSpacing(8);
    column->addWidget(modelLabel);
    column->addWidget(modelList_);
    column->addSpacing(16);
    column->addWidget(forceTitle);
    column->addWidget(force_, 1);
    return panel;
}

QSlider* GaugeWindow::Slider() const { return force_->Slider(); }

TickingText* GaugeWindow::ForceLabel() const { return force_->NewtonsLabel(); }

void GaugeWindow::RunTimerWake() {
    if (inTick_ || closed_) return;
    const int ticks = ticksPerWake_;
    for (int lag = ticks - 1; lag >= 0 && !closed_; --lag) {
        host_.SetTickLag(static_cast<uint32_t>(lag) * kTimerMs);
        RunTimerTick();
    }
    host_.SetTickLag(0);
    lastTickMs_ = host_.TickCountMs();
    if (host_.TakeActivity() || !MayGather()) {
        quietTicks_ = 0;
        ticksPerWake_ = 1;
    } else {
        quietTicks_ += ticks;
        quietTicks_ = std::min(quietTicks_, kQuietTicksBeforeGathering);
        if (quietTicks_ >= kQuietTicksBeforeGathering) ticksPerWake_ = kGatherTicks;
    }
    // A changed spacing, or the first wake after LeaveGathering's.
    if (realign_ || ticksPerWake_ != ticks) {
        realign_ = false;
        ApplyTimer();
    }
}

bool GaugeWindow::MayGather() const {
    // Paused, held, scripted or recorded, every tick keeps its own wake.
    const SimClock& clock = host_.Clock();
    // (A key or button held is activity: TakeActivity.)
    return ticking_ && !clock.Paused() && !scenarioRunning_ && recorder_ == nullptr && !holding_;
}

void GaugeWindow::SetScenarioRunning(bool running) {
    if (running) LeaveGathering();
    scenarioRunning_ = running;
}

void GaugeWindow::LeaveGathering() {
    quietTicks_ = 0;
    if (ticksPerWake_ == 1) return;
    ticksPerWake_ = 1;
    if (inTick_ || closed_) return;  // the wake running now puts the timer back
    // The ticks whose time passed since the last wake run first, so that
    // what comes next (an input) reaches the tick after them, as it would
    // have with a wake every tick.
    const uint32_t now = host_.TickCountMs();
    // More than a wake's ticks are due only after the process was stopped:
    // as the ordinary timer does, the ticks of that stall are left out.
    const uint32_t mostDue = static_cast<uint32_t>(kGatherTicks * kTimerMs);
    if (now - lastTickMs_ > mostDue) lastTickMs_ = now - mostDue;
    while (now - lastTickMs_ >= static_cast<uint32_t>(kTimerMs) && !closed_) {
        lastTickMs_ += kTimerMs;
        host_.SetTickLag(now - lastTickMs_);
        RunTimerTick();
    }
    host_.SetTickLag(0);
    // The next tick at its own time, and every 50 ms from there.
    if (!ticking_ || host_.Clock().Paused() || closed_) return;
    const int wall = host_.Clock().WallMsFor(lastTickMs_ + kTimerMs - now);
    timer_.start(std::max(0, wall));
    realign_ = true;
}

void GaugeWindow::RunTimerTick() {
    // A message box shown by the firmware, or its hold, runs an event loop;
    // the timer must not start another tick inside this one.
    if (inTick_ || closed_) return;
    inTick_ = true;
    host_.BeginTick();
    host_.Recorder().BeforeTick(host_.TickCountMs(), host_.CursorClientPos(), host_.LeftButtonDown(),
                                host_.SliderPosition());
    FirmwareTimerTick();
    FlushDisplay();
    host_.Trace().Tick(host_.TickCountMs());
    host_.Recorder().AfterTick(host_.TickCountMs());
    inTick_ = false;
    AfterTick();
}

void GaugeWindow::AfterTick() {
    // What the user did to the firmware while it was busy.
    std::vector<std::function<void()>> actions;
    actions.swap(afterTick_);
    for (auto& action : actions) action();
    ShowPowerOnNotice();
    force_->Refresh();
    view_->SetPressedKey(host_.PressedKey());
    view_->FlushChanges();
    screenKeys_->Update(host_.PressedKey());
    panel_->Update();
    if (recorder_ != nullptr) recorder_->AddFrame(host_.DisplayPixels(), host_.TickCountMs());
    ShowTimeStatus();
}

void GaugeWindow::OutsideTick(std::function<void()> action) {
    LeaveGathering();
    if (inTick_) {
        afterTick_.push_back(std::move(action));
    } else {
        action();
    }
}

void GaugeWindow::HoldFirmware(uint32_t ms) {
    // The firmware's thread stays here, as the gauge's does, but the window
    // goes on painting and taking input: the input queue keeps what the
    // user does for the ticks after the hold, in order.
    SimClock& clock = host_.Clock();
    const uint32_t start = clock.NowMs();
    holding_ = true;
    view_->RepaintNow();
    QEventLoop loop;
    holdLoop_ = &loop;
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &GaugeWindow::Closed, &loop, &QEventLoop::quit);
    while (!closed_) {
        const uint32_t done = clock.NowMs() - start;
        if (done >= ms) break;
        const int wall = clock.WallMsFor(ms - done);
        // Paused: look again now and then (a step or resume moves it on).
        wake.start(wall < 0 ? 20 : std::min(wall, 20));
        loop.exec();
        view_->SetPressedKey(host_.PressedKey());
        ShowTimeStatus();
    }
    // Closed meanwhile: the hold is over at once, as if its time had
    // passed, so the firmware finishes its tick and the program can end.
    const uint32_t done = clock.NowMs() - start;
    if (done < ms) clock.Advance(ms - done);
    holdLoop_ = nullptr;
    holding_ = false;
}

void GaugeWindow::SetTicking(bool on) {
    LeaveGathering();
    ticking_ = on;
    ApplyTimer();
}

void GaugeWindow::ApplyTimer() {
    const SimClock& clock = host_.Clock();
    if (!ticking_ || clock.Paused() || closed_) {
        timer_.stop();
        return;
    }
    // Ticks come kTimerMs apart on the firmware's clock.
    const int interval = std::max(1, static_cast<int>(std::lround(kTimerMs / clock.Speed())));
    timer_.start(interval * ticksPerWake_);
}

void GaugeWindow::SetPaused(bool paused) {
    LeaveGathering();
    host_.Clock().SetPaused(paused);
    if (holdLoop_ != nullptr) holdLoop_->quit();
    if (pauseAction_ != nullptr && pauseAction_->isChecked() != paused) pauseAction_->setChecked(paused);
    ApplyTimer();
    ShowTimeStatus();
}

bool GaugeWindow::Paused() const { return host_.Clock().Paused(); }

void GaugeWindow::Step() {
    if (!Paused()) SetPaused(true);
    host_.Clock().Advance(kTimerMs);
    // Inside a hold the step only moves the hold on.
    if (holdLoop_ != nullptr) holdLoop_->quit();
    if (!inTick_) RunTimerTick();
    ShowTimeStatus();
}

void GaugeWindow::SetSpeed(double speed) {
    LeaveGathering();
    host_.Clock().SetSpeed(speed);
    if (speedGroup_ != nullptr) {
        for (QAction* a : speedGroup_->actions()) {
            if (std::abs(a->data().toDouble() - host_.Clock().Speed()) < 1e-9) a->setChecked(true);
        }
    }
    ApplyTimer();
    ShowTimeStatus();
}

double GaugeWindow::Speed() const { return host_.Clock().Speed(); }

void GaugeWindow::ShowTimeStatus() {
    if (timeStatus_ == nullptr) return;
    const SimClock& clock = host_.Clock();
    const uint32_t ms = clock.NowMs();
    // Running, the clock shows whole seconds: tenths would repaint the label
    // ten times a second, most of what the window costs while the reading
    // is steady. Paused (and stepping), the tenths show where it stands.
    const auto shown = std::make_tuple(clock.Paused() ? ms / 100 : ms / 1000, clock.Paused(), clock.Speed(),
                                       holding_, (Recording() ? 1 : 0) | (RecordingSession() ? 2 : 0) |
                                                     (controlConnected_ ? 4 : 0));
    if (shown == timeStatusShown_) return;
    timeStatusShown_ = shown;
    QString text = clock.Paused() ? QStringLiteral("%1.%2 s").arg(ms / 1000).arg((ms % 1000) / 100)
                                  : QStringLiteral("%1 s").arg(ms / 1000);
    if (clock.Paused()) {
        text += tr(" \u2013 paused");
    } else if (std::abs(clock.Speed() - 1.0) > 1e-9) {
        text += QStringLiteral(" \u2013 %1\u00d7").arg(clock.Speed());
    }
    if (holding_) text += tr(" \u2013 gauge busy");
    if (Recording()) text += tr(" \u2013 \u25cf recording");
    if (RecordingSession()) text += tr(" \u2013 \u25cf recording session");
    if (controlConnected_) text += tr(" \u2013 control client connected");
    timeStatus_->SetText(text);
}

void GaugeWindow::ChooseCapacity(int row) {
    if (row < 0 || row >= capacityList_->count()) return;
    capacityList_->setCurrentIndex(row);
    OutsideTick([this, row] {
        host_.ChooseCapacity(row);
        host_.Recorder().CapacityChosen(row);
        Slider()->setMaximum(platform::kSliderMax);
        force_->Refresh();
        ShowPowerOnNotice();
    });
}

void GaugeWindow::ChooseModel(int row) {
    if (row < 0 || row >= modelList_->count()) return;
    modelList_->setCurrentIndex(row);
    OutsideTick([this, row] {
        host_.ChooseModel(row);
        host_.Recorder().ModelChosen(row);
        ShowPowerOnNotice();
    });
}

void GaugeWindow::SetSliderPosition(int position) { Slider()->setValue(position); }

void GaugeWindow::PowerCycle() {
    OutsideTick([this] {
        PowerCycleGauge(host_);
        view_->FlushChanges();
        statusBar()->showMessage(tr("Power cycled: the gauge starts afresh"), 4000);
    });
}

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

bool GaugeWindow::SaveDisplayPng(const QString& path) {
    return WritePng(path.toStdString(), host_.DisplayPixels(), platform::kDisplayWidth, platform::kDisplayHeight);
}

bool GaugeWindow::SaveFacePng(const QString& path) {
    return WritePng(path.toStdString(), host_.Face(), platform::kFaceWidth, platform::kFaceHeight);
}

bool GaugeWindow::StartRecording(const QString& path) {
    if (recorder_ != nullptr) return false;
    auto recorder = std::make_unique<ApngWriter>();
    std::string error;
    if (!recorder->Open(path.toStdString(), platform::kDisplayWidth, platform::kDisplayHeight, error)) {
        statusBar()->showMessage(QString::fromStdString(error), 8000);
        return false;
    }
    recorder->AddFrame(host_.DisplayPixels(), host_.TickCountMs());
    recorder_ = std::move(recorder);
    if (recordAction_ != nullptr && !recordAction_->isChecked()) recordAction_->setChecked(true);
    ShowTimeStatus();
    return true;
}

bool GaugeWindow::StopRecording() {
    if (recorder_ == nullptr) return false;
    const QString path = QString::fromStdString(recorder_->Path());
    const int frames = recorder_->Frames();
    const bool ok = recorder_->Close(host_.TickCountMs());
    recorder_.reset();
    if (recordAction_ != nullptr && recordAction_->isChecked()) recordAction_->setChecked(false);
    statusBar()->showMessage(ok ? tr("Recording saved to %1 (%2 frames)").arg(path).arg(frames)
                                : tr("Cannot write the recording %1").arg(path),
                             8000);
    ShowTimeStatus();
    return ok;
}

bool GaugeWindow::Recording() const { return recorder_ != nullptr; }

bool GaugeWindow::RunScenarioFile(const QString& path) {
    if (scenarioRunning_) {
        statusBar()->showMessage(tr("A scenario is running already"), 5000);
        return false;
    }
    std::ifstream in(path.toStdString());
    if (!in) {
        QMessageBox::warning(this, tr("Run scenario"), tr("Cannot open %1.").arg(path));
        return false;
    }
    ParseResult parsed = ParseScenario(in, path.toStdString());
    if (!parsed.error.empty()) {
        QMessageBox::warning(this, tr("Run scenario"), QString::fromStdString(parsed.error));
        return false;
    }
    SetScenarioRunning(true);
    const std::string baseDir = QFileInfo(path).absolutePath().toStdString();
    // Started from the event loop, never from inside a tick or a hold.
    QTimer::singleShot(0, this, [this, path, baseDir, commands = std::move(parsed.commands)] {
        statusBar()->showMessage(tr("Running %1").arg(QFileInfo(path).fileName()));
        const RunResult result = RunWindowScenario(*this, host_, commands, path.toStdString(), baseDir, false);
        SetScenarioRunning(false);
        if (closed_) return;
        if (result.status == 0) {
            statusBar()->showMessage(tr("%1 ran to its end").arg(QFileInfo(path).fileName()), 8000);
        } else {
            statusBar()->clearMessage();
            QMessageBox::warning(this, tr("Scenario"), QString::fromStdString(result.message));
        }
        emit ScenarioFinished(result.status, QString::fromStdString(result.message));
    });
    return true;
}

void GaugeWindow::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        closed_ = true;
        timer_.stop();
        host_.SetKeyboardKey(-1);
        if (recorder_ != nullptr) StopRecording();
        if (RecordingSession()) StopSessionRecording();
        SaveSettings();
        WriteHostConfig();
        emit Closed();
    }
    event->accept();
}

void GaugeWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.front().isLocalFile()) event->acceptProposedAction();
}

void GaugeWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return;
    event->acceptProposedAction();
    RunScenarioFile(urls.front().toLocalFile());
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
    if (!press) return true;
    QSlider* slider = Slider();
    switch (*action) {
        case KeyAction::ForceUp: slider->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
        case KeyAction::ForceDown: slider->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
        case KeyAction::ForceUpLarge: slider->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
        case KeyAction::ForceDownLarge: slider->triggerAction(QAbstractSlider::SliderPageStepSub); break;
        case KeyAction::ForceZero: slider->setValue(kZeroForcePosition); break;
        case KeyAction::Close: close(); break;
        default: return false;
    }
    return true;
}

}  // namespace gzhost
