#include "png_out.h"

#include <png.h>

#include <stdexcept>

#include "host/common/png_io.h"

namespace assetgen {

namespace {

void Write(const std::string& path, int width, int height, const std::vector<uint8_t>& samples, int channels,
           int filters) {
    if (!gzhost::WritePngSamples(path, width, height, samples, channels, {9, filters})) {  // 9: zlib's best
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace

void WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    // Read at every start of the simulator: without the Paeth and average
    // filters it decodes in less than half the time, for 15 % more bytes.
    Write(path, width, height, rgb, 3, PNG_FILTER_NONE | PNG_FILTER_SUB | PNG_FILTER_UP);
}

void WriteGreyPng(const std::string& path, int width, int height, const std::vector<uint8_t>& grey) {
    Write(path, width, height, grey, 1, PNG_ALL_FILTERS);
}

}  // namespace assetgen
