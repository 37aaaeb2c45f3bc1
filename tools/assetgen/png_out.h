// PNG files written with the strongest compression (the generated files are
// committed, so their size matters more than the time to write them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// rgb: width x height x 3 bytes. Throws std::runtime_error on failure.
void WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);
// grey: width x height bytes.
void WriteGreyPng(const std::string& path, int width, int height, const std::vector<uint8_t>& grey);

}  // namespace assetgen
