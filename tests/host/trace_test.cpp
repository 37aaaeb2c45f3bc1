// The trace: a CSV line a tick, from --trace and the scenario's `trace`.
#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/common/trace_writer.h"

namespace {

namespace fs = std::filesystem;

TEST(TraceText, FloatsAreTheShortestTextThatReadsBack) {
    const struct {
        float value;
        const char* text;
    } cases[] = {{0.0f, "0"},     {100.0f, "100"},    {0.1f, "0.1"},        {-57.80242f, "-57.80242"},
                 {99.9903f, "99.9903"}, {1e-40f, "1e-40"}, {FLT_MAX, "3.4028235e+38"},
                 {-FLT_MIN, "-1.1754944e-38"}};
    for (const auto& c : cases) {
        EXPECT_EQ(gzhost::ShortestFloat(c.value), c.text);
        EXPECT_EQ(std::strtof(gzhost::ShortestFloat(c.value).c_str(), nullptr), c.value) << c.text;
    }
    EXPECT_EQ(gzhost::ShortestFloat(std::numeric_limits<float>::quiet_NaN()), "nan");
    EXPECT_EQ(gzhost::ShortestFloat(-std::numeric_limits<float>::infinity()), "-inf");
}

TEST(TraceText, FieldsWithCommasQuotesOrLineEndsAreQuoted) {
    const std::pair<const char*, const char*> cases[] = {
        {"12.50", "12.50"}, {"12,50", "\"12,50\""}, {"a\"b", "\"a\"\"b\""}, {"a\nb", "\"a\nb\""}, {"", ""}};
    for (const auto& [text, field] : cases) EXPECT_EQ(gzhost::CsvField(text), field) << text;
}

// One trace line split into its fields (quoted fields as CSV reads them).
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

class TraceRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("gztrace." + std::to_string(::getpid()) + "." +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Settings in the scenario tool's "name value" lines.
    void Settings(const std::string& lines) {
        std::ofstream(dir / "s.settings") << lines;
        const std::string make = std::string(GZ_BINARY_DIR) + "/tests/gz_scenario_settings " +
                                 (dir / "s.settings").string() + " " + (dir / "Settingsdata.bin").string();
        ASSERT_EQ(std::system(make.c_str()), 0);
    }
    // Runs the script headless in dir (with the extra options); the exit
    // status, and what stderr said in err.
    int Run(const std::string& script, const std::string& options) {
        std::ofstream(dir / "t.gzs") << script;
        const std::string command = "cd " + dir.string() + " && SDL_AUDIODRIVER=dummy " + GZ_BINARY_DIR +
                                    "/gzsim --headless --data-dir . --runtime-dir . --script t.gzs " + options +
                                    " > out.txt 2> err.txt";
        const int raw = std::system(command.c_str());
        err = Read("err.txt");
        return WEXITSTATUS(raw);
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(dir / name);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The trace's lines by time; the header checked.
    std::map<long, std::vector<std::string>> Lines(const std::string& name) {
        std::istringstream in(Read(name));
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line + "\n", gzhost::TraceWriter::kHeader);
        std::map<long, std::vector<std::string>> lines;
        while (std::getline(in, line)) {
            auto fields = Fields(line);
            EXPECT_EQ(fields.size(), 10u) << line;
            if (fields.size() == 10) lines[std::stol(fields[0])] = fields;
        }
        return lines;
    }

    fs::path dir;
    std::string err;
};

// Columns.
enum { kTime, kScreen, kForce, kNet, kText, kUnit, kPeakTens, kPeakComp, kTravel, kTestState };

// A BREAK test fed by stream lines: every tick has its line, and the lines
// hold the forces and travels the stand reported, the highest force as the
// peak, the test's end, and the result the screen shows afterwards.
TEST_F(TraceRun, ABreakTestsTraceHoldsTheStandsForcesAndTheResult) {
    Settings("test_mode 1055\nbreak_test_type 1059\nbreak_drop_percent 40\nmin_break 20\n"
             "softkey1_action 1172\nsoftkey2_action 1173\n");
    ASSERT_EQ(Run("wait 3100\nstream 0 0 0xB00 0\nwait 100\nclick left\n"
                  "stream 10 1 0xB00 0\nwait 50\nstream 30 2 0xB00 0\nwait 50\n"
                  "stream 25 3 0xB00 0\nwait 50\nstream 2 4 0xB00 0xC00\nwait 100\n",
                  "--trace trace.csv"),
              0)
        << err;
    const auto lines = Lines("trace.csv");
    ASSERT_FALSE(lines.empty());
    // The first tick ends after the power-on splash, then every 50 ms.
    EXPECT_EQ(lines.begin()->first, 3050);
    EXPECT_EQ(lines.rbegin()->first, 3600);
    EXPECT_EQ(lines.size(), (3600u - 3050u) / 50u + 1u);
    struct Want {
        long time;
        const char* net;
        const char* text;
        const char* peakTens;
        const char* travel;
        const char* testState;
    };
    const Want wants[] = {
        {3200, "0", "0.00", "0", "0", "2"},         // stopped until the start key
        {3450, "10", "10.00", "10", "1", "0"},      // running
        {3500, "30", "30.00", "30", "2", "0"},
        {3550, "25", "30.00", "30", "3", "1"},      // the drop ended it: the result shows
        {3600, "2", "30.00", "30", "4", "1"},
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(w.time);
        ASSERT_EQ(lines.count(w.time), 1u);
        const auto& f = lines.at(w.time);
        EXPECT_EQ(f[kScreen], "3");
        EXPECT_EQ(f[kNet], w.net);
        EXPECT_EQ(f[kText], w.text);
        EXPECT_EQ(f[kUnit], "N");
        EXPECT_EQ(f[kPeakTens], w.peakTens);
        EXPECT_EQ(f[kPeakComp], "0");
        EXPECT_EQ(f[kTravel], w.travel);
        EXPECT_EQ(f[kTestState], w.testState);
    }
}

// `trace FILE` writes the header at once and lines from the next tick;
// `trace off` ends it; a comma radix comes out quoted, in lbf here.
TEST_F(TraceRun, TheTraceCommandCoversTheTicksBetweenItsStartAndOff) {
    Settings("radix_period 0\nunit 1003\n");
    ASSERT_EQ(Run("wait 3100\nforce 100\ntrace part.csv\nwait 100\ntrace off\nwait 200\n", ""), 0) << err;
    const auto lines = Lines("part.csv");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.begin()->first, 3150);
    EXPECT_EQ(lines.rbegin()->first, 3200);
    const auto& f = lines.begin()->second;
    EXPECT_EQ(f[kScreen], "2");
    EXPECT_NEAR(std::stod(f[kNet]), 100.0, 0.05);  // the slider's nearest step
    EXPECT_EQ(f[kUnit], "lbf");
    EXPECT_EQ(f[kText], "22,48");  // 100 N in lbf
    EXPECT_NE(Read("part.csv").find(",\"22,48\",lbf,"), std::string::npos);
}

TEST_F(TraceRun, ATraceThatCannotBeWrittenIsAnErrorBeforeOrAtItsLine) {
    EXPECT_EQ(Run("wait 100\n", "--trace /nonexistent/t.csv"), 2);
    EXPECT_NE(err.find("--trace: cannot write the trace /nonexistent/t.csv"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir / "Settingsdata.bin")) << "the gauge ran";
    EXPECT_EQ(Run("wait 100\ntrace /nonexistent/t.csv\nwait 100\n", ""), 1);
    EXPECT_NE(err.find("t.gzs:2: trace: cannot write the trace /nonexistent/t.csv"), std::string::npos) << err;
}

// With `-` the trace shares standard output with the `state` lines, in the
// order they happened.
TEST_F(TraceRun, ATraceOnStandardOutputKeepsItsPlaceBesideTheStateLines) {
    ASSERT_EQ(Run("wait 3100\nstate\nwait 50\n", "--trace -"), 0) << err;
    const std::string out = Read("out.txt");
    const size_t header = out.find("time_ms,screen,");
    const size_t state = out.find("{\"time_ms\":3100");
    const size_t after = out.find("\n3150,2,");
    ASSERT_NE(header, std::string::npos) << out;
    EXPECT_LT(header, state);
    EXPECT_LT(out.find("\n3100,2,"), state);
    EXPECT_LT(state, after);
    EXPECT_NE(after, std::string::npos) << out;
}

}  // namespace
