// A host that accepts every call and does nothing, so fuzz targets run the
// firmware's readers without a window, files or clock.
#pragma once

#include <cstdlib>

#include "platform/platform.h"

namespace gzfuzz {

class NullHost : public platform::Host {
public:
    uint32_t TickCountMs() override { return 0; }
    void SleepMs(uint32_t) override {}
    platform::ClientPoint CursorClientPos() override { return {0, 0}; }
    bool LeftButtonDown() override { return false; }
    int32_t SliderPosition() override { return 0; }
    uint32_t PictureOwnPixel(int32_t, int32_t) override { return 0; }
    void LogWrite(const char*) override {}
    void LogWrite(const char16_t*) override {}
    void ErrorLine(const char*) override {}
    void MessageBox(const char*, const char*) override {}
    [[noreturn]] void Exit(int status) override { std::exit(status); }
    long ReadDataFile(const char*, void*, size_t) override { return -1; }
    platform::SaveResult WriteDataFile(const char*, const void*, size_t) override {
        return platform::SaveResult::CannotOpen;
    }
    bool ReadProgramFile(const char*, std::vector<uint8_t>&) override { return false; }
    void SignalEvent(const char*) override {}
    void DataOutput(const char*) override {}
};

// Installs one NullHost for the whole fuzzing run.
inline void InstallNullHost() {
    static NullHost host;
    platform::SetHost(&host);
}

}  // namespace gzfuzz
