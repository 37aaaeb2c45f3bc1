// PNG files of 0xRRGGBB pixel buffers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gzhost {

bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height);
// Reads any PNG as 0xRRGGBB (alpha dropped); false when unreadable.
bool ReadPng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height);

}  // namespace gzhost
