// The display recorded into an animated PNG while the window runs
// (File → Record display): the display as it was at the start, then a
// frame after every tick.
#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <string>

namespace gzhost {

class ApngWriter;
class WindowHost;

class DisplayRecorder {
public:
    explicit DisplayRecorder(WindowHost& host);
    // A recording still open is finished.
    ~DisplayRecorder();

    // False, with the reason, when the file cannot be written or a
    // recording runs already.
    bool Start(const QString& path, std::string& error);
    bool Active() const { return writer_ != nullptr; }
    // After a tick: the display as the tick left it (a frame only when it
    // changed).
    void AddFrame();

    struct Finished {
        QString path;
        int frames = 0;
        bool written = false;
    };
    // Ends the recording; none when nothing was recorded.
    std::optional<Finished> Stop();

private:
    WindowHost& host_;
    std::unique_ptr<ApngWriter> writer_;
};

}  // namespace gzhost
