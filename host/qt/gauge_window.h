// The simulator's window: it assembles and lays out the gauge picture with
// its keys, the force control, the capacity and model lists, the side panel
// (transmitted lines, log, state, plot), the menus and the status line, and
// wires them to the parts that do the work: the tick pump that runs the
// firmware on the window's clock, the display and session recordings, and
// the scenario runner.
#pragma once

#include <QMainWindow>
#include <QMargins>
#include <QString>

#include <memory>
#include <tuple>

#include "host/qt/display_recorder.h"
#include "host/qt/tick_pump.h"

#include "host/qt/repeats_for_tick.h"
#include "host/qt/stale_repeats.h"

class QActionGroup;
class QComboBox;
class QLabel;
class QScrollArea;
class QSlider;

namespace gzhost {

class FaceView;
class TickingText;
class ForceControl;
class ScenarioFileRunner;
class ScreenKeysLabel;
class SidePanel;
class WindowHost;

enum class Zoom { Fit, Actual, Double };

class GaugeWindow : public QMainWindow {
    Q_OBJECT

public:
    // settingsPath: the user's window settings (geometry, lists, force,
    // panel); empty remembers nothing.
    explicit GaugeWindow(WindowHost& host, QWidget* parent = nullptr, const QString& settingsPath = QString());
    ~GaugeWindow() override;

    // The tick pump (tick_pump.h) runs the firmware; these are its
    // controls as tests and scenarios use them.
    TickPump& Pump() { return *pump_; }
    void RunTimerTick() { pump_->RunTick(); }
    void SetTicking(bool on) { pump_->SetTicking(on); }
    void RunTimerWake() { pump_->RunWake(); }
    int TicksPerWake() const { return pump_->TicksPerWake(); }
    // A scenario drives the window (its waits and checks expect every tick
    // on time): no ticks are gathered, and no second scenario starts.
    void SetScenarioRunning(bool running) { pump_->SetScenarioRunning(running); }
    bool ScenarioRunning() const { return pump_->ScenarioRunning(); }

    // Time control: the firmware's clock stopped, one 50 ms step while
    // stopped, and its speed (0.25 to 10 times the wall clock).
    void SetPaused(bool paused) { pump_->SetPaused(paused); }
    bool Paused() const { return pump_->Paused(); }
    void Step() { pump_->Step(); }
    void SetSpeed(double speed) { pump_->SetSpeed(speed); }
    double Speed() const { return pump_->Speed(); }

    // As the user choosing in the lists or moving the slider.
    void ChooseCapacity(int row);
    void ChooseModel(int row);
    void SetSliderPosition(int position);
    // Pulls the battery and puts it back: the firmware starts afresh.
    void PowerCycle();

    // Picks a picture scale so the window, with its frame, fits the screen's
    // available area (or the given one), at most the picture's own size.
    // Once the window is shown and its frame known, it is kept inside.
    void FitToScreen();
    // True when the user's settings hold a window geometry to restore.
    bool HasRememberedGeometry() const;
    void FitTo(QSize available);
    void FitTo(QSize available, QMargins frame);
    void SetZoom(Zoom zoom);
    Zoom CurrentZoom() const { return zoom_; }
    bool SaveDisplayPng(const QString& path);
    bool SaveFacePng(const QString& path);
    // Records the display into an animated PNG until StopRecording.
    bool StartRecording(const QString& path);
    bool StopRecording();
    bool Recording() const;
    // Writes the session as a scenario (see session_recorder.h) until
    // StopSessionRecording; with powerCycle the gauge starts afresh first,
    // as the replay will (a session started mid-way could not be replayed).
    bool StartSessionRecording(const QString& path, bool powerCycle);
    bool StopSessionRecording();
    bool RecordingSession() const;
    // Shown in the status line: a live control client is connected.
    void SetControlConnected(bool connected);
    // Runs a scenario file in the window; false (with the reason shown)
    // when it cannot be read or one is running already.
    bool RunScenarioFile(const QString& path);
    // Where the first Save or Record dialog opens: the user's Pictures.
    QString FirstSaveDir() const;

    FaceView* View() const { return view_; }
    QSlider* Slider() const;
    ForceControl* Force() const { return force_; }
    QComboBox* CapacityList() const { return capacityList_; }
    QComboBox* ModelList() const { return modelList_; }
    TickingText* ForceLabel() const;
    QLabel* PowerOnNotice() const { return powerOnNotice_; }
    SidePanel* Panel() const { return panel_; }
    // The status line's: what the gauge keys do on the screen shown now.
    ScreenKeysLabel* ScreenKeysLine() const { return screenKeys_; }
    bool IsClosed() const { return closed_; }
    // True while the firmware holds its thread (the power-on splash).
    bool Holding() const { return pump_->Holding(); }

signals:
    void Closed();
    // A scenario run from the window ended: status 0 ran to its end.
    void ScenarioFinished(int status, const QString& message);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The start's steps that only the window has (host_startup.h).
    void BuildWindow();
    void StartTimer();
    void BuildMenus();
    QWidget* BuildControls();
    void AfterTick();
    void KeepInsideScreen();
    // The menu and tool bar follow the pump's pause and speed.
    void ShowTimeControls();
    void ShowTimeStatus();
    bool HandleKey(QKeyEvent* event, bool press);
    // A force key's step on the slider.
    void StepForce(KeyAction action);
    void TakeRepeatsForTick();
    void SavePngAs(const QString& title, const QString& stem, bool (GaugeWindow::*save)(const QString&));
    void ToggleRecording(bool on);
    void ToggleSessionRecording(bool on);
    void OpenScenario();
    void OpenDataFolder();
    void ShowShortcuts();
    QString AskPngPath(const QString& title, const QString& stem);
    void RestoreSettings();
    // Says in the status line while a list's choice waits for the next
    // power-on, with a link that power-cycles.
    void ShowPowerOnNotice();
    void SaveSettings();

    WindowHost& host_;
    QString settingsPath_;
    FaceView* view_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    ForceControl* force_ = nullptr;
    QComboBox* capacityList_ = nullptr;
    QComboBox* modelList_ = nullptr;
    SidePanel* panel_ = nullptr;
    TickingText* timeStatus_ = nullptr;
    QLabel* powerOnNotice_ = nullptr;
    ScreenKeysLabel* screenKeys_ = nullptr;
    // What the clock's label shows (time in its unit, paused, speed, busy,
    // recording): the label is set only when one of them changes.
    // Of the last: 1 the display recorded, 2 the session, 4 a control
    // client connected.
    std::tuple<uint32_t, bool, double, bool, int> timeStatusShown_{UINT32_MAX, false, 0.0, false, 0};
    QAction* pauseAction_ = nullptr;
    QAction* recordAction_ = nullptr;
    QAction* sessionAction_ = nullptr;
    bool controlConnected_ = false;
    QActionGroup* speedGroup_ = nullptr;
    QActionGroup* zoomGroup_ = nullptr;
    std::unique_ptr<TickPump> pump_;
    DisplayRecorder recorder_;
    ScenarioFileRunner* scenarios_ = nullptr;
    QString lastSaveDir_;
    QSize chromeSize_;  // the window beside the picture
    Zoom zoom_ = Zoom::Fit;
    bool closed_ = false;
    StaleRepeats staleRepeats_;
    RepeatsForTick repeatsForTick_;
};

// The window's own keys in one line: the status line's tooltip.
QString ShortcutHelp();

}  // namespace gzhost
