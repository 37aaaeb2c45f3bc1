// The side panel beside the gauge: the lines the gauge transmits as they
// come, the log lines (what gzlog shows), and the gauge's state as the
// `state` line prints it, in a table.
#pragma once

#include <QDockWidget>

#include <string>

#include "host/common/transmitted_lines.h"

class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace gzhost {

class Json;
class LineListModel;
class LineView;
class PlotPage;
class WindowHost;

class SidePanel : public QDockWidget {
    Q_OBJECT

public:
    SidePanel(WindowHost& host, QWidget* parent = nullptr);

    // After a tick: new transmitted lines and log text; the state table now
    // and then, while it is on show.
    void Update();
    // Fills the state table now.
    void ShowState();

    LineView* DataView() const { return data_; }
    LineView* LogView() const { return log_; }
    QTreeWidget* StateView() const { return state_; }
    QTabWidget* Tabs() const { return tabs_; }
    PlotPage* Plot() const { return plot_; }
    // The state table's value at a dotted path ("force.net"), empty when
    // there is none.
    QString StateValue(const QString& path) const;

private:
    QWidget* TextPage(LineView* view, const QString& saveTitle, const QString& stem);
    void SaveText(LineView* view, const QString& title, const QString& stem);
    void TakeLogLines();
    void Fill(QTreeWidgetItem* parent, const Json& value, const QString& path);

    WindowHost& host_;
    QTabWidget* tabs_ = nullptr;
    LineView* data_ = nullptr;  // the host's transmitted lines
    LineView* log_ = nullptr;
    TransmittedLines logLines_;  // the Log page's own
    QTreeWidget* state_ = nullptr;
    QTreeWidgetItem* stateRoot_ = nullptr;
    PlotPage* plot_ = nullptr;
    int ticksSinceState_ = 0;
    std::string pendingLog_;  // a log line whose end has not come yet
};

}  // namespace gzhost
