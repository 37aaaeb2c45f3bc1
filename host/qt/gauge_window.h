// The simulator's window: the gauge picture with its keys, the force slider
// with the force it applies, the capacity and model lists, and the 50 ms
// timer that runs the firmware.
#pragma once

#include <QMainWindow>
#include <QTimer>

class QComboBox;
class QLabel;
class QSlider;

namespace gzhost {

class FaceView;
class WindowHost;

class GaugeWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit GaugeWindow(WindowHost& host, QWidget* parent = nullptr);
    ~GaugeWindow() override;

    // One timer tick: the display check, the firmware tick, then the
    // changed parts of the picture are shown.
    void RunTimerTick();
    // The timer runs from the start; tests drive ticks themselves.
    void SetTicking(bool on);

    // As the user choosing in the lists or moving the slider.
    void ChooseCapacity(int row);
    void ChooseModel(int row);
    void SetSliderPosition(int position);

    // Picks a picture scale so the window, with its frame, fits the screen's
    // available area (or the given one), at most the picture's own size.
    void FitToScreen();
    void FitTo(QSize available);
    bool SaveDisplayPng(const QString& path);
    bool SaveFacePng(const QString& path);

    FaceView* View() const { return view_; }
    QSlider* Slider() const { return slider_; }
    QComboBox* CapacityList() const { return capacityList_; }
    QComboBox* ModelList() const { return modelList_; }
    QLabel* ForceLabel() const { return forceLabel_; }
    bool IsClosed() const { return closed_; }

signals:
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The start's steps that only the window has (host_startup.h).
    void BuildWindow();
    void StartTimer();
    void BuildMenus();
    QWidget* BuildControls();
    void ShowForce();
    bool HandleKey(QKeyEvent* event, bool press);
    void SaveDisplayAs();
    void SaveFaceAs();
    void ShowShortcuts();
    QString AskPngPath(const QString& title, const QString& stem);

    WindowHost& host_;
    FaceView* view_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* forceLabel_ = nullptr;
    QComboBox* capacityList_ = nullptr;
    QComboBox* modelList_ = nullptr;
    QTimer timer_;
    QString lastSaveDir_;
    QSize chromeSize_;  // the window beside the picture
    bool inTick_ = false;
    bool closed_ = false;
    qint64 createdMs_ = 0;
};

// The shortcut help shown in the status line and tooltips.
QString ShortcutHelp();

}  // namespace gzhost
