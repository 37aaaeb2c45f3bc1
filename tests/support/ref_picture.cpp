/*
 * Compares a drawn pixel buffer with a stored PNG reference. When the check reports the reference
 * written, the test passes with no comparison. Otherwise a reference that cannot be read or
 * written, or a size mismatch, stops the test. Differing pixels fail it after the drawn picture is
 * saved under the reference's file name in actualDir.
 */
#include "support/ref_picture.h"

#include <gtest/gtest.h>

#include "host/common/png_io.h"
#include "host/common/reference_picture.h"

namespace gztest {

namespace fs = std::filesystem;

bool UpdatingRefs() { return gzhost::UpdatingReferences(); }

void ExpectMatchesReference(const std::vector<uint32_t>& pixels, int width, int height, const fs::path& ref,
                            const fs::path& actualDir) {
    using Outcome = gzhost::ReferenceCheck::Outcome;
    if (UpdatingRefs()) fs::create_directories(ref.parent_path());
    const gzhost::ReferenceCheck check = gzhost::CheckReference(ref.string(), pixels, width, height);
    if (check.outcome == Outcome::kWritten) return;
    ASSERT_NE(check.outcome, Outcome::kUnwritable) << "cannot write " << ref;
    ASSERT_NE(check.outcome, Outcome::kUnreadable) << "no reference " << ref << "; make it with GZ_UPDATE_REFS=1";

    fs::create_directories(actualDir);
    const fs::path actual = actualDir / ref.filename();
    ASSERT_EQ(check.referenceWidth, width);
    ASSERT_EQ(check.referenceHeight, height)
        << "height changed; drawn picture in " << actual
        << (gzhost::WritePng(actual.string(), pixels, width, height) ? "" : " (unwritten)");
    if (check.differing != 0) gzhost::WritePng(actual.string(), pixels, width, height);
    // firstDiffering is a row-major index: with width 320, index 650 is x 10, y 2.
    EXPECT_EQ(check.differing, 0u) << ref.filename() << ": first at x " << check.firstDiffering % width << " y "
                                   << check.firstDiffering / width << "; drawn picture in " << actual;
}

}  // namespace gztest
