// Comparing a drawn picture with a committed reference PNG. With the
// environment variable GZ_UPDATE_REFS=1 the reference is written instead
// (look at every new picture before committing it).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace gztest {

bool UpdatingRefs();

// Expects pixels (width x height, 0xRRGGBB) to equal the reference picture
// at ref; on a difference the drawn picture goes to actualDir under the
// reference's name.
void ExpectMatchesReference(const std::vector<uint32_t>& pixels, int width, int height,
                            const std::filesystem::path& ref, const std::filesystem::path& actualDir);

}  // namespace gztest
