// The one interface through which the firmware reaches its host.
//
// The firmware never includes a window, POSIX or audio header; everything it
// needs from the outside world (clock, mouse, slider, the face picture it
// draws on, files, log, message box, named events, data output, the stand's
// commands) goes through the Host installed with SetHost. Two hosts
// implement it: the headless host with its virtual clock (tests, automation)
// and the Qt window.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#if defined(__GNUC__)
#define GZ_PRINTF(a, b) __attribute__((format(printf, a, b)))
#else
#define GZ_PRINTF(a, b)
#endif

namespace platform {

struct ClientPoint {
    int32_t x;
    int32_t y;
};

enum class SaveResult { Ok, CannotOpen, WriteFailed };

// ReadDataFile's results other than a byte count.
inline constexpr long kFileMissing = -1;
inline constexpr long kFileUnreadable = -2;

// A rectangle of face picture pixels.
struct FaceRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// Picture coordinates of the gauge display inside the face picture.
inline constexpr int32_t kDisplayLeft = 372;
inline constexpr int32_t kDisplayTop = 298;
inline constexpr int32_t kDisplayWidth = 320;
inline constexpr int32_t kDisplayHeight = 240;
inline constexpr int32_t kFaceWidth = 1065;
inline constexpr int32_t kFaceHeight = 961;
// The force slider's travel; position 5 is zero force.
inline constexpr int32_t kSliderMin = -13500;
inline constexpr int32_t kSliderMax = 13500;
// The picture control sits at this point of the window's client area; the
// key areas are measured in client coordinates.
inline constexpr int32_t kPictureClientX = 11;
inline constexpr int32_t kPictureClientY = 11;

class Host {
public:
    virtual ~Host() = default;

    // Millisecond tick count (wraps like an unsigned 32-bit counter).
    virtual uint32_t TickCountMs() = 0;
    // Holds the calling (firmware) thread; the headless host advances its
    // virtual clock instead of waiting.
    virtual void SleepMs(uint32_t ms) = 0;
    // Called before the firmware holds its thread for a long time, so that a
    // window can show what has been drawn so far.
    virtual void Present() {}

    // Mouse over the face picture, in the window's client coordinates.
    virtual ClientPoint CursorClientPos() = 0;
    virtual bool LeftButtonDown() = 0;
    // Force slider position, kSliderMin..kSliderMax.
    virtual int32_t SliderPosition() = 0;

    // The face picture the display is drawn on: the host hands its pixels
    // to the firmware (AttachDisplaySurface, firmware/display/
    // display_surface.h) and the firmware writes rows straight into them.
    // The rectangles drawn over are gathered and reported here when the
    // host flushes (FlushDisplay: after every tick and before a Present),
    // so that a window repaints just those.
    virtual void FaceChanged(const FaceRect* rects, int32_t count) { (void)rects, (void)count; }
    // The picture's own colour at a point, as loaded, before any drawing.
    virtual uint32_t PictureOwnPixel(int32_t x, int32_t y) = 0;

    // Diagnostics: the log channel (8-bit and UTF-16 text), a line on the
    // error stream, an error message box, and the program's end.
    virtual void LogWrite(const char* text) = 0;
    virtual void LogWrite(const char16_t* text) = 0;
    virtual void ErrorLine(const char* text) = 0;
    virtual void MessageBox(const char* text, const char* caption) = 0;
    [[noreturn]] virtual void Exit(int status) = 0;

    // The gauge's data files ("Settingsdata.bin", "Memorydata.bin"), by bare
    // name in the data directory. ReadDataFile returns the bytes read,
    // kFileMissing when there is no such file, or kFileUnreadable when it
    // exists but cannot be read (permissions, an I/O error): only a missing
    // file may be created afresh. WriteDataFile replaces the file whole and
    // never leaves a half-written file behind.
    virtual long ReadDataFile(const char* name, void* buffer, size_t size) = 0;
    virtual SaveResult WriteDataFile(const char* name, const void* data, size_t size) = 0;
    // Read-only files shipped with the program ("vngzmv1.bin",
    // "font20_60p.bin"): beside the executable or in the installed data
    // directory. False when none was found.
    virtual bool ReadProgramFile(const char* name, std::vector<uint8_t>& out) = 0;

    // Named auto-reset events (the sound request uses "VNT_SOUND_EVENT").
    virtual void SignalEvent(const char* name) = 0;

    // A line the gauge transmits on its data channel (also goes to the log).
    virtual void DataOutput(const char* text) = 0;

    // The device the gauge runs on, read at every power-on: the identity
    // memory's parameter `number` (12 is the load cell's capacity row, 11
    // the splash variant) and whether a Bluetooth module answers (a GZA has
    // one, a GZB none). The simulated device is what the host's capacity
    // and model lists choose; these answers are the lists' first choices.
    virtual int8_t DeviceParameter(uint32_t number) { return number == 12 ? 5 : 0; }
    virtual bool BluetoothModulePresent() { return true; }

    // One command message for the test stand. The host sends the messages in
    // the order handed over, each as one transaction with the stand that
    // waits at most 1000 ms for the reply, on a thread of its own: the call
    // returns at once, so a slow or hung stand never holds the tick. A host
    // without a stand link drops them. The stand's stream comes the other
    // way, through DeliverStreamMessage (firmware/stand/stand_link.h).
    virtual void SendStandCommand(const void* message, size_t size) {
        (void)message, (void)size;
    }
};

// The installed host; the firmware calls through it.
Host& host();
void SetHost(Host* h);

// printf-style text, whole however long: the log lines of the firmware and
// of the hosts are made with it.
std::string FormatText(const char* format, ...) GZ_PRINTF(1, 2);
std::string FormatTextV(const char* format, va_list args);

}  // namespace platform
