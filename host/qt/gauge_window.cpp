/*
 * Builds the simulator's main window and ties its widgets to the host and the tick pump. The
 * constructor hooks the pump's signals first, then hands StartHost two steps: BuildWindow makes
 * the face, the controls, the side panel, the menus and the status line, and StartTimer starts the
 * pump. Only after that do settings, the force texts and the clock's label get filled in. A
 * capacity, model or power change runs through the pump's OutsideTick, and every slider value is
 * passed on to the host. Closing shuts down the pump, the recordings and the settings once, then
 * emits Closed.
 */
#include "host/qt/gauge_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "firmware/firmware.h"
#include "host/common/controls.h"
#include "host/common/host_config.h"
#include "host/common/host_startup.h"
#include "host/common/png_io.h"
#include "host/common/power_cycle.h"
#include "host/qt/face_view.h"
#include "host/qt/force_control.h"
#include "host/qt/key_bindings.h"
#include "host/qt/screen_keys_label.h"
#include "host/qt/label_text.h"
#include "host/qt/scenario_file_runner.h"
#include "host/qt/side_panel.h"
#include "host/qt/window_host.h"

// The icon is compiled into this library; a static library's resources
// must be registered by name.
static void InitWindowResources() {
    // The static flag means the resource is registered only on the first call, however many
    // windows are built in one process.
    static bool done = false;
    if (!done) Q_INIT_RESOURCE(gzwindow);
    done = true;
}

namespace gzhost {

namespace {

// Pixels the clock's label keeps beyond its text, so that it keeps its size
// as the digits go by.
constexpr int kTimeStatusSlack = 24;

// The picture in a scroll area: fitted to it, or at a fixed zoom with
// scroll bars. Its size hint is the picture's, not the scroll area's
// default of a few hundred pixels.
class FaceScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // The view's own hint plus the frame on both sides. With the NoFrame shape that BuildWindow
    // sets, the frame adds nothing.
    QSize sizeHint() const override {
        const int frame = 2 * frameWidth();
        if (widget() == nullptr) return QScrollArea::sizeHint();
        return widget()->sizeHint() + QSize(frame, frame);
    }
    // The view's minimum with no frame added, so the layout lets the picture shrink as far as the
    // view allows.
    QSize minimumSizeHint() const override { return widget() != nullptr ? widget()->minimumSizeHint() : QSize(); }
};

}  // namespace

// pump_ is declared before scenarios_, so it exists when the runner is made. The signals are
// connected before StartHost so that the first tick's signals reach the window.
GaugeWindow::GaugeWindow(WindowHost& host, QWidget* parent, const QString& settingsPath)
    : QMainWindow(parent),
      host_(host),
      settingsPath_(settingsPath),
      pump_(std::make_unique<TickPump>(host)),
      recorder_(host),
      scenarios_(new ScenarioFileRunner(*this, host)) {
    connect(pump_.get(), &TickPump::Ticked, this, &GaugeWindow::AfterTick);
    connect(pump_.get(), &TickPump::HoldStarted, this, [this] { view_->RepaintNow(); });
    connect(pump_.get(), &TickPump::HoldWoke, this, [this] {
        view_->SetPressedKey(host_.PressedKey());
        ShowTimeStatus();
    });
    connect(pump_.get(), &TickPump::TimeChanged, this, &GaugeWindow::ShowTimeControls);
    // Paused or slower no tick comes soon: the waiting repeats act now, and
    // those that follow as they come.
    connect(pump_.get(), &TickPump::TimeChanged, this, &GaugeWindow::TakeRepeatsForTick);
    // Before each tick, any key repeats still waiting are taken, so they land in that tick.
    pump_->SetBeforeTick([this] { TakeRepeatsForTick(); });
    connect(scenarios_, &ScenarioFileRunner::Finished, this, &GaugeWindow::ScenarioFinished);
    StartupSteps steps;
    steps.showControls = [this] { BuildWindow(); };
    steps.startTimer = [this] { StartTimer(); };
    // BuildWindow has to have run by the time this returns: the lines below use force_ and the
    // status label, which it creates.
    StartHost(host_.Options().programDir, steps);
    host_.StartStandLink();
    RestoreSettings();
    force_->Refresh();
    ShowTimeStatus();

    // The filter sees events for every object in the application, not just this window. The
    // destructor removes it.
    qApp->installEventFilter(this);
}

void GaugeWindow::BuildWindow() {
    setWindowTitle(tr("gzsim \u2013 force gauge simulator"));
    // Registration has to come before the ":/gzsim/..." path below, or the icon cannot be found.
    InitWindowResources();
    setWindowIcon(QIcon(QStringLiteral(":/gzsim/gzsim.svg")));
    setAcceptDrops(true);
    view_ = new FaceView(host_, this);
    view_->setToolTip(GaugeKeysToolTip());
    view_->setFocusPolicy(Qt::StrongFocus);
    view_->setAccessibleName(tr("Gauge"));
    // Paired with Attach(nullptr, nullptr) in the destructor, so the host never keeps a view that
    // no longer exists.
    host_.Attach(view_, this);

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
    // The picture gets stretch 1 and takes all spare width; the control column keeps its own
    // width.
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

    // The lists are filled here because BuildControls, reached above, created them.
    // setCurrentIndex does not emit activated, so choosing the start rows does not call
    // ChooseCapacity or ChooseModel.
    for (const char* name : kCapacityRowNames) capacityList_->addItem(QString::fromLatin1(name));
    capacityList_->setCurrentIndex(kCapacityStartRow);
    modelList_->addItem(QStringLiteral("GZA"));
    modelList_->addItem(QStringLiteral("GZB"));
    modelList_->setCurrentIndex(kModelStartRow);
    // The slider's start value was set before BuildControls connected valueChanged, so the host is
    // given it by hand.
    host_.SetSlider(Slider()->value());
}

void GaugeWindow::StartTimer() {
    // The first tick (the power-on and its splash) as soon as the face is on
    // screen, not up to a tick later; the ticks keep their spacing from it.
    connect(view_, &FaceView::FirstPainted, this, [this] {
        // The zero-delay shot runs the tick after the first paint event returns, not inside it.
        QTimer::singleShot(0, this, [this] { pump_->TickNowIfRunning(); });
    });
    pump_->Start([this] { return view_->HasBeenPainted(); });
}

// The stand link stops first. Then the filter is removed and the host detached, so no event or
// host call reaches a half-destroyed window.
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

    auto* forceTitle = new QLabel(tr("&Force"), panel);
    force_ = new ForceControl(panel);
    forceTitle->setBuddy(force_->Field());
    // Every value the slider takes, whether dragged, typed or stepped by a key, reaches the host
    // straight away.
    connect(force_->Slider(), &QSlider::valueChanged, this, [this](int value) { host_.SetSlider(value); });
    // The tick that takes the move is at most a timer's interval away (not
    // inside a tick: a hold or a message box keeps it waiting).
    force_->Slider()->SetMoveMayWait([this] { return pump_->NextTickSoon(); });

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

// Rows out of range are ignored. Setting the index keeps the list in step when a scenario or the
// settings choose the row instead of the user.
void GaugeWindow::ChooseCapacity(int row) {
    if (row < 0 || row >= capacityList_->count()) return;
    capacityList_->setCurrentIndex(row);
    pump_->OutsideTick([this, row] {
        host_.ChooseCapacity(row);
        host_.Recorder().CapacityChosen(row);
        Slider()->setMaximum(platform::kSliderMax);
        // A new capacity changes CapacityNewtons, so Refresh recomputes the marks along with the
        // texts.
        force_->Refresh();
        ShowPowerOnNotice();
    });
}

void GaugeWindow::ChooseModel(int row) {
    if (row < 0 || row >= modelList_->count()) return;
    modelList_->setCurrentIndex(row);
    pump_->OutsideTick([this, row] {
        host_.ChooseModel(row);
        host_.Recorder().ModelChosen(row);
        ShowPowerOnNotice();
    });
}

void GaugeWindow::SetSliderPosition(int position) { Slider()->setValue(position); }

void GaugeWindow::PowerCycle() {
    pump_->OutsideTick([this] {
        PowerCycleGauge(host_);
        view_->FlushChanges();
        statusBar()->showMessage(tr("Power cycled: the gauge starts afresh"), 4000);
    });
}

bool GaugeWindow::SaveDisplayPng(const QString& path) {
    // The path is converted with toStdString, which encodes it as UTF-8.
    return WritePng(path.toStdString(), host_.DisplayPixels(), platform::kDisplayWidth, platform::kDisplayHeight);
}

bool GaugeWindow::SaveFacePng(const QString& path) {
    return WritePng(path.toStdString(), host_.Face(), platform::kFaceWidth, platform::kFaceHeight);
}

bool GaugeWindow::StartRecording(const QString& path) {
    std::string error;
    // On failure the reason stays in the status line for 8 seconds, and neither the pump nor the
    // action changes.
    if (!recorder_.Start(path, error)) {
        statusBar()->showMessage(QString::fromStdString(error), 8000);
        return false;
    }
    // Every tick its own frame, at its time.
    pump_->SetEveryTickWanted(true);
    // The action is checked only when it differs, so a call that came from the action itself does
    // not set it a second time.
    if (recordAction_ != nullptr && !recordAction_->isChecked()) recordAction_->setChecked(true);
    ShowTimeStatus();
    return true;
}

bool GaugeWindow::StopRecording() {
    const std::optional<DisplayRecorder::Finished> done = recorder_.Stop();
    // With no recording running, Stop returns nothing; this returns false and leaves the pump and
    // the action as they were.
    if (!done) return false;
    pump_->SetEveryTickWanted(false);
    if (recordAction_ != nullptr && recordAction_->isChecked()) recordAction_->setChecked(false);
    statusBar()->showMessage(done->written ? tr("Recording saved to %1 (%2 frames)").arg(done->path).arg(done->frames)
                                           : tr("Cannot write the recording %1").arg(done->path),
                             8000);
    ShowTimeStatus();
    return done->written;
}

bool GaugeWindow::Recording() const { return recorder_.Active(); }

bool GaugeWindow::RunScenarioFile(const QString& path) { return scenarios_->Run(path); }

void GaugeWindow::closeEvent(QCloseEvent* event) {
    // closed_ lets a second close event skip the shutdown. The pump closes first so no tick runs
    // while the recordings stop and the settings are written. -1 releases any key held from the
    // keyboard.
    if (!closed_) {
        closed_ = true;
        pump_->Close();
        host_.SetKeyboardKey(-1);
        if (Recording()) StopRecording();
        if (RecordingSession()) StopSessionRecording();
        SaveSettings();
        WriteHostConfig();
        emit Closed();
    }
    event->accept();
}

void GaugeWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only a single local file is offered for dropping; anything else is refused by not accepting
    // it.
    if (urls.size() == 1 && urls.front().isLocalFile()) event->acceptProposedAction();
}

void GaugeWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // The drop repeats the check on its own event's data before taking the file as a scenario.
    if (urls.size() != 1 || !urls.front().isLocalFile()) return;
    event->acceptProposedAction();
    RunScenarioFile(urls.front().toLocalFile());
}

}  // namespace gzhost
