// A drawn picture checked against a committed reference PNG, or, while the
// references are being regenerated (GZ_UPDATE_REFS=1), written as the new
// reference. Scenario `compare` lines and the picture tests both check here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gzhost {

// GZ_UPDATE_REFS=1 is set: references are written, not compared.
bool UpdatingReferences();

struct ReferenceCheck {
    enum class Outcome {
        kWritten,      // updating: the picture is the new reference
        kUnwritable,   // updating, and the reference could not be written
        kUnreadable,   // no readable reference
        kSizeDiffers,  // the reference has another width or height
        kCompared,     // compared pixel by pixel: see differing
    };
    Outcome outcome = Outcome::kUnreadable;
    std::vector<uint32_t> reference;  // the reference's pixels (read ones only)
    int referenceWidth = 0;
    int referenceHeight = 0;
    size_t differing = 0;       // pixels that differ
    size_t firstDiffering = 0;  // index of the first of them
};

// Compares pixels (width x height, 0xRRGGBB) with the reference PNG at path,
// or writes them there while updating.
ReferenceCheck CheckReference(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height);

}  // namespace gzhost
