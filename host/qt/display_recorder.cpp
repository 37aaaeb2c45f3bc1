/*
 * Connects the window host to an ApngWriter: Start opens the file at the display's size and
 * records the current display, AddFrame passes on each later display state with the host's tick
 * time, and Stop or destruction closes the file.
 */
#include "host/qt/display_recorder.h"

#include "host/qt/apng_writer.h"
#include "host/qt/window_host.h"
#include "platform/platform.h"

namespace gzhost {

DisplayRecorder::DisplayRecorder(WindowHost& host) : host_(host) {}

DisplayRecorder::~DisplayRecorder() {
    if (writer_ != nullptr) writer_->Close(host_.TickCountMs());
}

bool DisplayRecorder::Start(const QString& path, std::string& error) {
    if (writer_ != nullptr) {
        error = "a recording runs already";
        return false;
    }
    auto writer = std::make_unique<ApngWriter>();
    if (!writer->Open(path.toStdString(), platform::kDisplayWidth, platform::kDisplayHeight, error)) return false;
    // The writer is kept only after Open succeeds and this first frame has been added, so Active()
    // never reports a writer that failed to open.
    writer->AddFrame(host_.DisplayPixels(), host_.TickCountMs());
    writer_ = std::move(writer);
    return true;
}

void DisplayRecorder::AddFrame() {
    if (writer_ != nullptr) writer_->AddFrame(host_.DisplayPixels(), host_.TickCountMs());
}

std::optional<DisplayRecorder::Finished> DisplayRecorder::Stop() {
    if (writer_ == nullptr) return std::nullopt;
    Finished finished;
    finished.path = QString::fromStdString(writer_->Path());
    // This is read before Close because Close clears the pending frame that Frames() counts.
    finished.frames = writer_->Frames();
    finished.written = writer_->Close(host_.TickCountMs());
    writer_.reset();
    return finished;
}

}  // namespace gzhost
