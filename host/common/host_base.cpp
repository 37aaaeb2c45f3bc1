/*
 * Gives the firmware its host: the face picture and its pixel buffer, log and data output, data
 * and program files, the serial port and the stand link. HostBase keeps picture_, the unpainted
 * face, and face_, the buffer attached as the display surface, which FillFaceRect and
 * RepaintPicture change in place and report through FaceChanged. Each output line goes to the log
 * channel, an optional file, the serial port and the store of transmitted lines that TakeLineWith
 * scans.
 */
#include "host/common/host_base.h"

#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "firmware/firmware.h"
#include "host/common/data_files.h"
#include "host/common/face_pixels.h"
#include "host/common/named_events.h"
#include "host/common/png_io.h"
#include "host/log/log_channel.h"
#include "host/log/log_names.h"
#include "host/log/log_text.h"
#include "host/stand/stand_link_host.h"

namespace gzhost {

namespace {

// An empty path opens nothing, "-" returns the given standard stream, and any other path is opened
// for appending; on failure the error is printed and null is returned, which leaves that output
// off.
std::FILE* OpenOutput(const std::string& path, std::FILE* dash) {
    if (path.empty()) return nullptr;
    if (path == "-") return dash;
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (f == nullptr) std::fprintf(stderr, "gzsim: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
    return f;
}

// A stand-in face when the generated picture is missing: a dark housing with
// a lighter bezel, so the display and its probe points still have colours of
// the picture's own.
std::vector<uint32_t> PlainFace() {
    using namespace platform;
    std::vector<uint32_t> face(static_cast<size_t>(kFaceWidth) * kFaceHeight, 0x2B2E33);
    // The bezel is the display rectangle grown by 20 pixels on each side; the display itself is
    // then painted lighter over it.
    for (int32_t y = kDisplayTop - 20; y < kDisplayTop + kDisplayHeight + 20; ++y) {
        for (int32_t x = kDisplayLeft - 20; x < kDisplayLeft + kDisplayWidth + 20; ++x) {
            face[static_cast<size_t>(y) * kFaceWidth + x] = 0x5C5E5E;
        }
    }
    for (int32_t y = kDisplayTop; y < kDisplayTop + kDisplayHeight; ++y) {
        for (int32_t x = kDisplayLeft; x < kDisplayLeft + kDisplayWidth; ++x) {
            face[static_cast<size_t>(y) * kFaceWidth + x] = 0x9DA2A3;
        }
    }
    return face;
}

}  // namespace

std::string Utf16ToUtf8(const char16_t* text, size_t capacity) {
    // The text ends at its first zero or at capacity, whichever comes first, so an unterminated
    // buffer is not read past capacity.
    size_t length = 0;
    while (length < capacity && text[length] != 0) ++length;
    return gzlog::ToUtf8(std::u16string_view(text, length));
}

namespace {
// A function-local static exists from its first use, independent of the order of static
// initialisation.
std::string& ProgramPathOverride() {
    static std::string path;
    return path;
}
}  // namespace

void SetExecutablePath(const std::string& path) { ProgramPathOverride() = path; }

std::string ExecutablePath() {
    // A path set through SetExecutablePath wins; otherwise /proc/self/exe is read, and an empty
    // string means it could not be.
    if (!ProgramPathOverride().empty()) return ProgramPathOverride();
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

std::string ExecutableDir() {
    const std::string path = ExecutablePath();
    // With no known executable, the current directory stands in.
    return path.empty() ? std::string(".") : std::filesystem::path(path).parent_path().string();
}

std::string FindProgramFile(const std::string& programDir, const char* name) {
    // Searched in order: beside the program, in ../share/gzsim next to it, the install data
    // directory, then the asset directory; the first regular file wins, and an empty string means
    // none was found.
    const std::string candidates[] = {
        programDir + "/" + name,
        programDir + "/../share/gzsim/" + name,
        std::string(GZ_INSTALL_DATA_DIR) + "/" + name,
        std::string(GZ_ASSET_DIR) + "/" + name,
    };
    for (const auto& path : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return {};
}

std::vector<uint32_t> LoadFacePicture(const HostOptions& options) {
    const std::string path = FindProgramFile(options.programDir, "face.png");
    if (path.empty()) return PlainFace();
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    // Each source must give exactly the face's size; anything else falls through to the next
    // source and finally to PlainFace.
    const auto fits = [&] { return width == platform::kFaceWidth && height == platform::kFaceHeight; };
    const std::string decoded = FindProgramFile(options.programDir, kFacePixelsName);
    // The pixels file is tried first because it skips PNG decoding; it is used only when it
    // matches the PNG found at path.
    if (!decoded.empty() && ReadFacePixels(path, decoded, pixels, width, height) && fits()) return pixels;
    if (ReadPng(path, pixels, width, height) && fits()) return pixels;
    return PlainFace();
}

HostBase::HostBase(const HostOptions& options, std::vector<uint32_t> picture)
    : options_(options), picture_(std::move(picture)) {
    // An empty programDir falls back to the executable's directory before any file lookup uses it.
    if (options_.programDir.empty()) options_.programDir = ExecutableDir();
    // A picture of the wrong size, an empty one included, is replaced by the loaded face.
    if (picture_.size() != static_cast<size_t>(platform::kFaceWidth) * platform::kFaceHeight) {
        picture_ = LoadFacePicture(options_);
    }
    // face_'s buffer is attached as the display surface, so it must not be reallocated while
    // attached.
    face_ = picture_;
    AttachDisplaySurface(face_.data(), platform::kFaceWidth);
    logFile_ = OpenOutput(options_.logPath, stderr);
    dataOutFile_ = OpenOutput(options_.dataOutPath, stdout);
    if (options_.serial) OpenSerialPort();
    if (!options_.runtimeDir.empty()) gzlog::TheLogChannel().SetRuntimeDir(options_.runtimeDir);
    // Runs after the log outputs and runtime directory are set, so its log line reaches them.
    ClearStaleSaves();
}

void HostBase::OpenSerialPort() {
    std::string error;
    if (serial_.Open(error)) {
        std::fprintf(stderr, "gzsim: serial data port %s\n", serial_.Path().c_str());
    } else {
        std::fprintf(stderr, "gzsim: --serial: %s\n", error.c_str());
    }
    std::fflush(stderr);
}

void HostBase::ClearStaleSaves() {
    // A save that was killed before its rename leaves its temporary file;
    // a minute old is far older than any save in progress.
    static const char* const kDataFiles[] = {"Settingsdata.bin", "Memorydata.bin"};
    const int removed = RemoveStaleTempFiles(options_.dataDir, kDataFiles, 2, kStaleSaveSeconds);
    if (removed > 0) {
        const std::string line = "Removed " + std::to_string(removed) +
                                 " temporary file(s) of an interrupted save in " + options_.dataDir + "\n";
        LogWrite(line.c_str());
    }
}

HostBase::~HostBase() {
    // The stand link is stopped first, because its callback uses this object's recorder_.
    StopStandLink();
    DetachDisplaySurface(face_.data());
    // The standard streams returned for "-" are not closed.
    if (logFile_ != nullptr && logFile_ != stderr) std::fclose(logFile_);
    if (dataOutFile_ != nullptr && dataOutFile_ != stdout) std::fclose(dataOutFile_);
}

uint32_t HostBase::GetFacePixel(int32_t x, int32_t y) const {
    // Coordinates outside the face read as 0 rather than index past the buffer.
    if (x < 0 || y < 0 || x >= platform::kFaceWidth || y >= platform::kFaceHeight) return 0;
    return face_[static_cast<size_t>(y) * platform::kFaceWidth + x];
}

void HostBase::FillFaceRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rgb) {
    const int32_t x0 = std::max(x, 0);
    const int32_t y0 = std::max(y, 0);
    // Clipped to the face: x = -5 with width 10 fills columns 0 to 4, and a rectangle wholly
    // outside changes nothing.
    const int32_t x1 = std::min(x + width, platform::kFaceWidth);
    const int32_t y1 = std::min(y + height, platform::kFaceHeight);
    if (x1 <= x0 || y1 <= y0) return;
    for (int32_t yy = y0; yy < y1; ++yy) {
        // Only the low 24 bits are stored, the face's 0xRRGGBB layout.
        std::fill(face_.begin() + static_cast<ptrdiff_t>(yy) * platform::kFaceWidth + x0,
                  face_.begin() + static_cast<ptrdiff_t>(yy) * platform::kFaceWidth + x1, rgb & 0xFFFFFF);
    }
    const platform::FaceRect changed{x0, y0, x1 - x0, y1 - y0};
    DisplayPaintedOver();
    FaceChanged(&changed, 1);
}

uint64_t HostBase::PixelWrites() const { return DisplayPixelWrites(); }

uint32_t HostBase::PictureOwnPixel(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= platform::kFaceWidth || y >= platform::kFaceHeight) return 0;
    return picture_[static_cast<size_t>(y) * platform::kFaceWidth + x];
}

std::vector<uint32_t> HostBase::DisplayPixels() const {
    std::vector<uint32_t> out(static_cast<size_t>(platform::kDisplayWidth) * platform::kDisplayHeight);
    for (int32_t y = 0; y < platform::kDisplayHeight; ++y) {
        for (int32_t x = 0; x < platform::kDisplayWidth; ++x) {
            out[static_cast<size_t>(y) * platform::kDisplayWidth + x] =
                face_[static_cast<size_t>(platform::kDisplayTop + y) * platform::kFaceWidth + platform::kDisplayLeft + x];
        }
    }
    return out;
}

void HostBase::RepaintPicture() {
    // In place: the firmware holds the picture's address.
    std::copy(picture_.begin(), picture_.end(), face_.begin());
    DisplayPaintedOver();
    const platform::FaceRect whole{0, 0, platform::kFaceWidth, platform::kFaceHeight};
    FaceChanged(&whole, 1);
}

void HostBase::LogWrite(const char* text) {
    gzlog::TheLogChannel().Write(text);
    CopyToLogFile(text);
}

void HostBase::CopyToLogFile(const char* text) {
    if (logFile_ == nullptr) return;
    std::fputs(text, logFile_);
    std::fflush(logFile_);
}

void HostBase::LogWrite(const char16_t* text) {
    gzlog::TheLogChannel().Write(text);
    // Converted only when a log file is open, so the conversion costs nothing otherwise.
    if (logFile_ != nullptr) CopyToLogFile(Utf16ToUtf8(text).c_str());
}

void HostBase::ErrorLine(const char* text) {
    std::fputs("gzsim: ", stderr);
    std::fputs(text, stderr);
    const size_t n = std::strlen(text);
    // A line feed is added only when the text lacks one; an empty text gives a bare "gzsim: "
    // line.
    if (n == 0 || text[n - 1] != '\n') std::fputc('\n', stderr);
}

void HostBase::MessageBox(const char* text, const char* caption) {
    LogWrite(caption);
    LogWrite(": ");
    LogWrite(text);
    LogWrite("\n");
    std::fprintf(stderr, "gzsim: %s: %s\n", caption, text);
}

void HostBase::Exit(int status) {
    // Every stream is flushed first, since _Exit skips the flushing that exit would do.
    std::fflush(nullptr);
    // Other threads (sound, stand link) may still be running; end at once
    // rather than run static destructors under their feet.
    std::_Exit(status);
}

std::string HostBase::DataPath(const char* name) const { return options_.dataDir + "/" + name; }

long HostBase::ReadDataFile(const char* name, void* buffer, size_t size) {
    return ReadWholeFile(DataPath(name), buffer, size);
}

platform::SaveResult HostBase::WriteDataFile(const char* name, const void* data, size_t size) {
    return ReplaceFile(DataPath(name), data, size);
}

bool HostBase::ReadProgramFile(const char* name, std::vector<uint8_t>& out) {
    const std::string path = FindProgramFile(options_.programDir, name);
    if (path.empty()) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    out.clear();
    uint8_t chunk[65536];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
    std::fclose(f);
    return true;
}

void HostBase::SignalEvent(const char* name) { SignalNamedEvent(name); }

void HostBase::SendStandCommand(const void* message, size_t size) {
    // Without a running stand link the message is dropped.
    if (standLink_) standLink_->Send(message, size);
}

std::string HostBase::RuntimeDir() const {
    // An empty runtimeDir option means the default runtime directory, which is empty when no safe
    // one exists.
    return options_.runtimeDir.empty() ? gzlog::DefaultRuntimeDir() : options_.runtimeDir;
}

void HostBase::StartStandLink() {
    if (standLink_) return;
    const std::string dir = RuntimeDir();
    if (dir.empty()) {
        // No safe runtime directory: the gauge runs without a stand rather
        // than put its sockets somewhere others could reach.
        ErrorLine("no safe runtime directory: the stand link is off");
        return;
    }
    standLink_ = std::make_unique<StandLinkHost>(
        dir, [this](const void* bytes, size_t length, bool received) { return recorder_.Deliver(bytes, length, received); });
    standLink_->Start();
}

void HostBase::StopStandLink() {
    if (standLink_) standLink_->Stop();
    // Reset after Stop, so a later StartStandLink builds a new link.
    standLink_.reset();
}

void HostBase::DataOutput(const char* text) {
    // Transmitted lines go to the log channel, so the log file shows them too.
    LogWrite(text);
    if (dataOutFile_ != nullptr) {
        std::fwrite(text, 1, std::strlen(text), dataOutFile_);
        std::fflush(dataOutFile_);
    }
    serial_.Write(text, std::strlen(text));
    // Text may arrive in pieces; pendingLine_ holds the unfinished tail until its line end comes.
    pendingLine_ += text;
    size_t end;
    // CR or LF ends a line and empty pieces are skipped: "a\r\nb" stores "a", drops the empty
    // piece between CR and LF, and keeps "b" pending.
    while ((end = pendingLine_.find_first_of("\r\n")) != std::string::npos) {
        if (end > 0) transmitted_.Add(pendingLine_.substr(0, end));
        pendingLine_.erase(0, end + 1);
    }
}

bool HostBase::TakeLineWith(const std::string& text) {
    // Lines dropped unseen (thousands exported between two looks) are gone.
    linesSeen_ = std::max(linesSeen_, transmitted_.First());
    for (; linesSeen_ < transmitted_.size(); ++linesSeen_) {
        if (transmitted_[linesSeen_].find(text) != std::string::npos) {
            // The match is consumed, so the next call searches after it and the same line never
            // matches twice.
            ++linesSeen_;
            return true;
        }
    }
    return false;
}

}  // namespace gzhost
