#include "png_out.h"

#include <png.h>

#include <cstdio>
#include <stdexcept>

namespace assetgen {

namespace {

void Write(const std::string& path, int width, int height, const std::vector<uint8_t>& data, int colourType,
           int channels, int filters) {
    if (data.size() != static_cast<size_t>(width) * height * channels) throw std::runtime_error("bad image size");
    const std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (f == nullptr) throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::remove(tmp.c_str());
        throw std::runtime_error("cannot write " + path);
    }
    png_init_io(png, f);
    png_set_compression_level(png, 9);  // best
    png_set_filter(png, 0, filters);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, data.data() + static_cast<size_t>(y) * width * channels);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(f) != 0 || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace

void WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    // Read at every start of the simulator: without the Paeth and average
    // filters it decodes in less than half the time, for 15 % more bytes.
    Write(path, width, height, rgb, PNG_COLOR_TYPE_RGB, 3, PNG_FILTER_NONE | PNG_FILTER_SUB | PNG_FILTER_UP);
}

void WriteGreyPng(const std::string& path, int width, int height, const std::vector<uint8_t>& grey) {
    Write(path, width, height, grey, PNG_COLOR_TYPE_GRAY, 1, PNG_ALL_FILTERS);
}

}  // namespace assetgen
