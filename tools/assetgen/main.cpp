// gzassetgen: writes the simulator's generated data files from the sources
// in assets/ and a TrueType face:
//   vngzmv1.bin      texts of every language and fonts 0..3
//   type_sheet.png     every glyph and every text as the gauge draws them
//   face.png         the picture of the gauge front
//   GzmTone.wav      the tone of every sound
//   font20_60p.bin   a small start-up font file
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "face.h"
#include "font_specs.h"
#include "menu_file.h"
#include "png_out.h"
#include "sample_font.h"
#include "type_sheet.h"
#include "text_source.h"
#include "tone.h"

namespace {

using namespace assetgen;

// Command-line settings; an empty out means the generated folder under assets, and Run resolves
// it.
struct Options {
    std::string assets = GZ_ASSETS_SOURCE_DIR;
    std::string out;
    std::string fontDir = "/usr/share/fonts/truetype/dejavu";
};

void Usage() {
    std::puts(
        "usage: gzassetgen [--assets DIR] [--out DIR] [--font-dir DIR]\n"
        "  --assets DIR    the sources: DIR/text/*.txt, DIR/face/face.txt (default: the source tree's assets)\n"
        "  --out DIR       where the generated files go (default: DIR/generated of --assets)\n"
        "  --font-dir DIR  folder with DejaVuSans.ttf and DejaVuSans-Bold.ttf");
}

// Writes to path.tmp and renames that file over path only after the stream reports success, so
// path holds either the old file or the complete new one.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + path);
    }
    std::filesystem::rename(tmp, path);
}

// Every character of every text must be in the menu font: a missing glyph
// makes the gauge measure the whole text as 0 wide.
void CheckCoverage(const std::vector<LanguageTexts>& languages, const Font& font) {
    for (const LanguageTexts& lang : languages) {
        for (const auto& [tag, text] : lang.texts) {
            for (char16_t c : text) {
                // Example: a missing character 0x20AC is reported as U+20AC, together with its
                // language id and tag.
                if (font.Find(c) == nullptr) {
                    char code[16];
                    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
                    throw std::runtime_error("language " + std::to_string(lang.id) + " tag " + std::to_string(tag) +
                                             ": font 0 has no glyph for " + code);
                }
            }
        }
    }
}

// Parses the built bytes with ReadMenuTextFile and compares the result with the inputs. Language
// names are not compared, because the file carries none. Levels are compared after packing, so any
// level above 15 fails here. parsedFonts is returned to the caller, so the type sheet is drawn
// from what the file holds rather than from the fonts in memory.
void CheckRoundTrip(const std::vector<uint8_t>& bytes, const std::vector<LanguageTexts>& languages,
                    const std::vector<Font>& fonts, std::vector<Font>& parsedFonts) {
    std::vector<LanguageTexts> parsed;
    std::string error;
    if (!ReadMenuTextFile(bytes, parsed, parsedFonts, error)) throw std::runtime_error("vngzmv1.bin: " + error);
    if (parsed.size() != languages.size() || parsedFonts.size() != fonts.size()) {
        throw std::runtime_error("vngzmv1.bin does not read back");
    }
    for (size_t i = 0; i < parsed.size(); ++i) {
        if (parsed[i].id != languages[i].id || parsed[i].texts != languages[i].texts) {
            throw std::runtime_error("vngzmv1.bin: language " + std::to_string(languages[i].id) + " does not read back");
        }
    }
    for (size_t i = 0; i < fonts.size(); ++i) {
        const Font& a = fonts[i];
        const Font& b = parsedFonts[i];
        // Glyphs are compared by position, which works because the writer and the reader keep the
        // same order.
        bool same = a.id == b.id && a.height == b.height && a.glyphs.size() == b.glyphs.size();
        for (size_t g = 0; same && g < a.glyphs.size(); ++g) {
            same = a.glyphs[g].code == b.glyphs[g].code && a.glyphs[g].width == b.glyphs[g].width &&
                   a.glyphs[g].levels == b.glyphs[g].levels;
        }
        if (!same) throw std::runtime_error("vngzmv1.bin: font " + std::to_string(a.id) + " does not read back");
    }
}

int Run(const Options& opt) {
    const std::string out = opt.out.empty() ? opt.assets + "/generated" : opt.out;
    std::filesystem::create_directories(out);
    const std::string regularPath = opt.fontDir + "/DejaVuSans.ttf";
    const std::string boldPath = opt.fontDir + "/DejaVuSans-Bold.ttf";
    // These two faces serve BuildSampleFont; each font spec opens its own face in the loop below.
    const TrueType regular(regularPath);
    const TrueType bold(boldPath);

    std::vector<std::string> warnings;
    std::vector<Font> fonts;
    // Warnings from every font are gathered and printed only after all fonts are built;
    // fonts.front() is the font that CheckCoverage treats as font 0.
    for (const FontSpec& spec : GaugeFontSpecs(opt.fontDir)) {
        const TrueType face(spec.face);
        fonts.push_back(BuildFont(spec, face, warnings));
    }
    for (const std::string& w : warnings) std::fprintf(stderr, "gzassetgen: warning: %s\n", w.c_str());

    const std::vector<LanguageTexts> languages = ReadTextSources(opt.assets + "/text");
    CheckCoverage(languages, fonts.front());
    const std::vector<uint8_t> menuFile = BuildMenuTextFile(languages, fonts);
    std::vector<Font> parsedFonts;
    CheckRoundTrip(menuFile, languages, fonts, parsedFonts);
    const GreyImage sheet = DrawTypeSheet(languages, parsedFonts);
    const RgbImage face = DrawFace(opt.assets + "/face/face.txt", regularPath, boldPath);
    const std::vector<uint8_t> tone = BuildToneWav(ToneSpec{});
    const std::vector<uint8_t> startupFont = BuildSampleFont(regular, bold);

    // Everything was made before anything is written, so a fault in one
    // source leaves the committed files as they were.
    WriteFile(out + "/vngzmv1.bin", menuFile);
    std::printf("vngzmv1.bin: %zu bytes, %zu languages, %zu fonts\n", menuFile.size(), languages.size(), fonts.size());
    WriteGreyPng(out + "/type_sheet.png", sheet.width, sheet.height, sheet.pixels);
    std::printf("type_sheet.png: %d x %d\n", sheet.width, sheet.height);
    WriteRgbPng(out + "/face.png", face.width, face.height, face.rgb);
    std::printf("face.png: %d x %d\n", face.width, face.height);
    WriteFile(out + "/GzmTone.wav", tone);
    WriteFile(out + "/font20_60p.bin", startupFont);
    std::printf("GzmTone.wav, font20_60p.bin written\n");
    return 0;
}

}  // namespace

// Exit status: 0 after help or a successful run, 2 for a bad command line, 1 when Run throws.
int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Consumes the argument that follows the option; an option with nothing after it ends the
        // program at once with status 2.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "gzassetgen: %s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--assets") {
            opt.assets = value();
        } else if (arg == "--out") {
            opt.out = value();
        } else if (arg == "--font-dir") {
            opt.fontDir = value();
        } else if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else {
            std::fprintf(stderr, "gzassetgen: unknown option %s\n", arg.c_str());
            Usage();
            return 2;
        }
    }
    // Every failure in Run, including the runtime_errors of the checks and the writers, is
    // reported as one line on stderr.
    try {
        return Run(opt);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gzassetgen: %s\n", e.what());
        return 1;
    }
}
