// What both hosts share: the face picture in memory, the data files, the
// program's own files, the log and data outputs, and named events.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/common/controls.h"
#include "host/common/serial_port.h"
#include "host/common/session_recorder.h"
#include "host/common/trace_writer.h"
#include "host/common/transmitted_lines.h"
#include "platform/platform.h"

namespace gzhost {

class StandLinkHost;

struct HostOptions {
    std::string dataDir = ".";
    std::string runtimeDir;      // empty: the default
    std::string dataOutPath;     // "" none, "-" stdout
    std::string logPath;         // "" none, "-" stderr
    std::string programDir;      // directory of the executable
    bool serial = false;         // transmitted lines also to a pseudo-terminal
    std::string tracePath;       // "" none, "-" stdout: a CSV line a tick
};

class HostBase : public platform::Host {
public:
    // Hands the face picture to the firmware to draw on; a host stays where
    // it was made, since the firmware keeps the picture's address. The
    // picture is read here unless the caller read it already
    // (LoadFacePicture, with the options' program directory filled in).
    explicit HostBase(const HostOptions& options, std::vector<uint32_t> picture = {});
    ~HostBase() override;
    HostBase(const HostBase&) = delete;
    HostBase& operator=(const HostBase&) = delete;

    uint32_t PictureOwnPixel(int32_t x, int32_t y) override;

    void LogWrite(const char* text) override;
    void LogWrite(const char16_t* text) override;
    void ErrorLine(const char* text) override;
    void MessageBox(const char* text, const char* caption) override;
    [[noreturn]] void Exit(int status) override;

    long ReadDataFile(const char* name, void* buffer, size_t size) override;
    platform::SaveResult WriteDataFile(const char* name, const void* data, size_t size) override;
    bool ReadProgramFile(const char* name, std::vector<uint8_t>& out) override;

    void SignalEvent(const char* name) override;
    void DataOutput(const char* text) override;

    // The simulated device (simulated_device.cpp): its load cell and its
    // Bluetooth module are what the user chose in the lists.
    int8_t DeviceParameter(uint32_t number) override;
    bool BluetoothModulePresent() override;
    // The user chose a capacity row or a model: the firmware takes it at
    // once, and the device answers with it from the next power-on on.
    // Rows outside the lists are ignored.
    void ChooseCapacity(int row);
    void ChooseModel(int row);
    int ChosenCapacity() const { return chosenCapacity_; }
    int ChosenModel() const { return chosenModel_; }
    // True while a choice differs from what the gauge read at its last
    // power-on: the overload thresholds (capacity), the Bluetooth module
    // and the splash (model) follow it only from the next one. False
    // before the first.
    bool CapacityAwaitsPowerOn() const { return poweredCapacity_ >= 0 && poweredCapacity_ != chosenCapacity_; }
    bool ModelAwaitsPowerOn() const { return poweredModel_ >= 0 && poweredModel_ != chosenModel_; }
    void SendStandCommand(const void* message, size_t size) override;

    // The stand link's sockets in the runtime directory: commands go out on
    // a thread of their own and the stand's stream is served. Without it
    // commands are only kept for the state line.
    void StartStandLink();
    void StopStandLink();
    StandLinkHost* StandLink() const { return standLink_.get(); }
    // Writes the session as a scenario while asked to (--record): the
    // hosts hand it their inputs, and the stand link its messages.
    SessionRecorder& Recorder() { return recorder_; }
    // The runtime directory in effect (the option, else the default).
    std::string RuntimeDir() const;

    // The face picture as shown: 1065 x 961, 0xRRGGBB row by row.
    const std::vector<uint32_t>& Face() const { return face_; }
    // One pixel of it; 0 outside.
    uint32_t GetFacePixel(int32_t x, int32_t y) const;
    // Paints over it from the host's side (the window tests).
    void FillFaceRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rgb);
    // The display area as shown (after any flip), 320 x 240.
    std::vector<uint32_t> DisplayPixels() const;
    // Restores the bare picture (as a window system's repaint would).
    void RepaintPicture();
    // Counts the firmware's pixel writes into the display, for tests and
    // benchmarks.
    uint64_t PixelWrites() const;

    // The lines the gauge transmitted, in order (a line may arrive in
    // pieces; it counts once its end has come): all counted, the newest kept.
    const TransmittedLines& Transmitted() const { return transmitted_; }
    // True when a line not looked at before contains text; each line is
    // matched once.
    bool TakeLineWith(const std::string& text);

    const HostOptions& Options() const { return options_; }
    // With the serial option: the pseudo-terminal the lines go to (its path
    // is printed on the error stream at start). False when it was asked for
    // and could not be opened.
    bool SerialReady() const { return !options_.serial || serial_.IsOpen(); }
    const SerialPort& Serial() const { return serial_; }
    // The trace of every tick (--trace, the scenario's `trace`); the host
    // calls its Tick after each tick.
    TraceWriter& Trace() { return trace_; }
    // Temporary files of a save older than this are left over from a killed
    // program and are removed at start.
    static constexpr long kStaleSaveSeconds = 60;
    std::string DataPath(const char* name) const;

private:
    void CopyToLogFile(const char* text);
    void ClearStaleSaves();
    void OpenSerialPort();

    HostOptions options_;
    std::vector<uint32_t> picture_;  // as loaded
    std::vector<uint32_t> face_;     // as shown; the firmware draws into it
    std::FILE* logFile_ = nullptr;
    std::FILE* dataOutFile_ = nullptr;
    SerialPort serial_;
    TransmittedLines transmitted_;
    size_t linesSeen_ = 0;  // a line number of transmitted_
    std::string pendingLine_;
    SessionRecorder recorder_;  // outlives the stand link that delivers to it
    std::unique_ptr<StandLinkHost> standLink_;
    TraceWriter trace_;
    int chosenCapacity_ = kCapacityStartRow;
    int chosenModel_ = kModelStartRow;
    int poweredCapacity_ = -1;  // what the last power-on read; -1 none yet
    int poweredModel_ = -1;
};

// Loads the face picture (generated asset) or, when it cannot be found, a
// plain stand-in of the right size, so that the simulator always starts.
std::vector<uint32_t> LoadFacePicture(const HostOptions& options);

// UTF-16 text up to its first 0 or its capacity, as UTF-8.
std::string Utf16ToUtf8(const char16_t* text, size_t capacity = SIZE_MAX);

// The running executable's path, empty when it cannot be found, and its
// directory ("." then).
std::string ExecutablePath();
std::string ExecutableDir();
// Makes ExecutablePath answer this path instead: the window program stands
// in for gzsim, which ran it (window_program.h).
void SetExecutablePath(const std::string& path);

// Finds a program file: beside the executable, in the installed data
// directory, then in the source tree's generated assets (development builds).
std::string FindProgramFile(const std::string& programDir, const char* name);

}  // namespace gzhost
