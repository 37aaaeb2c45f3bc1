/*
 * Writes an animated PNG in stages: Open writes the PNG header, IHDR and an acTL with a zero frame
 * count, and AddFrame holds each new picture as pending until a different one arrives.
 * WritePending then emits it with an fcTL giving its duration on the caller's millisecond clock.
 * Close writes the last pending frame and IEND, then seeks back to patch the real frame count and
 * acTL's CRC. Any libpng longjmp or zlib error sets failed_, which stops later writing and makes
 * Close return false.
 */
#include "host/qt/apng_writer.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>

namespace gzhost {

namespace {

// Where acTL's frame count sits: after the signature (8) and IHDR (25), past
// acTL's own length and type.
constexpr long kFrameCountOffset = 8 + 25 + 8;

// Big-endian, as PNG chunk fields are; 0x01020304 is pushed as 01 02 03 04.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

png_structp Png(void* p) { return static_cast<png_structp>(p); }
png_infop Info(void* p) { return static_cast<png_infop>(p); }

}  // namespace

ApngWriter::~ApngWriter() {
    if (file_ != nullptr) Close(pendingSince_);
}

// A writer that is already open, or a non-positive size, is refused without setting error.
bool ApngWriter::Open(const std::string& path, int width, int height, std::string& error) {
    if (file_ != nullptr || width <= 0 || height <= 0) return false;
    file_ = std::fopen(path.c_str(), "wb+");
    if (file_ == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    png_ = png;
    info_ = info;
    path_ = path;
    width_ = width;
    height_ = height;
    frames_ = 0;
    sequence_ = 0;
    failed_ = false;
    pending_.clear();
    // libpng reports errors by longjmp to here; Close(0) then frees the structs and the file.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        error = "cannot write " + path;
        failed_ = true;
        Close(0);
        return false;
    }
    png_init_io(png, file_);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The frame count is written when the recording ends.
    std::vector<uint8_t> actl;
    // Frame count placeholder, patched by Close; the second field is the play count.
    Put32(actl, 0);
    Put32(actl, 0);  // loop for ever
    WriteChunk("acTL", actl);
    return true;
}

void ApngWriter::WriteChunk(const char* type, const std::vector<uint8_t>& data) {
    png_write_chunk(Png(png_), reinterpret_cast<png_const_bytep>(type), data.data(), data.size());
}

// Builds one byte 0 (filter type none) per row, then 3 bytes per pixel taken from 0xRRGGBB with
// the top byte dropped, so a row of width 2 takes 7 bytes; this is the raw data fdAT compresses.
std::vector<uint8_t> ApngWriter::FilteredRows(const std::vector<uint32_t>& pixels) const {
    std::vector<uint8_t> rows;
    rows.reserve(static_cast<size_t>(height_) * (1 + width_ * 3));
    for (int y = 0; y < height_; ++y) {
        rows.push_back(0);  // no filter
        for (int x = 0; x < width_; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * width_ + x];
            rows.push_back(static_cast<uint8_t>(p >> 16));
            rows.push_back(static_cast<uint8_t>(p >> 8));
            rows.push_back(static_cast<uint8_t>(p));
        }
    }
    return rows;
}

void ApngWriter::AddFrame(const std::vector<uint32_t>& pixels, uint32_t timeMs) {
    if (file_ == nullptr || failed_ || pixels.size() < static_cast<size_t>(width_) * height_) return;
    // Only the first width*height pixels are compared and kept; extra pixels in the input are
    // ignored.
    if (!pending_.empty() && std::equal(pixels.begin(), pixels.begin() + width_ * height_, pending_.begin())) return;
    if (!pending_.empty()) WritePending(timeMs);
    pending_.assign(pixels.begin(), pixels.begin() + width_ * height_);
    pendingSince_ = timeMs;
}

void ApngWriter::WritePending(uint32_t endMs) {
    if (pending_.empty() || failed_) return;
    png_structp png = Png(png_);
    if (setjmp(png_jmpbuf(png))) {
        failed_ = true;
        return;
    }
    // Unsigned difference; a zero duration becomes 1 ms.
    uint32_t ms = endMs - pendingSince_;
    if (ms == 0) ms = 1;
    // The delay is a fraction of 16-bit parts: milliseconds, or hundredths
    // and then whole seconds for a picture that stayed long.
    uint16_t num = 0;
    uint16_t den = 1000;
    if (ms <= 0xFFFF) {
        num = static_cast<uint16_t>(ms);
    } else if (ms / 10 <= 0xFFFF) {
        num = static_cast<uint16_t>(ms / 10);
        den = 100;
    } else {
        num = static_cast<uint16_t>(std::min<uint32_t>(ms / 1000, 0xFFFF));
        den = 1;
    }
    std::vector<uint8_t> fctl;
    // fcTL and fdAT share one counter while IDAT takes none: fcTL 0, IDAT, fcTL 1, fdAT 2, fcTL 3,
    // and so on.
    Put32(fctl, sequence_++);
    Put32(fctl, static_cast<uint32_t>(width_));
    Put32(fctl, static_cast<uint32_t>(height_));
    Put32(fctl, 0);
    Put32(fctl, 0);
    Put16(fctl, num);
    Put16(fctl, den);
    fctl.push_back(0);  // dispose: none
    fctl.push_back(0);  // blend: source
    WriteChunk("fcTL", fctl);
    if (frames_ == 0) {
        // The first frame is the PNG's own image, for viewers without APNG.
        std::vector<uint8_t> rows = FilteredRows(pending_);
        std::vector<png_bytep> rowPointers(static_cast<size_t>(height_));
        // Each pointer skips the row's filter byte, since png_write_image expects bare pixels and
        // chooses filters itself.
        for (int y = 0; y < height_; ++y) rowPointers[y] = rows.data() + static_cast<size_t>(y) * (1 + width_ * 3) + 1;
        png_write_image(png, rowPointers.data());
    } else {
        const std::vector<uint8_t> rows = FilteredRows(pending_);
        uLongf size = compressBound(rows.size());
        std::vector<uint8_t> fdat(4 + size);
        if (compress2(fdat.data() + 4, &size, rows.data(), rows.size(), Z_DEFAULT_COMPRESSION) != Z_OK) {
            failed_ = true;
            return;
        }
        fdat.resize(4 + size);
        const uint32_t seq = sequence_++;
        // fdAT's data starts with its own sequence number, written big-endian into the 4 bytes
        // reserved in front of the compressed rows.
        for (int i = 0; i < 4; ++i) fdat[i] = static_cast<uint8_t>(seq >> (24 - 8 * i));
        WriteChunk("fdAT", fdat);
    }
    ++frames_;
    pending_.clear();
}

bool ApngWriter::Close(uint32_t endMs) {
    if (file_ == nullptr) return false;
    png_structp png = Png(png_);
    png_infop info = Info(info_);
    if (png != nullptr && info != nullptr && !failed_) {
        // The pending frame is written first, so IEND follows every frame; a recording with no
        // frame at all counts as failed.
        WritePending(endMs);
        if (!failed_ && frames_ > 0) {
            if (setjmp(png_jmpbuf(png))) {
                failed_ = true;
            } else {
                png_write_end(png, info);
            }
        } else {
            failed_ = true;
        }
    }
    png_destroy_write_struct(&png, &info);
    png_ = nullptr;
    info_ = nullptr;
    if (!failed_) {
        // Now that the number of frames is known, put it into acTL.
        uint8_t count[8] = {};
        for (int i = 0; i < 4; ++i) count[i] = static_cast<uint8_t>(static_cast<uint32_t>(frames_) >> (24 - 8 * i));
        // The CRC covers the chunk type and all 8 data bytes, namely the new count and the
        // unchanged zero play count.
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>("acTL"), 4);
        crc = crc32(crc, count, 8);
        uint8_t crcBytes[4];
        for (int i = 0; i < 4; ++i) crcBytes[i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        // Flushing before the seek lets a failed earlier write show up here; the file was opened
        // "wb+", so it can be rewritten in place.
        failed_ = std::fflush(file_) != 0 || std::fseek(file_, kFrameCountOffset, SEEK_SET) != 0 ||
                  std::fwrite(count, 1, 4, file_) != 4 || std::fseek(file_, kFrameCountOffset + 8, SEEK_SET) != 0 ||
                  std::fwrite(crcBytes, 1, 4, file_) != 4;
    }
    failed_ = (std::fclose(file_) != 0) || failed_;
    file_ = nullptr;
    pending_.clear();
    return !failed_;
}

}  // namespace gzhost
