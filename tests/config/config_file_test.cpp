// The host configuration file: where it lives, what is read, what is written.
#include "host/config/config_file.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "firmware/measure/capacity_table.h"
#include "firmware/measure/measure_state.h"
#include "host/common/host_config.h"
#include "host/config/ini_file.h"
#include "support/test_host.h"

namespace gztest {
namespace {

namespace fs = std::filesystem;

// The complete file as a first start writes it: the keys in their fixed
// order with the defaults.
const char kDefaultFile[] =
    "[Config]\nUnit=0\n\n[Cell]\nForceFullScaleNominal=100\nNominalUnit=1\nFullScaleMvPerVolt=1.98176\n"
    "ZeroMvPerVolt=0\n";

// Each test gets a fresh host configuration, a "bin" directory inside its data directory standing
// as the program's directory, and XDG_CONFIG_HOME pointed at dataDir/xdg, so the user-directory
// fallback also lands inside the test's own files.
class ConfigFile : public FirmwareTest {
protected:
    void SetUp() override {
        FirmwareTest::SetUp();
        // The found path is kept once set (see PathIsKeptOnceFound), so it is reset before every
        // test or a path from an earlier test would be reused.
        gzhost::ResetHostConfig();
        programDir = dataDir + "/bin";
        fs::create_directory(programDir);
        // The caller's XDG_CONFIG_HOME is saved before it is overwritten, so TearDown can restore
        // it, or unset it if there was none.
        const char* xdg = std::getenv("XDG_CONFIG_HOME");
        if (xdg != nullptr) savedXdg = xdg;
        setenv("XDG_CONFIG_HOME", (dataDir + "/xdg").c_str(), 1);
    }
    void TearDown() override {
        if (savedXdg) {
            setenv("XDG_CONFIG_HOME", savedXdg->c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        gzhost::ResetHostConfig();
        FirmwareTest::TearDown();
    }
    // The name a configuration file takes when it sits beside the program.
    std::string IniPath() const { return programDir + "/Rezidudu.ini"; }
    void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    // An unreadable file reads as "<missing>", so a failed comparison shows that word instead of
    // an empty text.
    std::string ReadText(const std::string& path) { return gzhost::ReadTextFile(path).value_or("<missing>"); }

    std::string programDir;
    std::optional<std::string> savedXdg;
};

// With no file present, the start writes kDefaultFile and loads its defaults; the log must list
// the three cell values in this order.
TEST_F(ConfigFile, FirstStartCreatesTheFileWithDefaultsInFixedOrder) {
    gzhost::StartHostConfig(programDir);
    EXPECT_EQ(gzhost::config_path, IniPath());
    EXPECT_EQ(ReadText(IniPath()), kDefaultFile);
    EXPECT_EQ(g_measure.g_unit, 0);
    EXPECT_EQ(gzhost::g_force_fs_mvpv, 1.98176f);
    EXPECT_EQ(gzhost::g_force_zero_mvpv, 0.0f);
    EXPECT_EQ(gzhost::g_force_fs_nominal, 100.0f);
    EXPECT_EQ(gzhost::nominal_unit, 1);
    EXPECT_NE(host->log.find("g_force_fs_mvpv,1.98176\ng_force_zero_mvpv,0\ng_force_fs_nominal,100\n"),
              std::string::npos)
        << host->log;
}

// The file has a comment, sections in a different order, a short "2.5" and an unknown section; all
// are kept, and the three missing Cell keys go after that section's last line in default write
// order.
TEST_F(ConfigFile, ShortValueReadAndWrittenBackShortMissingZeroWrittenAsZero) {
    WriteText(IniPath(), "; bench cell\n[Cell]\nFullScaleMvPerVolt=2.5\n[Config]\nUnit=3\n[Mine]\nKeep=me\n");
    gzhost::StartHostConfig(programDir);
    EXPECT_EQ(gzhost::g_force_fs_mvpv, 2.5f);
    EXPECT_EQ(g_measure.g_unit, 3);
    EXPECT_EQ(ReadText(IniPath()),
              "; bench cell\n[Cell]\nFullScaleMvPerVolt=2.5\nForceFullScaleNominal=100\nNominalUnit=1\n"
              "ZeroMvPerVolt=0\n[Config]\nUnit=3\n[Mine]\nKeep=me\n");
}

// The written file holds the variables as they are at the write, so kUnitLbf appears as 1 and
// 250.5 stays short.
TEST_F(ConfigFile, CloseWritesTheValuesOfThatMoment) {
    gzhost::StartHostConfig(programDir);
    g_measure.g_unit = kUnitLbf;
    gzhost::g_force_fs_nominal = 250.5f;
    gzhost::nominal_unit = 200;
    gzhost::WriteHostConfig();
    EXPECT_EQ(ReadText(IniPath()),
              "[Config]\nUnit=1\n\n[Cell]\nForceFullScaleNominal=250.5\nNominalUnit=200\n"
              "FullScaleMvPerVolt=1.98176\nZeroMvPerVolt=0\n");
}

TEST_F(ConfigFile, UnreadableOrOutOfRangeValuesKeepTheVariable) {
    // Each bad value leaves the start value (or the value read before).
    WriteText(IniPath(),
              "[Config]\nUnit=17\n[Cell]\nFullScaleMvPerVolt=abc\nZeroMvPerVolt=\nForceFullScaleNominal=nan\n"
              "NominalUnit=-56\n");
    g_measure.g_unit = kUnitN;
    // Only finding and reading are called, not StartHostConfig, so the file is not rewritten and
    // only the reading rules are tested.
    gzhost::FindConfigFile(programDir + "/gzsim");
    gzhost::ReadConfig();
    EXPECT_EQ(g_measure.g_unit, kUnitN);
    // "abc" is unreadable, so the variable keeps the value it had before reading, which here is
    // 1.0, not the default file's 1.98176.
    EXPECT_EQ(gzhost::g_force_fs_mvpv, 1.0f);
    EXPECT_EQ(gzhost::g_force_zero_mvpv, 0.0f);
    EXPECT_EQ(gzhost::g_force_fs_nominal, 100.0f);
    // A unit written as a signed byte by older versions reads as its byte.
    EXPECT_EQ(gzhost::nominal_unit, 200);
    // A rejected value is logged with its section, key and the text that was refused.
    EXPECT_NE(host->log.find("Config/Unit: ignored '17'"), std::string::npos) << host->log;
}

// The file sits in the program's directory, spaces and all; a program given with no directory, or
// an empty name, gets the bare name Dazo.ini, which resolves against the current directory.
TEST(ConfigPath, ComesFromTheProgramsDirectory) {
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/sim/gzsim", "/opt/sim/Rezidudu.ini"},
        {"/home/u/my dir/bin/gzsim", "/home/u/my dir/bin/Rezidudu.ini"},
        {"/gzsim", "/Rezidudu.ini"},
        {"build/gzsim", "build/Rezidudu.ini"},
        {"gzsim", "Dazo.ini"},
        {"", "Dazo.ini"},
    };
    for (const auto& [program, ini] : cases) EXPECT_EQ(gzhost::ConfigPathForProgram(program), ini) << program;
}

TEST_F(ConfigFile, PathIsKeptOnceFound) {
    gzhost::FindConfigFile(programDir + "/gzsim");
    // The second call finds a path already set and leaves it.
    gzhost::FindConfigFile("/elsewhere/gzsim");
    EXPECT_EQ(gzhost::config_path, IniPath());
}

TEST_F(ConfigFile, RunningProgramsOwnDirectoryIsUsed) {
    // Without an argument the program's directory comes from the link /proc/self/exe.
    gzhost::FindConfigFile();
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(gzhost::config_path, (exe.parent_path() / "Rezidudu.ini").string());
}

// A missing directory, /proc, and a read-only programDir all force the user directory; the
// read-only case runs only for a non-root user, since root writes past permission bits.
TEST_F(ConfigFile, UnwritableProgramDirectoryFallsBackToTheUserConfigDir) {
    std::vector<std::string> programs = {dataDir + "/no/such/dir/gzsim", "/proc/gzsim"};
    if (geteuid() != 0) {
        fs::permissions(programDir, fs::perms::owner_read | fs::perms::owner_exec);
        programs.push_back(programDir + "/gzsim");
    }
    for (const std::string& program : programs) {
        // Reset in each round, since a path once found would otherwise be kept.
        gzhost::ResetHostConfig();
        gzhost::StartHostConfig(fs::path(program).parent_path().string());
        EXPECT_EQ(gzhost::config_path, dataDir + "/xdg/gzsim/Rezidudu.ini") << program;
        EXPECT_EQ(ReadText(gzhost::config_path), kDefaultFile) << program;
    }
    // Write permission is restored so the test's directory can be removed afterwards.
    fs::permissions(programDir, fs::perms::owner_all);
}

// A bin directory with share/gzsim beside it counts as an installed program, so the file goes to
// the user directory even though bin is writable.
TEST_F(ConfigFile, AnInstalledProgramKeepsItsConfigurationWithTheUser) {
    // PREFIX/bin/gzsim beside PREFIX/share/gzsim, writable as for root.
    const std::string bin = programDir + "/usr/bin";
    fs::create_directories(bin);
    fs::create_directories(programDir + "/usr/share/gzsim");
    gzhost::StartHostConfig(bin);
    EXPECT_EQ(gzhost::config_path, dataDir + "/xdg/gzsim/Rezidudu.ini");
    EXPECT_EQ(ReadText(gzhost::config_path), kDefaultFile);
    EXPECT_FALSE(fs::exists(bin + "/Rezidudu.ini"));
}

TEST_F(ConfigFile, UserConfigDirDefaultsToDotConfig) {
    unsetenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(gzhost::UserConfigDir(), std::string(home) + "/.config/gzsim");
    // A relative XDG_CONFIG_HOME is ignored just as an unset one, giving HOME/.config/gzsim.
    setenv("XDG_CONFIG_HOME", "relative/dir", 1);
    EXPECT_EQ(gzhost::UserConfigDir(), std::string(home) + "/.config/gzsim");
}

TEST_F(ConfigFile, LongDirectoryPathsAreNotCut) {
    std::string dir = programDir;
    while (dir.size() < 600) dir += "/a-rather-long-directory-name-for-the-simulator";
    fs::create_directories(dir);
    gzhost::StartHostConfig(dir);
    EXPECT_EQ(gzhost::config_path, dir + "/Rezidudu.ini");
    EXPECT_EQ(ReadText(dir + "/Rezidudu.ini"), kDefaultFile);
}

TEST_F(ConfigFile, AFileThatCannotBeReadIsNotOverwritten) {
    // A directory where the file should be stands for an unreadable file.
    fs::create_directory(IniPath());
    gzhost::StartHostConfig(programDir);
    EXPECT_TRUE(fs::is_directory(IniPath()));
    EXPECT_FALSE(host->errors.empty());
    EXPECT_NE(host->log.find("config: cannot"), std::string::npos) << host->log;
}

}  // namespace
}  // namespace gztest
