/*
 * Tests the reader of the startup font file, whose layout FontFile writes: a count byte, that many
 * little-endian 16-bit palette values, then glyph records. Each record holds a 16-bit code, a
 * width byte, a height byte and width × height pixel bytes. ReadCombinedFontBytes parses such
 * bytes into g_display.startup_font and places each glyph's pixels in one of two pools. It writes
 * progress and errors to the host log, whose lines the tests compare. ReadCombinedFontToRam opens
 * the file by name from the working directory, so StartupFontFile moves into the data directory in
 * SetUp and returns in TearDown.
 */
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "firmware/display/display_state.h"
#include "firmware/display/startup_font.h"
#include "support/test_host.h"

namespace gztest {
namespace {

// Writes startup-font files: a palette, then glyphs.
class FontFile {
public:
    explicit FontFile(std::vector<uint16_t> palette) {
        // Only the low byte of the palette size is written as the count.
        bytes.push_back(static_cast<uint8_t>(palette.size()));
        for (uint16_t v : palette) Word(v);
    }
    FontFile& Glyph(uint16_t code, uint8_t width, uint8_t height) {
        Word(code);
        bytes.push_back(width);
        bytes.push_back(height);
        // Pixel bytes are code + i cut to a byte, so each glyph's pixels can be told apart and
        // checked for order: glyph 65's sixth pixel is 70.
        for (int i = 0; i < width * height; ++i) bytes.push_back(static_cast<uint8_t>(code + i));
        return *this;
    }
    // Low byte first: after a code, Word(0x01FF) writes FF then 01, which the reader takes as
    // width 255 and height 1.
    FontFile& Word(uint16_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    std::vector<uint8_t> bytes;
};

class StartupFont : public FirmwareTest {
protected:
    // The bytes are passed as a pointer and length, so an empty vector gives a length of 0.
    void Read(const std::vector<uint8_t>& bytes) { ReadCombinedFontBytes(bytes.data(), bytes.size()); }
    // A substring search, so a check need not match the whole log.
    bool Logged(const std::string& line) const { return host->log.find(line) != std::string::npos; }
};

TEST_F(StartupFont, PaletteAndGlyphsAreReadAndLogged) {
    Read(FontFile({0xF800, 0x07E0, 0x001F}).Glyph(65, 3, 2).Glyph(0x17, 1, 4).bytes);
    // Code 0x17 is logged in decimal, as 23.
    EXPECT_EQ(host->log, "pallet length3\nID:65 width,3,height,2\nID:23 width,1,height,4\n");
    ASSERT_EQ(g_display.startup_font.palette_count, 3);
    EXPECT_EQ(g_display.startup_font.palette[0], 0xF800);
    EXPECT_EQ(g_display.startup_font.palette[2], 0x001F);
    ASSERT_EQ(g_display.startup_font.glyph_count, 2);
    const StartupGlyph& a = g_display.startup_font.glyphs[0];
    EXPECT_EQ(a.code, 65);
    EXPECT_EQ(a.width, 3);
    EXPECT_EQ(a.height, 2);
    // The first glyph goes to pool 1 at offset 0. The second follows at 3 × 2 = 6, and
    // pool_used[0] then counts 6 + 1 × 4 = 10 bytes.
    EXPECT_EQ(a.pool, 1);
    EXPECT_EQ(a.offset, 0);
    EXPECT_EQ(a.pixels[5], 65 + 5);
    EXPECT_EQ(g_display.startup_font.glyphs[1].offset, 6);
    EXPECT_EQ(g_display.startup_font.glyphs[1].pixels[3], 0x17 + 3);
    EXPECT_EQ(g_display.startup_font.pool_used[0], 10u);
}

TEST_F(StartupFont, PoolsTakeGlyphsStrictlySmallerThanTheirRoom) {
    FontFile file({});
    // At 199 × 200 = 39800 bytes, the first two glyphs take one pool each. The glyph of 200 × 200
    // = 40000 bytes equals a whole pool and is refused, since the room left must be strictly
    // larger.
    file.Glyph(1, 199, 200).Glyph(2, 199, 200).Glyph(3, 200, 200).Glyph(4, 10, 10).Glyph(5, 14, 15);
    Read(file.bytes);
    ASSERT_EQ(g_display.startup_font.glyph_count, 3);
    EXPECT_EQ(g_display.startup_font.glyphs[0].pool, 1);
    EXPECT_EQ(g_display.startup_font.glyphs[1].pool, 2);
    // 100 bytes fit into the 200 left in pool 1.
    EXPECT_EQ(g_display.startup_font.glyphs[2].code, 4);
    EXPECT_EQ(g_display.startup_font.glyphs[2].pool, 1);
    EXPECT_EQ(g_display.startup_font.glyphs[2].offset, 39800);
    EXPECT_EQ(g_display.startup_font.glyphs[2].pixels[0], 4);
    EXPECT_TRUE(Logged("**error failed to find space for char3 width 200 height 200\n"));
    // 210 bytes fit nowhere (100 and 200 left), and reading goes on after it.
    EXPECT_TRUE(Logged("**error failed to find space for char5 width 14 height 15\n"));
    // Pool 1 holds 39800 + 100 = 39900 bytes, while pool 2 holds only its first glyph.
    EXPECT_EQ(g_display.startup_font.pool_used[0], 39900u);
    EXPECT_EQ(g_display.startup_font.pool_used[1], 39800u);
}

TEST_F(StartupFont, EmptyGlyphPoolRefusesAGlyphOfExactlyItsSize) {
    // A 40000-byte glyph going into an empty pool of that same size is refused, so nothing is
    // kept.
    Read(FontFile({}).Glyph(7, 200, 200).bytes);
    EXPECT_EQ(g_display.startup_font.glyph_count, 0);
    EXPECT_TRUE(Logged("**error failed to find space for char7 width 200 height 200\n"));
}

// One way for a file to end: its bytes, how many glyphs survive, and the line the log must end
// with.
struct EndCase {
    const char* name;
    std::vector<uint8_t> bytes;
    int glyphs;
    std::string lastLog;
    friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

class FontFileEnds : public StartupFont, public testing::WithParamInterface<EndCase> {};

TEST_P(FontFileEnds, ReadingStopsCleanly) {
    Read(GetParam().bytes);
    EXPECT_EQ(g_display.startup_font.glyph_count, GetParam().glyphs);
    const std::string& log = host->log;
    // Keeps the tail comparison below from starting before the log's beginning.
    ASSERT_GE(log.size(), GetParam().lastLog.size());
    // Only the log's tail is compared, since the earlier lines differ between cases.
    EXPECT_EQ(log.substr(log.size() - GetParam().lastLog.size()), GetParam().lastLog) << log;
}

// drop must not exceed the size; resize keeps the leading bytes.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t drop) {
    bytes.resize(bytes.size() - drop);
    return bytes;
}

// A code of FFFFh ends the glyphs without reading more. A width or height of FFh is logged and
// then ends them. A glyph whose pixels run past the end is logged and not kept, as in "pixels
// cut", where glyph 66 has only 8 of its 9 bytes.
INSTANTIATE_TEST_SUITE_P(
    Text, FontFileEnds,
    testing::Values(
        EndCase{"end of file", FontFile({1}).Glyph(65, 2, 2).bytes, 1, "ID:65 width,2,height,2\n"},
        EndCase{"code FFFF", FontFile({}).Glyph(65, 2, 2).Word(0xFFFF).Glyph(66, 1, 1).bytes, 1,
                "ID:65 width,2,height,2\n"},
        EndCase{"width FF", FontFile({}).Glyph(65, 1, 1).Word(66).Word(0x01FF).bytes, 1,
                "ID:66 width,255,height,1\n"},
        EndCase{"height FF", FontFile({}).Word(66).Word(0xFF01).bytes, 0, "ID:66 width,1,height,255\n"},
        // A code cut by the end reads as FFFFh.
        EndCase{"half a code", Cut(FontFile({}).Glyph(65, 1, 1).Word(66).bytes, 1), 1, "ID:65 width,1,height,1\n"},
        // Size bytes cut by the end read as FFh.
        EndCase{"no size bytes", FontFile({}).Word(66).bytes, 0, "ID:66 width,255,height,255\n"},
        EndCase{"pixels cut", Cut(FontFile({}).Glyph(65, 1, 1).Glyph(66, 3, 3).bytes, 1), 1,
                "font20_60p.bin: glyph 66 is cut short by the end of the file\n"},
        // A palette longer than the file: missing values read as FFFFh.
        EndCase{"palette cut", std::vector<uint8_t>{4, 0x34, 0x12, 0x56}, 0, "pallet length4\n"},
        EndCase{"empty file", std::vector<uint8_t>{}, 0, "font20_60p.bin is empty\n"}),
    [](const testing::TestParamInfo<EndCase>& info) {
        std::string name;
        // gtest names allow only letters, digits and underscores, so "end of file" becomes
        // end_of_file.
        for (const char* p = info.param.name; *p; ++p) name += std::isalnum(*p) ? *p : '_';
        return name;
    });

TEST_F(StartupFont, CutPaletteValuesReadAsFFFF) {
    // With a count of 4 and three bytes after it, 34 12 reads as 0x1234, while the lone 56 and the
    // two missing values read as FFFFh.
    Read({4, 0x34, 0x12, 0x56});
    ASSERT_EQ(g_display.startup_font.palette_count, 4);
    EXPECT_EQ(g_display.startup_font.palette[0], 0x1234);
    EXPECT_EQ(g_display.startup_font.palette[1], 0xFFFF);
    EXPECT_EQ(g_display.startup_font.palette[3], 0xFFFF);
}

TEST_F(StartupFont, AtMost500GlyphsAreRead) {
    FontFile file({});
    // 503 glyphs of one pixel each, three past the limit, each coded by its index so the last kept
    // glyph can be checked.
    for (int i = 0; i < 503; ++i) file.Glyph(static_cast<uint16_t>(i), 1, 1);
    Read(file.bytes);
    EXPECT_EQ(g_display.startup_font.glyph_count, 500);
    EXPECT_EQ(g_display.startup_font.glyphs[499].code, 499);
    EXPECT_TRUE(Logged("font20_60p.bin: only the first 500 glyphs are read\n"));
    // The 501st glyph is not even logged, so reading stops before its record.
    EXPECT_FALSE(Logged("ID:500 "));
}

TEST_F(StartupFont, ScrambledFilesEndInLogLinesOnly) {
    FontFile file({0x1111, 0x2222});
    for (int i = 0; i < 40; ++i) file.Glyph(static_cast<uint16_t>(i + 32), static_cast<uint8_t>(i % 9), 12);
    // A fixed seed makes every run scramble the same bytes.
    std::mt19937 random(99);
    for (int round = 0; round < 500; ++round) {
        std::vector<uint8_t> bytes = file.bytes;
        // Four bytes get random values, then the file is cut to any length from 0 to its full
        // size, so empty files and half records occur too.
        for (int i = 0; i < 4; ++i) bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
        bytes.resize(random() % (bytes.size() + 1));
        // The log is cleared on each round so it does not grow over 500 reads.
        host->log.clear();
        Read(bytes);
        ASSERT_LE(g_display.startup_font.glyph_count, kStartupGlyphMax);
        ASSERT_LE(g_display.startup_font.pool_used[0], kGlyphPoolSize);
        ASSERT_LE(g_display.startup_font.pool_used[1], kGlyphPoolSize);
        for (int g = 0; g < g_display.startup_font.glyph_count; ++g) {
            const StartupGlyph& glyph = g_display.startup_font.glyphs[g];
            // Each kept glyph must lie wholly inside a pool, whatever sizes the scrambled bytes
            // claimed.
            ASSERT_LE(glyph.offset + glyph.width * glyph.height, static_cast<int>(kGlyphPoolSize));
        }
    }
}

// The file itself, read from the working directory.
class StartupFontFile : public StartupFont {
protected:
    void SetUp() override {
        StartupFont::SetUp();
        // The working directory is saved so TearDown can return to it, even after a test moves
        // elsewhere as the sample test does.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dataDir);
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        StartupFont::TearDown();
    }
    std::filesystem::path previous;
};

TEST_F(StartupFontFile, MissingFileIsLoggedOnly) {
    ReadCombinedFontToRam();
    // A missing file only adds a log line; host messages and errors stay empty.
    EXPECT_EQ(host->log, "ReadCombinedFontToRam a\nFailed to open font20_60p.bin\n");
    EXPECT_TRUE(host->messages.empty());
    EXPECT_TRUE(host->errors.empty());
}

TEST_F(StartupFontFile, FileInTheWorkingDirectoryIsRead) {
    // The file is written into dataDir, which SetUp made the working directory, so the reader
    // finds it by its bare name.
    WriteBytes(DataFile(kStartupFontFileName), FontFile({0xFFFF}).Glyph(48, 2, 3).bytes);
    ReadCombinedFontToRam();
    EXPECT_EQ(host->log, "ReadCombinedFontToRam a\npallet length1\nID:48 width,2,height,3\n");
    EXPECT_EQ(g_display.startup_font.glyph_count, 1);
}

TEST_F(StartupFontFile, DirectoryInPlaceOfTheFileIsLogged) {
    // A directory with the file's name exists but cannot be read as the file; only the file name
    // in the log is checked, not the wording.
    std::filesystem::create_directory(DataFile(kStartupFontFileName));
    ReadCombinedFontToRam();
    EXPECT_EQ(g_display.startup_font.glyph_count, 0);
    EXPECT_TRUE(Logged("ReadCombinedFontToRam a\n"));
    EXPECT_TRUE(Logged("font20_60p.bin")) << host->log;
}

TEST_F(StartupFontFile, ShippedSampleReadsWithoutComplaint) {
    const std::filesystem::path sample = std::filesystem::path(GZ_SOURCE_DIR) / "assets/generated" / kStartupFontFileName;
    // Skipped, not failed, when the generated sample is absent.
    if (!std::filesystem::exists(sample)) GTEST_SKIP() << "no sample " << sample;
    // TearDown undoes this move along with the one made in SetUp.
    std::filesystem::current_path(sample.parent_path());
    ReadCombinedFontToRam();
    EXPECT_GT(g_display.startup_font.glyph_count, 0);
    // No error, cut-short or open-failure line may appear.
    EXPECT_FALSE(Logged("error")) << host->log;
    EXPECT_FALSE(Logged("cut short")) << host->log;
    EXPECT_FALSE(Logged("Failed")) << host->log;
}

}  // namespace
}  // namespace gztest
