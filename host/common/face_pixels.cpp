#include "host/common/face_pixels.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "host/common/png_io.h"

namespace gzhost {

namespace {

// File layout: the magic, then little-endian u32 width, u32 height, u64 PNG
// length, u64 PNG fingerprint, then width * height little-endian u32 pixels
// (0x00RRGGBB), row by row.
constexpr char kMagic[8] = {'G', 'Z', 'P', 'I', 'X', 'E', 'L', '1'};
constexpr size_t kHeaderSize = 32;
// Larger pictures than this are not ours; it also bounds what a damaged
// header can make the reader allocate.
constexpr uint32_t kMaxSide = 8192;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return false;
    bytes.clear();
    char chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) bytes.append(chunk, got);
    return std::ferror(f.get()) == 0;
}

void PutLe(unsigned char* at, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint64_t GetLe(const unsigned char* at, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= uint64_t{at[i]} << (8 * i);
    return value;
}

void SwapToLittleEndian(std::vector<uint32_t>& pixels) {
    if constexpr (std::endian::native == std::endian::big) {
        for (uint32_t& p : pixels) p = (p >> 24) | ((p >> 8) & 0xFF00) | ((p << 8) & 0xFF0000) | (p << 24);
    }
}

}  // namespace

uint64_t PngFingerprint(const std::string& pngBytes) {
    // FNV-1a over 64-bit words (the tail byte by byte): enough to tell one
    // picture from another, and a fraction of a read's cost.
    constexpr uint64_t kPrime = 0x100000001B3ULL;
    uint64_t hash = 0xCBF29CE484222325ULL ^ pngBytes.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(pngBytes.data());
    size_t i = 0;
    for (; i + 8 <= pngBytes.size(); i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + i, sizeof word);
        if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        hash = (hash ^ word) * kPrime;
    }
    for (; i < pngBytes.size(); ++i) hash = (hash ^ bytes[i]) * kPrime;
    return hash;
}

bool WriteFacePixels(const std::string& pngPath, const std::string& pixelsPath, std::string& error) {
    std::string png;
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    if (!ReadWholeFile(pngPath, png) || !ReadPng(pngPath, pixels, width, height)) {
        error = "cannot read the PNG " + pngPath;
        return false;
    }
    unsigned char header[kHeaderSize];
    std::memcpy(header, kMagic, sizeof kMagic);
    PutLe(header + 8, static_cast<uint32_t>(width), 4);
    PutLe(header + 12, static_cast<uint32_t>(height), 4);
    PutLe(header + 16, png.size(), 8);
    PutLe(header + 24, PngFingerprint(png), 8);
    SwapToLittleEndian(pixels);

    const std::string temp = pixelsPath + ".tmp";
    File f(std::fopen(temp.c_str(), "wb"));
    bool written = f && std::fwrite(header, 1, kHeaderSize, f.get()) == kHeaderSize &&
                   std::fwrite(pixels.data(), sizeof(uint32_t), pixels.size(), f.get()) == pixels.size();
    written = f && std::fclose(f.release()) == 0 && written;
    if (!written || std::rename(temp.c_str(), pixelsPath.c_str()) != 0) {
        error = "cannot write " + pixelsPath + ": " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool ReadFacePixels(const std::string& pngPath, const std::string& pixelsPath, std::vector<uint32_t>& pixels,
                    int& width, int& height) {
    std::string png;
    if (!ReadWholeFile(pngPath, png)) return false;
    // Mapped and copied once into the vector: a read into a sized vector
    // would write every pixel twice (zeros, then the file).
    const int fd = ::open(pixelsPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    const bool sized = ::fstat(fd, &st) == 0 && static_cast<size_t>(st.st_size) >= kHeaderSize;
    void* map = sized ? ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    ::close(fd);
    if (map == MAP_FAILED) return false;
    const size_t size = static_cast<size_t>(st.st_size);
    const auto* header = static_cast<const unsigned char*>(map);
    const auto w = static_cast<uint32_t>(GetLe(header + 8, 4));
    const auto h = static_cast<uint32_t>(GetLe(header + 12, 4));
    // Exactly the pixels, nothing after them: a file of another layout is
    // not read as this one.
    const bool ours = std::memcmp(header, kMagic, sizeof kMagic) == 0 && w > 0 && h > 0 && w <= kMaxSide &&
                      h <= kMaxSide && size == kHeaderSize + size_t{w} * h * sizeof(uint32_t) &&
                      GetLe(header + 16, 8) == png.size() && GetLe(header + 24, 8) == PngFingerprint(png);
    if (ours) {
        const auto* first = reinterpret_cast<const uint32_t*>(header + kHeaderSize);
        pixels.assign(first, first + size_t{w} * h);
        SwapToLittleEndian(pixels);
        width = static_cast<int>(w);
        height = static_cast<int>(h);
    }
    ::munmap(map, size);
    return ours;
}

}  // namespace gzhost
