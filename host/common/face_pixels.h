// The face picture as raw pixels beside its PNG, so that a start loads it
// with a read instead of decoding it: the decoding cost about 60 million
// instructions, more than everything else a headless run does before its
// first scenario line. The build writes the file from the PNG; a file that
// was made from another PNG (the PNG replaced since), or is damaged, is
// never used: the PNG is decoded instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gzhost {

// What the pixels file is looked up as (FindProgramFile).
inline constexpr const char* kFacePixelsName = "face.pixels";

// A checksum of the PNG's bytes that the pixels file carries.
uint64_t PngFingerprint(const std::string& pngBytes);

// Decodes pngPath and writes its pixels with the PNG's fingerprint to
// pixelsPath (through a temporary file and a rename). False, with a reason
// in error, when the PNG cannot be read or the file cannot be written.
bool WriteFacePixels(const std::string& pngPath, const std::string& pixelsPath, std::string& error);

// The pixels of pngPath from pixelsPath (0xRRGGBB), when that file was made
// from exactly these PNG bytes and holds all its pixels; false otherwise.
bool ReadFacePixels(const std::string& pngPath, const std::string& pixelsPath, std::vector<uint32_t>& pixels,
                    int& width, int& height);

}  // namespace gzhost
