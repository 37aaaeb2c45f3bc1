// The simulator's window: the gauge picture with its keys, the force
// control, the capacity and model lists, the side panel with the
// transmitted lines, the log and the gauge's state, and the timer that runs
// the firmware on the window's clock (paused, stepped, slower or faster).
#pragma once

#include <QMainWindow>
#include <QMargins>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

class QActionGroup;
class QComboBox;
class QEventLoop;
class QLabel;
class QScrollArea;
class QSlider;

namespace gzhost {

class ApngWriter;
class FaceView;
class TickingText;
class ForceControl;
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

    // One timer tick: the next input, the display check, the firmware tick,
    // then the changed parts of the picture are shown.
    void RunTimerTick();
    // The timer runs from the start; tests drive ticks themselves.
    void SetTicking(bool on);
    // What the timer does when it fires: the ticks due (one, or several
    // while nothing happens on the gauge), then whether to go on gathering.
    void RunTimerWake();
    // Ticks the timer runs a wake: 1, or kGatherTicks while the gauge is quiet.
    int TicksPerWake() const { return ticksPerWake_; }
    // A scenario drives the window (its waits and checks expect every tick
    // on time): no ticks are gathered, and no second scenario starts.
    void SetScenarioRunning(bool running);
    bool ScenarioRunning() const { return scenarioRunning_; }

    // Time control: the firmware's clock stopped, one 50 ms step while
    // stopped, and its speed (0.25 to 10 times the wall clock).
    void SetPaused(bool paused);
    bool Paused() const;
    void Step();
    void SetSpeed(double speed);
    double Speed() const;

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
    bool Holding() const { return holding_; }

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
    void HoldFirmware(uint32_t ms);
    void OutsideTick(std::function<void()> action);
    void ApplyTimer();
    bool MayGather() const;
    void LeaveGathering();
    void ShowTimeStatus();
    bool HandleKey(QKeyEvent* event, bool press);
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
    QTimer timer_;
    QEventLoop* holdLoop_ = nullptr;  // while the firmware is held
    std::unique_ptr<ApngWriter> recorder_;
    std::vector<std::function<void()>> afterTick_;
    QString lastSaveDir_;
    QSize chromeSize_;  // the window beside the picture
    Zoom zoom_ = Zoom::Fit;
    bool ticking_ = true;
    bool inTick_ = false;
    bool holding_ = false;
    bool closed_ = false;
    bool scenarioRunning_ = false;
    qint64 createdMs_ = 0;
    // Gathering quiet ticks (RunTimerWake): ticks a wake, quiet ticks in a
    // row, the firmware clock at the last tick the timer ran, and whether
    // the next wake puts the timer back on its usual spacing.
    int ticksPerWake_ = 1;
    int quietTicks_ = 0;
    uint32_t lastTickMs_ = 0;
    bool realign_ = false;
};

// The window's own keys in one line: the status line's tooltip.
QString ShortcutHelp();

}  // namespace gzhost
