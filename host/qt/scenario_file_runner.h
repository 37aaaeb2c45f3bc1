// A scenario file run in the window (File → Run scenario, a file dropped on
// the window): read and checked at once, then run from the event loop on
// the window's clock while the user watches.
#pragma once

#include <QObject>
#include <QString>

namespace gzhost {

class GaugeWindow;
class WindowHost;

class ScenarioFileRunner : public QObject {
    Q_OBJECT

public:
    ScenarioFileRunner(GaugeWindow& window, WindowHost& host);

    // False (with the reason shown) when the file cannot be read or does
    // not parse, or a scenario runs already.
    bool Run(const QString& path);

signals:
    // The scenario ended: status 0 ran to its end.
    void Finished(int status, const QString& message);

private:
    GaugeWindow& window_;
    WindowHost& host_;
};

}  // namespace gzhost
