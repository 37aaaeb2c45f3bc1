/*
 * Either writes a picture as the new reference or compares it with the stored one. It returns the
 * outcome, the reference's pixels and size, and how many pixels differ.
 */
#include "host/common/reference_picture.h"

#include <cstdlib>

#include "host/common/png_io.h"

namespace gzhost {

bool UpdatingReferences() {
    const char* v = std::getenv("GZ_UPDATE_REFS");
    // Only the exact value "1" turns updating on; "true" or "yes" still compare.
    return v != nullptr && std::string(v) == "1";
}

ReferenceCheck CheckReference(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height) {
    using Outcome = ReferenceCheck::Outcome;
    ReferenceCheck check;
    if (UpdatingReferences()) {
        check.outcome = WritePng(path, pixels, width, height) ? Outcome::kWritten : Outcome::kUnwritable;
        return check;
    }
    if (!ReadPng(path, check.reference, check.referenceWidth, check.referenceHeight)) {
        check.outcome = Outcome::kUnreadable;
        return check;
    }
    if (check.referenceWidth != width || check.referenceHeight != height ||
        pixels.size() < static_cast<size_t>(width) * height) {
        check.outcome = Outcome::kSizeDiffers;
        return check;
    }
    check.outcome = Outcome::kCompared;
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        // differing++ yields the old count, so firstDiffering is set only at the first mismatch.
        // Mismatches at indices 5 and 9 give differing 2 and firstDiffering 5.
        if (pixels[i] != check.reference[i] && check.differing++ == 0) check.firstDiffering = i;
    }
    return check;
}

}  // namespace gzhost
