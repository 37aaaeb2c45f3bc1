// The window's menus: every shortcut is also a menu item, so it can be
// found without the manual.
#include <QActionGroup>
#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include "firmware/firmware.h"
#include "host/qt/gauge_window.h"
#include "host/qt/key_bindings.h"
#include "host/qt/screen_keys.h"
#include "host/qt/side_panel.h"
#include "host/qt/sim_clock.h"
#include "host/qt/window_host.h"

namespace gzhost {

namespace {

// The speed multipliers in rising order: Slower and Faster step through them, and each one is also
// a checkable item in one exclusive group.
constexpr double kSpeeds[] = {0.25, 0.5, 1.0, 2.0, 5.0, 10.0};

// A speed's menu text, such as 0.25× or 2×.
QString SpeedName(double speed) { return QStringLiteral("%1\u00d7").arg(speed); }

}  // namespace

// Builds the menu bar and the time toolbar; each item tied to a KeyAction takes its keys from
// MenuShortcuts, so the menus and the shortcut table agree. panel_ must exist and zoom_ must hold
// the starting zoom before this runs. recordAction_, sessionAction_, pauseAction_ and the two
// groups are kept for later use.
void GaugeWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* open = file->addAction(tr("&Run scenario\u2026"), this, &GaugeWindow::OpenScenario);
    open->setShortcuts(MenuShortcuts(KeyAction::RunScenario));
    open->setToolTip(tr("Run a scenario file in the window (or drop one on it)"));
    file->addSeparator();
    // Checked while recording; ToggleRecording unchecks it again when no path is chosen or
    // recording cannot start.
    recordAction_ = file->addAction(tr("&Record display (animated PNG)"));
    recordAction_->setCheckable(true);
    recordAction_->setShortcuts(MenuShortcuts(KeyAction::RecordDisplay));
    connect(recordAction_, &QAction::triggered, this, &GaugeWindow::ToggleRecording);
    sessionAction_ = file->addAction(tr("Record &session as scenario\u2026"));
    sessionAction_->setCheckable(true);
    sessionAction_->setShortcuts(MenuShortcuts(KeyAction::RecordSession));
    sessionAction_->setToolTip(tr("Write what you do to the gauge as a scenario that replays it; "
                                  "the gauge starts afresh"));
    connect(sessionAction_, &QAction::triggered, this, &GaugeWindow::ToggleSessionRecording);
    // Each save passes the member that writes the PNG and a file-name stem, which AskPngPath turns
    // into a time-stamped default name.
    QAction* saveDisplay = file->addAction(tr("&Save display as PNG\u2026"), this, [this] {
        SavePngAs(tr("Save display"), QStringLiteral("gzsim-display"), &GaugeWindow::SaveDisplayPng);
    });
    saveDisplay->setShortcuts(MenuShortcuts(KeyAction::SaveDisplay));
    QAction* saveFace = file->addAction(tr("Save &gauge picture as PNG\u2026"), this, [this] {
        SavePngAs(tr("Save gauge picture"), QStringLiteral("gzsim-gauge"), &GaugeWindow::SaveFacePng);
    });
    saveFace->setShortcuts(MenuShortcuts(KeyAction::SaveFace));
    file->addSeparator();
    QAction* quit = file->addAction(tr("&Close"), this, &QWidget::close);
    quit->setShortcuts(MenuShortcuts(KeyAction::Close));

    QMenu* gauge = menuBar()->addMenu(tr("&Gauge"));
    QAction* cycle = gauge->addAction(tr("&Power cycle"), this, &GaugeWindow::PowerCycle);
    cycle->setShortcuts(MenuShortcuts(KeyAction::PowerCycle));
    cycle->setToolTip(tr("As taking the battery out and putting it back"));
    gauge->addAction(tr("Open &data folder"), this, &GaugeWindow::OpenDataFolder);

    QMenu* time = menuBar()->addMenu(tr("&Time"));
    pauseAction_ = time->addAction(tr("&Pause"));
    pauseAction_->setCheckable(true);
    pauseAction_->setShortcuts(MenuShortcuts(KeyAction::Pause));
    // Bound to toggled rather than triggered, so SetPaused also runs if the check is changed from
    // code.
    connect(pauseAction_, &QAction::toggled, this, [this](bool on) { SetPaused(on); });
    QAction* step = time->addAction(tr("&Step 50 ms"), this, &GaugeWindow::Step);
    step->setShortcuts(MenuShortcuts(KeyAction::Step));
    time->addSeparator();
    QAction* slower = time->addAction(tr("S&lower"), this, [this] {
        // Slower scans from the fast end for the first speed below the current one, and base()
        // points just past it. At 2×, the scan rejects 10, 5 and 2 and matches 1; base() then
        // points at 2, so it - 1 gives 1×. At 0.25× nothing matches, base() is begin, and the
        // speed stays. The 1e-9 keeps the current speed from matching itself.
        const double* it = std::find_if(std::rbegin(kSpeeds), std::rend(kSpeeds),
                                        [this](double s) { return s < Speed() - 1e-9; }).base();
        if (it != std::begin(kSpeeds)) SetSpeed(*(it - 1));
    });
    slower->setShortcuts(MenuShortcuts(KeyAction::Slower));
    QAction* faster = time->addAction(tr("&Faster"), this, [this] {
        // Faster takes the first listed speed above the current one; at 10× there is none and
        // nothing changes, and a speed between entries, say 3×, goes to 5×.
        const double* it = std::find_if(std::begin(kSpeeds), std::end(kSpeeds), [this](double s) { return s > Speed() + 1e-9; });
        if (it != std::end(kSpeeds)) SetSpeed(*it);
    });
    faster->setShortcuts(MenuShortcuts(KeyAction::Faster));
    time->addSeparator();
    speedGroup_ = new QActionGroup(this);
    for (const double speed : kSpeeds) {
        QAction* a = time->addAction(SpeedName(speed));
        a->setCheckable(true);
        a->setData(speed);
        a->setChecked(speed == 1.0);
        speedGroup_->addAction(a);
        // triggered fires only on the user's choice, not when an item is checked from code, so
        // SetSpeed is not called again that way.
        connect(a, &QAction::triggered, this, [this, speed] { SetSpeed(speed); });
    }

    QMenu* view = menuBar()->addMenu(tr("&View"));
    zoomGroup_ = new QActionGroup(this);
    // One row per zoom: its label, the Zoom it selects and the KeyAction whose keys it takes.
    const struct {
        QString name;
        Zoom zoom;
        KeyAction key;
    } zooms[] = {
        {tr("Zoom to &fit"), Zoom::Fit, KeyAction::ZoomFit},
        {tr("Zoom &1\u00d7 (display pixel for pixel)"), Zoom::Actual, KeyAction::ZoomActual},
        {tr("Zoom &2\u00d7"), Zoom::Double, KeyAction::ZoomDouble},
    };
    for (const auto& z : zooms) {
        QAction* a = view->addAction(z.name);
        a->setCheckable(true);
        a->setData(static_cast<int>(z.zoom));
        a->setShortcuts(MenuShortcuts(z.key));
        // The item for the zoom in effect starts checked.
        a->setChecked(z.zoom == zoom_);
        zoomGroup_->addAction(a);
        // Copied so the lambda captures the value and not the loop's reference.
        const Zoom zoom = z.zoom;
        connect(a, &QAction::triggered, this, [this, zoom] { SetZoom(zoom); });
    }
    view->addSeparator();
    // The panel's own toggle action shows and hides it and stays checked in step with it; only its
    // text and keys are set here.
    QAction* panel = panel_->toggleViewAction();
    panel->setText(tr("&Side panel"));
    panel->setShortcuts(MenuShortcuts(KeyAction::SidePanel));
    view->addAction(panel);

    QMenu* helpMenu = menuBar()->addMenu(tr("&Help"));
    QAction* shortcuts = helpMenu->addAction(tr("&Keys and shortcuts"), this, &GaugeWindow::ShowShortcuts);
    shortcuts->setShortcuts(MenuShortcuts(KeyAction::Shortcuts));
    helpMenu->addAction(tr("&About gzsim"), this, [this] {
        QMessageBox::about(this, tr("About gzsim"),
                           tr("<b>gzsim</b> %1<p>A simulator of a handheld digital force gauge.</p>")
                               .arg(QApplication::applicationVersion()));
    });

    // The time controls at hand.
    QToolBar* bar = addToolBar(tr("Time"));
    // QMainWindow::saveState can record a toolbar only if it has an object name.
    bar->setObjectName(QStringLiteral("timeBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->addAction(pauseAction_);
    bar->addAction(step);
    bar->addAction(slower);
    bar->addAction(faster);
    bar->addSeparator();
    bar->addAction(recordAction_);
    // Each bar item with a shortcut gets a tooltip made of its text without the & marker and its
    // first key in the platform's notation; items without a shortcut keep their default tooltip.
    for (QAction* a : bar->actions()) {
        if (!a->shortcut().isEmpty()) a->setToolTip(a->text().remove('&') + " (" + a->shortcut().toString(QKeySequence::NativeText) + ")");
    }
}

QString GaugeWindow::FirstSaveDir() const {
    // The user's Pictures folder, where pictures and animations are looked
    // for; on a desktop that has not made it yet it is made, as the desktop
    // would, rather than offering the gauge's data folder or the folder the
    // program happened to start in.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // mkpath also succeeds when the folder already exists; an empty location, or one that cannot
    // be made, falls back to the home folder.
    if (!pictures.isEmpty() && QDir().mkpath(pictures)) return pictures;
    return QDir::homePath();
}

QString GaugeWindow::AskPngPath(const QString& title, const QString& stem) {
    // The first dialog starts in FirstSaveDir, later ones in the folder of the last file chosen.
    if (lastSaveDir_.isEmpty()) lastSaveDir_ = FirstSaveDir();
    // The default name is the stem with the local date and time added, as
    // stem-yyyyMMdd-hhmmss.png, so saves made in different seconds get different names.
    const QString name = stem + QDateTime::currentDateTime().toString(QStringLiteral("-yyyyMMdd-hhmmss")) + ".png";
    QString path = QFileDialog::getSaveFileName(this, title, QDir(lastSaveDir_).filePath(name),
                                                tr("PNG images (*.png)"));
    // A cancelled dialog gives an empty path, which is returned as is so that callers stop.
    if (path.isEmpty()) return path;
    // A name that already ends in .png in any case, such as SHOT.PNG, is kept as typed.
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) path += QStringLiteral(".png");
    lastSaveDir_ = QFileInfo(path).absolutePath();
    return path;
}

void GaugeWindow::SavePngAs(const QString& title, const QString& stem, bool (GaugeWindow::*save)(const QString&)) {
    const QString path = AskPngPath(title, stem);
    if (path.isEmpty()) return;
    // The save runs through the member pointer; on success the path shows in the status line for
    // 5000 ms, on failure a warning box appears.
    if ((this->*save)(path)) {
        statusBar()->showMessage(tr("Saved to %1").arg(path), 5000);
    } else {
        QMessageBox::warning(this, title, tr("Cannot write %1.").arg(path));
    }
}

void GaugeWindow::ToggleRecording(bool on) {
    // Qt has already changed the item's check when this runs; on = false stops the recording at
    // once.
    if (!on) {
        StopRecording();
        return;
    }
    const QString path = AskPngPath(tr("Record display"), QStringLiteral("gzsim-recording"));
    // A cancelled dialog or a failed start unchecks the item, so it does not show a recording that
    // is not running.
    if (path.isEmpty() || !StartRecording(path)) recordAction_->setChecked(false);
}

void GaugeWindow::ToggleSessionRecording(bool on) {
    if (!on) {
        StopSessionRecording();
        return;
    }
    // Session files start in the last save folder, which the PNG saves share, or in the current
    // folder before any save has been made.
    const QString dir = lastSaveDir_.isEmpty() ? QDir::currentPath() : lastSaveDir_;
    const QString path = QFileDialog::getSaveFileName(this, tr("Record session as scenario"),
                                                      dir + QStringLiteral("/gzsim-session.gzs"),
                                                      tr("Scenarios (*.gzs);;All files (*)"));
    if (!path.isEmpty()) lastSaveDir_ = QFileInfo(path).absolutePath();
    // As with the display recording, a cancelled dialog or a failed start leaves the item
    // unchecked.
    if (path.isEmpty() || !StartSessionRecording(path, true)) sessionAction_->setChecked(false);
}

void GaugeWindow::OpenScenario() {
    const QString path = QFileDialog::getOpenFileName(this, tr("Run scenario"), QString(),
                                                      tr("Scenarios (*.gzs *.txt);;All files (*)"));
    // Nothing runs when the dialog is cancelled.
    if (!path.isEmpty()) RunScenarioFile(path);
}

void GaugeWindow::OpenDataFolder() {
    // A relative data folder is resolved against the current folder.
    const QString dir = QDir(QString::fromStdString(host_.Options().dataDir)).absolutePath();
    // When the desktop cannot open the folder, a message box names it instead.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(dir))) {
        QMessageBox::information(this, tr("Data folder"), tr("The gauge's files are in %1").arg(dir));
    }
}

void GaugeWindow::ShowShortcuts() {
    // What the gauge's keys do where it stands now, then every key of the
    // window.
    QMessageBox::information(this, tr("Keys and shortcuts"),
                             ScreenKeysHtml(KeysOnScreen(TakeSnapshot())) +
                                 tr("<p><b>All keys</b></p>") + ShortcutTableHtml() +
                                 tr("<p>A gauge key stays pressed while its keyboard key is held; a key the gauge "
                                    "reads as held is drawn pressed.</p>"));
}

}  // namespace gzhost
