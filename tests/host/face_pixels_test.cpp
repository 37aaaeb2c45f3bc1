// The face picture's pixels file (face_pixels.h): read instead of the PNG
// only when it was made from exactly that PNG and is whole.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "firmware/firmware.h"
#include "host/common/face_pixels.h"
#include "host/common/host_base.h"
#include "host/common/png_io.h"
#include "support/test_host.h"

namespace gztest {
namespace {

// Each test starts in a fresh temporary directory that holds a 37×11 PNG and the pixels file
// WriteFacePixels made from it. Every case therefore starts from a matching pair.
class FacePixelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempDir("face_pixels");
        png = dir + "/face.png";
        pixelsFile = dir + "/" + gzhost::kFacePixelsName;
        for (int y = 0; y < kHeight; ++y) {
            // Each channel climbs with x and y, so no two pixels of a row are equal. For example
            // x=1,y=0 gives 0x010305 and x=2,y=1 gives 0x09070A.
            for (int x = 0; x < kWidth; ++x) picture.push_back(static_cast<uint32_t>(x * 0x10305 + y * 0x70100));
        }
        // The largest value here is x=36,y=10, which gives 0x6A76B4 and is already within 24 bits.
        // The mask keeps every value a plain RGB word if kWidth or kHeight grow.
        for (auto& p : picture) p &= 0xFFFFFF;
        ASSERT_TRUE(gzhost::WritePng(png, picture, kWidth, kHeight));
        std::string error;
        // An ASSERT in SetUp stops the test before its body, so no test runs against a pixels file
        // that was never written.
        ASSERT_TRUE(gzhost::WriteFacePixels(png, pixelsFile, error)) << error;
    }
    void TearDown() override { RemoveTempDir(dir); }

    // Runs ReadFacePixels against the fixture's PNG and pixels file. Width and height are checked
    // only on success, because the failing cases check only that the pixel vector is left alone.
    bool Read(std::vector<uint32_t>& pixels) {
        int width = 0;
        int height = 0;
        const bool ok = gzhost::ReadFacePixels(png, pixelsFile, pixels, width, height);
        if (ok) {
            EXPECT_EQ(width, kWidth);
            EXPECT_EQ(height, kHeight);
        }
        return ok;
    }
    std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Truncates the file, so writing an empty string leaves a zero-length file rather than no
    // file.
    void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    // Unequal sides make a width and height read the wrong way round give a different size.
    static constexpr int kWidth = 37;
    static constexpr int kHeight = 11;
    std::string dir, png, pixelsFile;
    std::vector<uint32_t> picture;
};

TEST_F(FacePixelsTest, HoldsThePngsPixels) {
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(Read(pixels));
    EXPECT_EQ(pixels, picture);
    EXPECT_FALSE(std::filesystem::exists(pixelsFile + ".tmp"));
}

TEST_F(FacePixelsTest, IsNotUsedForAnotherPngOrWhenDamaged) {
    // Each case overwrites the pixels file with bytes derived from this good copy.
    const std::string good = Bytes(pixelsFile);
    struct Case {
        const char* what;
        std::string pixels;  // the pixels file's bytes
        // Chooses which PNG the pixels file is read against: the fixture's own PNG, a re-encoded
        // picture that differs in one pixel, or the same bytes with one bit flipped.
        enum { kSamePng, kOtherPicture, kOneByteOff } png;
    };
    std::string wrongMagic = good;
    wrongMagic[0] = 'X';
    std::string hugeSide = good;
    hugeSide[11] = '\x7F';  // width's top byte
    const Case cases[] = {
        {"the PNG replaced", good, Case::kOtherPicture},
        {"the PNG's bytes changed, not its length", good, Case::kOneByteOff},
        {"cut short", good.substr(0, good.size() - 4), Case::kSamePng},
        {"longer than its pixels", good + std::string(4, '\0'), Case::kSamePng},
        {"header only", good.substr(0, 32), Case::kSamePng},
        {"another magic", wrongMagic, Case::kSamePng},
        {"an absurd width", hugeSide, Case::kSamePng},
        {"empty", std::string(), Case::kSamePng},
    };
    const std::string pngBytes = Bytes(png);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(pixelsFile, c.pixels);
        if (c.png == Case::kOtherPicture) {
            std::vector<uint32_t> other = picture;
            // Flips the low bit of every channel of pixel 5, which gives another picture with the
            // same size.
            other[5] ^= 0x010101;
            ASSERT_TRUE(gzhost::WritePng(png, other, kWidth, kHeight));
        } else if (c.png == Case::kOneByteOff) {
            std::string changed = pngBytes;
            // Flips one bit of the middle byte. The length stays the same, so comparing sizes
            // alone would not tell the two PNGs apart.
            changed[changed.size() / 2] ^= 1;
            Write(png, changed);
        }
        // Pre-filled so that any write by a failed read shows up.
        std::vector<uint32_t> pixels{1, 2, 3};
        EXPECT_FALSE(Read(pixels));
        EXPECT_EQ(pixels, (std::vector<uint32_t>{1, 2, 3}));  // untouched
        Write(png, pngBytes);
    }
}

TEST_F(FacePixelsTest, AMissingPngIsAnErrorForTheWriter) {
    std::string error;
    EXPECT_FALSE(gzhost::WriteFacePixels(dir + "/none.png", dir + "/out.pixels", error));
    EXPECT_NE(error.find("none.png"), std::string::npos) << error;
    // A failed write leaves no output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir + "/out.pixels"));
}

// What a host starts with: the build's pixels file and the PNG decoded give
// the same face, and a stale pixels file beside the program is passed over.
TEST(FacePicture, ThePixelsFileAndThePngGiveTheSameFace) {
    const std::string dir = MakeTempDir("face_picture");
    // The source tree's asset is decoded directly. This gives the reference the build's pixels
    // file must match.
    const std::string assetPng = std::string(GZ_SOURCE_DIR) + "/assets/generated/face.png";
    std::vector<uint32_t> decoded;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(gzhost::ReadPng(assetPng, decoded, width, height));
    ASSERT_EQ(width, platform::kFaceWidth);
    ASSERT_EQ(height, platform::kFaceHeight);

    gzhost::HostOptions options;
    options.programDir = GZ_BINARY_DIR;  // where the build wrote face.pixels
    ASSERT_TRUE(std::filesystem::exists(options.programDir + "/" + gzhost::kFacePixelsName));
    EXPECT_EQ(gzhost::LoadFacePicture(options), decoded);

    // Beside a program whose face.png is another picture, the pixels file
    // made from the build's PNG is not taken.
    std::filesystem::copy_file(options.programDir + "/" + gzhost::kFacePixelsName,
                               dir + "/" + gzhost::kFacePixelsName);
    std::vector<uint32_t> other = decoded;
    // Inverts pixel 0's RGB so that the new face.png differs from the copied pixels file.
    other[0] ^= 0xFFFFFF;
    ASSERT_TRUE(gzhost::WritePng(dir + "/face.png", other, width, height));
    options.programDir = dir;
    // Getting `other` rather than `decoded` shows that the pixels file was set aside in favour of
    // the PNG beside it.
    EXPECT_EQ(gzhost::LoadFacePicture(options), other);
    RemoveTempDir(dir);
}

}  // namespace
}  // namespace gztest
