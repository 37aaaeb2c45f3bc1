// The numbers a script's lines carry, read once when the script is parsed:
// they must read exactly as the C library reads them, whatever path they
// take, and the block-wise reading of a script must see every line whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "firmware/firmware.h"
#include "host/common/scenario.h"
#include "host/common/short_decimal.h"

namespace gztest {
namespace {

uint32_t Bits(float f) {
    uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

float CFloat(const std::string& word) { return std::strtof(word.c_str(), nullptr); }

TEST(ShortDecimal, ReadsWhatStrtofReadsBitForBit) {
    const char* const words[] = {"0",    "-0",        "+0",        "0.0",        "-0.000",  "10",        "10.0",
                                 "1.0",  "-12.3",     "+.5",       "12.",        "0.1",     "0.3",       "3.333333",
                                 "9999999", "-9999.999", "0.0000001", "1.000000", "0000012.5", "8388609.", "0.7",
                                 "2.675", "-100.0",   "0.0000000001"};
    for (const char* w : words) {
        float fast = -1.0f;
        ASSERT_TRUE(gzhost::ShortDecimalToFloat(w, fast)) << w;
        EXPECT_EQ(Bits(fast), Bits(CFloat(w))) << w;
    }
    // Every value of up to seven digits with the point anywhere in it: the
    // values a generated script's forces and travels take.
    std::string word;
    for (uint32_t digits = 0; digits < 10000000; digits += 7919) {
        for (int point = 0; point <= 7; ++point) {
            word = std::to_string(digits);
            while (static_cast<int>(word.size()) < point) word.insert(word.begin(), '0');
            word.insert(word.size() - static_cast<size_t>(point), ".");
            for (const char* sign : {"", "-"}) {
                const std::string signed_word = sign + word;
                float fast = 0;
                ASSERT_TRUE(gzhost::ShortDecimalToFloat(signed_word, fast)) << signed_word;
                ASSERT_EQ(Bits(fast), Bits(CFloat(signed_word))) << signed_word;
            }
        }
    }
}

TEST(ShortDecimal, LeavesOtherWordsToTheCLibrary) {
    const char* const words[] = {"",          "-",          "+",        ".",          "1e3",      "0x10",
                                 "12345678",  "1.23456789", "1..2",     "1.2.3",      "- 1",      "1-",
                                 "inf",       "nan",        "1,5",      "0.00000000001", "--1",  " 1",
                                 "16777217",  "3.3333333"};
    for (const char* w : words) {
        float out = 42.0f;
        EXPECT_FALSE(gzhost::ShortDecimalToFloat(w, out)) << "'" << w << "'";
        EXPECT_EQ(out, 42.0f) << w;
    }
}

// A target that keeps what the runner hands it.
class KeepingTarget : public gzhost::ScenarioTarget {
public:
    void WaitMs(uint32_t ms) override { waits.push_back(ms); }
    bool WaitForLine(const std::string&, uint32_t) override { return true; }
    void SetMouse(int32_t, int32_t, std::optional<bool>) override {}
    void SetSlider(int32_t p) override { sliders.push_back(p); }
    void ChooseCapacity(int) override {}
    void ChooseModel(int) override {}
    std::vector<uint32_t> Display() override { return {}; }
    std::vector<uint32_t> Face() override { return {}; }
    uint32_t NowMs() override { return 0; }
    void Close() override {}
    void PowerCycle() override {}
    bool Stream(const void* bytes, size_t length) override {
        EXPECT_EQ(length, sizeof(StreamMessage));
        StreamMessage m;
        std::memcpy(&m, bytes, sizeof m);
        messages.push_back(m);
        return true;
    }
    std::vector<uint32_t> waits;
    std::vector<int32_t> sliders;
    std::vector<StreamMessage> messages;
};

gzhost::ParseResult Parse(const std::string& text) {
    std::istringstream in(text);
    return gzhost::ParseScenario(in, "n.gzs");
}

struct StreamCase {
    std::string force, travel, status, limit;
    uint32_t statusValue, limitValue;
};

TEST(ScenarioNumbers, AStreamLineDeliversTheWordsAsTheCLibraryReadsThem) {
    const StreamCase cases[] = {
        {"10.0", "1.0", "0xB00", "0", 0xB00, 0},
        {"-99.9", "49.9", "0XFFFFFFFF", "4294967295", 0xFFFFFFFF, 0xFFFFFFFF},
        {"1e-40", "-1e-44", "0xb00", "00", 0xB00, 0},           // below the normal floats
        {"3.4028234e38", "1.5E3", "2816", "7", 2816, 7},       // exponents
        {"0.123456789", "+.5", "0x0000000B", "0x1", 0xB, 1},     // more digits than the short path takes
        {"-0", "12.", "0", "0", 0, 0},
    };
    for (const StreamCase& c : cases) {
        const std::string line = "stream " + c.force + " " + c.travel + " " + c.status + " " + c.limit + "\n";
        const auto parsed = Parse(line);
        ASSERT_TRUE(parsed.error.empty()) << parsed.error;
        KeepingTarget target;
        std::ostringstream out;
        ASSERT_EQ(gzhost::RunScenario(parsed.commands, "n.gzs", target, out).status, 0) << line;
        ASSERT_EQ(target.messages.size(), 1u) << line;
        const StreamMessage& m = target.messages[0];
        EXPECT_EQ(m.kind, kStandMessageKind);
        EXPECT_EQ(Bits(m.force), Bits(CFloat(c.force))) << line;
        EXPECT_EQ(Bits(m.travel), Bits(CFloat(c.travel))) << line;
        EXPECT_EQ(m.status, c.statusValue) << line;
        EXPECT_EQ(m.limit, c.limitValue) << line;
    }
}

TEST(ScenarioNumbers, WaitAndSliderRunTheirNumbers) {
    const auto parsed = Parse("wait 0\nslider -13500\nwait 100000000\nslider +13500\nwait 050\nhold left 70\n");
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    KeepingTarget target;
    std::ostringstream out;
    ASSERT_EQ(gzhost::RunScenario(parsed.commands, "n.gzs", target, out).status, 0);
    EXPECT_EQ(target.waits, (std::vector<uint32_t>{0, 100000000, 50, 70, 50}));
    EXPECT_EQ(target.sliders, (std::vector<int32_t>{-13500, 13500}));
}

// The script is read in blocks of 64 KB: lines across a block's end, a
// last line without its newline, carriage returns and a line longer than a
// block are all read whole and numbered right.
TEST(ScenarioNumbers, LinesAcrossTheReadingBlocksAreReadWhole) {
    std::string text;
    int lines = 0;
    while (text.size() < 200 * 1024) {
        text += (lines % 3 == 0) ? "wait 7\r\n" : "slider 1234   # a comment\n";
        ++lines;
    }
    text += "state " + std::string(70 * 1024, ' ') + "\n";  // longer than a block
    ++lines;
    text += "wait 9";  // no newline
    ++lines;
    auto parsed = Parse(text);
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    ASSERT_EQ(parsed.commands.size(), static_cast<size_t>(lines));
    EXPECT_EQ(parsed.commands.back().line, lines);
    EXPECT_EQ(parsed.commands.back().whole, 9);
    size_t waits = 0;
    for (const auto& c : parsed.commands) {
        if (c.verb == "wait") {
            ++waits;
            EXPECT_TRUE(c.whole == 7 || c.whole == 9) << c.line;
        } else if (c.verb == "slider") {
            EXPECT_EQ(c.whole, 1234) << c.line;
        }
    }
    EXPECT_EQ(waits, static_cast<size_t>((lines - 2 + 2) / 3 + 1));

    // A bad line after the first blocks is named by its own number.
    parsed = Parse(text + "\nwait soon\n");
    EXPECT_EQ(parsed.error, "n.gzs:" + std::to_string(lines + 1) + ": bad time 'soon'");
}

}  // namespace
}  // namespace gztest
