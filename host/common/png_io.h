// PNG files: 0xRRGGBB pixel buffers for the hosts and tests, and plain 8-bit
// samples for the asset generator, one writer for both.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gzhost {

// How hard the writer compresses; the defaults are libpng's own.
struct PngCompression {
    int zlibLevel = -1;  // 0..9, -1 zlib's default
    int filters = 0;     // PNG_FILTER_* bits, 0 libpng's choice
};

// Writes width x height rows of 8-bit samples, `channels` a pixel (1 grey,
// 3 RGB), to a temporary file beside path and renames it, so a reader never
// sees half a file. False when it cannot be written (nothing is left behind).
bool WritePngSamples(const std::string& path, int width, int height, const std::vector<uint8_t>& samples,
                     int channels, PngCompression compression = {});
bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height);
// Reads any PNG as 0xRRGGBB (alpha dropped); false when unreadable.
bool ReadPng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height);

}  // namespace gzhost
