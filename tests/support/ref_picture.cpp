#include "support/ref_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/common/png_io.h"

namespace gztest {

namespace fs = std::filesystem;

bool UpdatingRefs() {
    const char* v = std::getenv("GZ_UPDATE_REFS");
    return v != nullptr && std::string(v) == "1";
}

void ExpectMatchesReference(const std::vector<uint32_t>& pixels, int width, int height, const fs::path& ref,
                            const fs::path& actualDir) {
    if (UpdatingRefs()) {
        fs::create_directories(ref.parent_path());
        ASSERT_TRUE(gzhost::WritePng(ref.string(), pixels, width, height));
        return;
    }
    std::vector<uint32_t> expected;
    int refWidth = 0;
    int refHeight = 0;
    ASSERT_TRUE(gzhost::ReadPng(ref.string(), expected, refWidth, refHeight))
        << "no reference " << ref << "; make it with GZ_UPDATE_REFS=1";

    fs::create_directories(actualDir);
    const fs::path actual = actualDir / ref.filename();
    ASSERT_EQ(refWidth, width);
    ASSERT_EQ(refHeight, height) << "height changed; drawn picture in " << actual
                                 << (gzhost::WritePng(actual.string(), pixels, width, height) ? "" : " (unwritten)");
    size_t differing = 0;
    size_t first = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (pixels[i] != expected[i]) {
            if (differing++ == 0) first = i;
        }
    }
    if (differing != 0) gzhost::WritePng(actual.string(), pixels, width, height);
    EXPECT_EQ(differing, 0u) << ref.filename() << ": first at x " << first % width << " y " << first / width
                             << "; drawn picture in " << actual;
}

}  // namespace gztest
