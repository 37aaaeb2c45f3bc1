// A firmware test whose host serves a chosen menu-text file (or none), and
// a small four-language image to serve.
#pragma once

#include <string>
#include <vector>

#include "firmware/menu/menu_text.h"
#include "support/menu_text_image.h"
#include "support/test_host.h"

namespace gztest {

// A test host that serves a copy of bytes for kMenuTextFileName, and only while present is set.
// Every read is counted, whatever name is asked for, so tests can check that the file is read
// once.
class ProgramFileHost : public TestHost {
public:
    using TestHost::TestHost;
    bool ReadProgramFile(const char* name, std::vector<uint8_t>& out) override {
        ++reads;
        if (std::string(name) != kMenuTextFileName || !present) return false;
        out = bytes;
        return true;
    }
    bool present = false;
    std::vector<uint8_t> bytes;
    int reads = 0;
};

// English has every text below; German lacks UNITS (1001) and the message
// 1189; nobody has lbf (1003).
inline std::vector<ImageLanguage> SampleLanguages() {
    // English (1149) comes first, so it is also the file's first language, which unlisted
    // languages fall back to.
    return {
        {1149, {{1012, u"MODE"}, {1001, u"UNITS"}, {1013, u"REALTIME"}, {1107, u"ON"},
                {1189, u"About this gauge"}, {1004, u"N"}}},
        {1150, {{1012, u"MODUS"}, {1013, u"ECHTZEIT"}, {1107, u"EIN"}, {1004, u"N"}}},
        {1151, {{1012, u"MODO"}, {1001, u"UNIDADES"}, {1107, u"SI"}}},
        {1153, {{1001, u"UNIT\u00C9S"}, {1107, u"OUI"}}},
    };
}

inline std::vector<ImageFont> SampleFonts() {
    // Font 0, whose height the tests read back as 5; every listed glyph is 3 wide.
    return {PatternFont(0, 5, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ*", [](char16_t) { return 3; })};
}

class MenuTextTest : public FirmwareTest {
protected:
    // The host installed here is the one that InitMenuText and Run read from for the rest of the
    // test.
    void SetUp() override {
        FirmwareTest::SetUp();
        gzhost::HostOptions options;
        options.dataDir = dataDir;
        files = std::make_unique<ProgramFileHost>(options);
        platform::SetHost(files.get());
    }
    void TearDown() override {
        FirmwareTest::TearDown();
        files.reset();
    }
    // The next read succeeds with these bytes. A file that is already loaded is kept, so this only
    // affects loads still to come.
    void Serve(const std::vector<uint8_t>& bytes) {
        files->present = true;
        files->bytes = bytes;
    }
    void ServeSample(ImageLayout layout = {}) {
        Serve(MenuTextImageBuilder().Build(SampleLanguages(), SampleFonts(), layout));
    }

    std::unique_ptr<ProgramFileHost> files;
};

// Gives nullptr as the string "(null)", so a missing text fails the comparison instead of being
// dereferenced.
inline std::u16string Str(const char16_t* text) { return text == nullptr ? u"(null)" : std::u16string(text); }

}  // namespace gztest
