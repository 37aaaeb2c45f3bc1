// Records the gauge's display as an animated PNG: one frame for each change,
// shown for as long as the display stayed that way on the firmware's clock.
// libpng writes the file and its first frame; the animation chunks are
// written beside them as the APNG format lays them out.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace gzhost {

class ApngWriter {
public:
    ApngWriter() = default;
    ~ApngWriter();
    ApngWriter(const ApngWriter&) = delete;
    ApngWriter& operator=(const ApngWriter&) = delete;

    // Starts a recording of width x height pictures (0xRRGGBB) into path.
    bool Open(const std::string& path, int width, int height, std::string& error);
    bool IsOpen() const { return file_ != nullptr; }
    // The picture as it is at timeMs; a picture like the last one only
    // makes that one last longer.
    void AddFrame(const std::vector<uint32_t>& pixels, uint32_t timeMs);
    // Writes the last frame, lasting until endMs, and ends the file. False
    // when anything could not be written.
    bool Close(uint32_t endMs);
    // Frames written or waiting.
    int Frames() const { return frames_ + (pending_.empty() ? 0 : 1); }
    const std::string& Path() const { return path_; }

private:
    void WritePending(uint32_t endMs);
    void WriteChunk(const char* type, const std::vector<uint8_t>& data);
    std::vector<uint8_t> FilteredRows(const std::vector<uint32_t>& pixels) const;

    std::FILE* file_ = nullptr;
    void* png_ = nullptr;   // png_structp
    void* info_ = nullptr;  // png_infop
    std::string path_;
    int width_ = 0;
    int height_ = 0;
    int frames_ = 0;
    uint32_t sequence_ = 0;
    std::vector<uint32_t> pending_;
    uint32_t pendingSince_ = 0;
    bool failed_ = false;
};

}  // namespace gzhost
