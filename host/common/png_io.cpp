/*
 * Writes and reads PNG files through libpng. WritePngSamples is the single writer: it takes packed
 * 8-bit grey or RGB rows, writes them to path plus ".tmp" and renames that onto path. WritePng
 * unpacks 0xRRGGBB words into RGB bytes and hands them to it. ReadPng uses libpng's simplified
 * reading API, asks for RGB output whatever the file holds, and packs each pixel back into a
 * 0xRRGGBB word.
 */
#include "host/common/png_io.h"

#include <png.h>

#include <cstdio>

namespace gzhost {

bool WritePngSamples(const std::string& path, int width, int height, const std::vector<uint8_t>& samples,
                     int channels, PngCompression compression) {
    // The sample count must be exactly width*height*channels. A 320 x 240 RGB picture needs 230400
    // bytes, and a vector one byte shorter or longer is refused before any file is opened.
    if (width <= 0 || height <= 0 || (channels != 1 && channels != 3) ||
        samples.size() != static_cast<size_t>(width) * height * channels) {
        return false;
    }
    const std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (f == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports a failure by jumping back here.
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        // Runs for a failed create as well as for a libpng error: the file is closed and the
        // temporary removed, so nothing is left beside path.
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::remove(tmp.c_str());
        return false;
    }
    png_init_io(png, f);
    // A negative level and zero filter bits leave libpng's own defaults in place.
    if (compression.zlibLevel >= 0) png_set_compression_level(png, compression.zlibLevel);
    if (compression.filters != 0) png_set_filter(png, 0, compression.filters);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // Row y starts y*width*channels bytes in. With width 320 and 3 channels, row 2 starts at
        // byte 1920.
        png_write_row(png, samples.data() + static_cast<size_t>(y) * width * channels);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The rename happens only after fclose succeeds, so a file that failed to flush never replaces
    // path.
    if (std::fclose(f) != 0 || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height) {
    // pixels may be longer than width*height; only the first width*height words are written.
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height) return false;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        // Bits 16..23 become red, 8..15 green and 0..7 blue, and the top byte is dropped. So
        // 0x12345678 is written as 0x34, 0x56, 0x78.
        rgb[i * 3] = static_cast<uint8_t>(pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(pixels[i]);
    }
    return WritePngSamples(path, width, height, rgb, 3);
}

bool ReadPng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format is set after begin_read, so libpng converts whatever the file holds to 3-byte
    // RGB.
    image.format = PNG_FORMAT_RGB;
    // PNG_IMAGE_SIZE uses the format just set, so the buffer holds width*height*3 bytes. The
    // stride 0 passed next means the rows are packed back to back.
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    // The dimensions and pixels are written only after a successful read; on failure the outputs
    // keep what they held.
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    pixels.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = (uint32_t{rgb[i * 3]} << 16) | (uint32_t{rgb[i * 3 + 1]} << 8) | rgb[i * 3 + 2];
    }
    return true;
}

}  // namespace gzhost
