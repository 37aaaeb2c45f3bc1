/*
 * Tests how the firmware keeps its settings record and its reading memory as files in the data
 * directory. It covers the byte layout of the 236-byte settings image, and what loads do with
 * missing, short, foreign-version, garbage or unreadable files. It also covers how memory slots
 * are bounded by the model. The FirmwareTest fixture supplies a host whose data directory, log,
 * error list and exit status the tests inspect. Its failWrites and failOpens switches inject file
 * errors. WriteBytes and ReadBytes let each test plant or inspect exactly what is on disk.
 */
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "firmware/app/scheduler.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "platform/platform.h"
#include "support/test_host.h"

namespace gztest {
namespace {

class SettingsTest : public FirmwareTest {
protected:
    // Reads a T out of the raw image with memcpy, so an offset needs no alignment. Callers must
    // check first that offset plus sizeof(T) lies inside bytes, as the size assertions do.
    template <typename T>
    T At(const std::vector<uint8_t>& bytes, size_t offset) {
        T value{};
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    }
};

TEST_F(SettingsTest, DefaultImageHasItsValuesAtTheirOffsets) {
    SetDefaults(ResolutionNewtons());
    SaveSettings();
    const auto b = ReadBytes(DataFile(kSettingsFileName));
    // Every offset read below lies inside these 236 bytes.
    ASSERT_EQ(b.size(), 236u);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(At<int32_t>(b, 4), 1004);
    // The user unit name is stored as UTF-16 units, two bytes each, ended by a zero unit.
    EXPECT_EQ(At<char16_t>(b, 8), u'U');
    EXPECT_EQ(At<char16_t>(b, 10), u'S');
    EXPECT_EQ(At<char16_t>(b, 12), u'R');
    EXPECT_EQ(At<char16_t>(b, 14), 0);
    EXPECT_EQ(At<int32_t>(b, 20), 1013);
    EXPECT_EQ(At<int32_t>(b, 44), 8);
    EXPECT_EQ(At<int32_t>(b, 48), 1095);
    EXPECT_EQ(At<float>(b, 60), 20.0f);
    EXPECT_EQ(At<int32_t>(b, 64), 300);
    EXPECT_EQ(At<int32_t>(b, 68), 15728);
    EXPECT_EQ(At<int32_t>(b, 72), 1168);
    EXPECT_EQ(At<int32_t>(b, 76), 1170);
    EXPECT_EQ(At<int32_t>(b, 80), 1149);
    EXPECT_EQ(b[84], 1);
    EXPECT_EQ(b[86], 1);
    EXPECT_EQ(At<float>(b, 88), 10.0f);
    EXPECT_EQ(At<int32_t>(b, 104), 5);
    EXPECT_EQ(At<int32_t>(b, 108), 1090);
    EXPECT_EQ(At<int32_t>(b, 116), 1107);
    EXPECT_EQ(At<int32_t>(b, 128), 1052);
    EXPECT_EQ(At<int32_t>(b, 132), 1059);
    EXPECT_EQ(At<float>(b, 152), 1000.0f);
    EXPECT_EQ(At<float>(b, 164), 50.0f);
    EXPECT_EQ(b[177], 1);
    EXPECT_EQ(b[179], 1);
    EXPECT_EQ(At<float>(b, 180), 1.96133f);
    EXPECT_EQ(b[185], 1);
    // Eight char16_t units, 16 bytes from offset 186, padded with spaces and ended by a zero.
    const char16_t factor[8] = {u'+', u' ', u' ', u' ', u'1', u'.', u'0', 0};
    EXPECT_EQ(std::memcmp(b.data() + 186, factor, sizeof factor), 0);
    EXPECT_EQ(At<float>(b, 204), 0.05f);  // N resolution of row 5
}

TEST_F(SettingsTest, DefaultsLeaveShortfallAndXmitUnitsAsTheyWere) {
    // Non-default values are planted first so the test can tell whether SetDefaults wrote these
    // fields.
    g_runtime.settings.shortfall_enabled = 1;
    g_runtime.settings.xmit_units = 1;
    g_runtime.settings.reserved_224[0] = 9;
    SetDefaults(ResolutionNewtons());
    EXPECT_EQ(g_runtime.settings.shortfall_enabled, 1);
    EXPECT_EQ(g_runtime.settings.xmit_units, 1);
    EXPECT_EQ(g_runtime.settings.reserved_224[0], 9);
}

TEST_F(SettingsTest, FirstStartWithoutAFileAppliesAndSavesTheDefaults) {
    // The fresh data directory has no file, so this load must both apply the defaults and write a
    // full image.
    LoadSettings(ResolutionNewtons());
    EXPECT_EQ(g_runtime.settings.unit, 1004);
    EXPECT_EQ(g_runtime.settings.test_mode, 1052);
    EXPECT_EQ(ReadBytes(DataFile(kSettingsFileName)).size(), 236u);
}

TEST_F(SettingsTest, AnotherFormatVersionIsReplacedByTheDefaults) {
    // Every byte but the version is 0x11, so any field taken from this file would differ from the
    // defaults checked below.
    std::vector<uint8_t> bytes(236, 0x11);
    bytes[0] = 1;
    WriteBytes(DataFile(kSettingsFileName), bytes);
    // Here the load happens inside the power-on of the first run, not through a direct
    // LoadSettings call.
    Run(50);  // power-on loads the settings
    EXPECT_EQ(g_runtime.settings.unit, 1004);
    const auto stored = ReadBytes(DataFile(kSettingsFileName));
    ASSERT_EQ(stored.size(), 236u);
    EXPECT_EQ(stored[0], 0);
    EXPECT_EQ(At<int32_t>(stored, 4), 1004);
}

TEST_F(SettingsTest, ShortFileIsLoggedAndKeepsWhatWasRead) {
    // Defaults first, so every field has a known value before the partial read.
    SetDefaults(ResolutionNewtons());
    // With a version byte of 0, the load takes bytes 0 to 99, here unit 1003 at offset 4. The rest
    // of the record stays as it was.
    std::vector<uint8_t> bytes(100, 0);
    const int32_t unit = 1003;
    std::memcpy(bytes.data() + 4, &unit, 4);
    WriteBytes(DataFile(kSettingsFileName), bytes);
    g_runtime.settings.memory_count = 7;  // beyond the short file: kept
    LoadSettings(ResolutionNewtons());
    EXPECT_EQ(g_runtime.settings.unit, 1003);
    EXPECT_EQ(g_runtime.settings.memory_count, 7);
    EXPECT_NE(host->log.find("Failed to read from Settingsdata.bin read_result 0\n"), std::string::npos);
    // The stored file is not touched by a load that passes the version check.
    EXPECT_EQ(ReadBytes(DataFile(kSettingsFileName)).size(), 100u);
}

TEST_F(SettingsTest, GarbageFilesNeverCrashAndNeverEscapeTheMemory) {
    // A fixed seed makes the random files the same on every run.
    std::mt19937 random(7);
    // Sizes around the 236-byte image, plus an empty and an oversized file.
    const size_t sizes[] = {0, 1, 235, 236, 237, 5000};
    for (size_t size : sizes) {
        std::vector<uint8_t> bytes(size);
        for (auto& b : bytes) b = static_cast<uint8_t>(random());
        if (!bytes.empty()) bytes[0] = 0;  // passes the version check
        WriteBytes(DataFile(kSettingsFileName), bytes);
        // The same bytes fill the memory file, so its records carry random floats and kinds.
        WriteBytes(DataFile(kMemoryFileName), bytes);
        LoadSettings(ResolutionNewtons());
        // Slots -1 and 100 lie outside every model's range. The test passes only if these queries
        // stay inside the memory.
        for (int slot = -1; slot <= 100; ++slot) GetMemoryRecord(slot);
        // A random memory_count must still come out between 0 and the slot count when used.
        EXPECT_GE(MemoryCountInUse(), 0);
        EXPECT_LE(MemoryCountInUse(), MemorySlotCount());
    }
}

TEST_F(SettingsTest, MemoryCountIsClampedAtThePointOfUse) {
    // Model 1 allows 50 slots, so 1000 is cut to 50 and -3 to 0. Model 0 allows 99, so 99 passes.
    g_runtime.model = 1;
    g_runtime.settings.memory_count = 1000;
    EXPECT_EQ(MemoryCountInUse(), 50);
    g_runtime.settings.memory_count = -3;
    EXPECT_EQ(MemoryCountInUse(), 0);
    g_runtime.model = 0;
    g_runtime.settings.memory_count = 99;
    EXPECT_EQ(MemoryCountInUse(), 99);
    EXPECT_EQ(g_runtime.settings.memory_count, 99);  // the stored value stays
}

// One case: the model, the slot tried, and whether that slot should keep the stored reading.
struct SlotCase {
    uint8_t model;
    int slot;
    bool used;
};

TEST_F(SettingsTest, SlotsBeyondTheModelsCountAreNeitherReadNorWritten) {
    // Model 1 uses slots 0 to 49 and model 0 slots 0 to 98. Slots -1 and 100 are never used.
    const SlotCase cases[] = {{1, 0, true}, {1, 49, true}, {1, 50, false}, {0, 98, true},
                              {0, 99, false}, {0, -1, false}, {1, 100, false}};
    for (const SlotCase& c : cases) {
        // Resets settings and records so one case cannot leak into the next.
        g_runtime.settings = SettingsRecord{};
        for (MemoryRecord& r : g_runtime.memory) r = MemoryRecord{};
        g_runtime.model = c.model;
        // An unused slot reads back as an all-zero record.
        PutMemoryRecord(12.5f, 3.0f, 1, c.slot);
        const MemoryRecord r = GetMemoryRecord(c.slot);
        EXPECT_EQ(r.firstValue, c.used ? 12.5f : 0.0f) << int(c.model) << "/" << c.slot;
        EXPECT_EQ(r.readingKind, c.used ? 1u : 0u);
    }
    // The 100th slot is in the file but stays zero.
    const auto bytes = ReadBytes(DataFile(kMemoryFileName));
    // The file holds 100 records of 12 bytes each: two floats and a 32-bit kind.
    ASSERT_EQ(bytes.size(), 1200u);
    // Bytes 1188 to 1199 are slot 99, which model 0 refused above.
    for (size_t i = 99 * 12; i < 1200; ++i) EXPECT_EQ(bytes[i], 0);
}

TEST_F(SettingsTest, EveryReadGoesBackToTheFile) {
    g_runtime.model = 0;
    // Slot 3 begins at byte 36, and its first four bytes are firstValue, patched here to 42.
    PutMemoryRecord(1.0f, 0.0f, 0, 3);
    std::vector<uint8_t> bytes = ReadBytes(DataFile(kMemoryFileName));
    const float changed = 42.0f;
    std::memcpy(bytes.data() + 3 * 12, &changed, 4);
    WriteBytes(DataFile(kMemoryFileName), bytes);
    // Getting 42 shows GetMemoryRecord reads the file, not the in-memory copy.
    EXPECT_EQ(GetMemoryRecord(3).firstValue, 42.0f);
}

TEST_F(SettingsTest, MissingMemoryFileIsCreatedWithZeros) {
    // A stale value in memory must be wiped by a load that finds no file.
    g_runtime.memory[5].firstValue = 9.0f;
    LoadMemory();
    EXPECT_EQ(g_runtime.memory[5].firstValue, 0.0f);
    EXPECT_EQ(ReadBytes(DataFile(kMemoryFileName)), std::vector<uint8_t>(1200, 0));
}

TEST_F(SettingsTest, ShortMemoryFileLogsAndKeepsTheUncoveredSlots) {
    g_runtime.model = 0;
    for (int i = 0; i < 99; ++i) g_runtime.memory[i] = MemoryRecord{float(i), 0.0f, 0};
    // The 24 bytes cover only slots 0 and 1, so slot 2 keeps its 2.0 from the loop above.
    std::vector<uint8_t> bytes(24, 0);  // two zero records
    WriteBytes(DataFile(kMemoryFileName), bytes);
    LoadMemory();
    EXPECT_EQ(g_runtime.memory[1].firstValue, 0.0f);
    EXPECT_EQ(g_runtime.memory[2].firstValue, 2.0f);
    EXPECT_NE(host->log.find("Failed to read from Memorydata.bin read_result 0\n"), std::string::npos);
}

TEST_F(SettingsTest, FailedWriteKeepsTheOldFileAndEndsWithAFailureStatus) {
    SetDefaults(ResolutionNewtons());
    SaveSettings();
    const auto before = ReadBytes(DataFile(kSettingsFileName));
    // From here every write fails. The save must end the program through exit, which TestHost
    // turns into ExitCalled.
    host->failWrites = true;
    g_runtime.settings.unit = 1003;
    EXPECT_THROW(SaveSettings(), TestHost::ExitCalled);
    EXPECT_NE(host->exitStatus, 0);
    ASSERT_EQ(host->errors.size(), 1u);
    EXPECT_EQ(host->errors[0], "Failed to write to Settingsdata.bin\n");
    // The image saved before the failure is still on disk, byte for byte.
    EXPECT_EQ(ReadBytes(DataFile(kSettingsFileName)), before);
}

TEST_F(SettingsTest, UnopenableFileIsReportedOnceAndTheGaugeGoesOn) {
    // When opens fail, the save still returns true and reports one error. The exit status is left
    // at -1.
    host->failOpens = true;
    SetDefaults(ResolutionNewtons());
    EXPECT_TRUE(SaveSettings());
    EXPECT_EQ(host->errors.size(), 1u);
    EXPECT_NE(host->log.find("Settingsdata.bin"), std::string::npos);
    EXPECT_EQ(host->exitStatus, -1);
}

// The real host: a data directory that went away is reported, not fatal.
TEST_F(SettingsTest, VanishedDataDirectoryIsReportedAndTheGaugeGoesOn) {
    gzhost::HostOptions options;
    // A subdirectory that does not exist plays a data directory that went away.
    options.dataDir = dataDir + "/gone";
    TestHost other(options);
    // All firmware file access goes to the other host until the fixture's host is put back.
    platform::SetHost(&other);
    SetDefaults(ResolutionNewtons());
    EXPECT_TRUE(SaveSettings());
    LoadMemory();
    // Restored before any assertion, so the remaining checks and the teardown use the fixture's
    // own host.
    platform::SetHost(host.get());
    EXPECT_EQ(other.exitStatus, -1);
    // At least the settings save and the memory load each report an error.
    EXPECT_GE(other.errors.size(), 2u);
    EXPECT_NE(other.errors[0].find("Settingsdata.bin"), std::string::npos);
}

// A file that exists but cannot be read (here a link to itself: the error
// is not "no such file" even for root) may hold the user's settings: it is
// reported once and never replaced, and the gauge runs on the defaults.
TEST_F(SettingsTest, UnreadableSettingsFileIsReportedOnceAndNeverReplaced) {
    const std::string path = DataFile(kSettingsFileName);
    // The link is named after the file and points to that same name. Opening it therefore loops
    // instead of failing as missing.
    std::filesystem::create_symlink(kSettingsFileName, path);
    Run(50);  // power-on
    // A second power-on must not add a second error.
    PowerOn();  // a second power-on reports nothing new
    EXPECT_EQ(g_runtime.settings.unit, 1004);
    EXPECT_EQ(g_runtime.settings.format_version, kSettingsFormatVersion);
    ASSERT_EQ(host->errors.size(), 1u);
    EXPECT_NE(host->errors[0].find("Cannot read Settingsdata.bin"), std::string::npos);
    g_runtime.settings.unit = 1003;
    // The save returns true yet leaves the link in place.
    EXPECT_TRUE(SaveSettings());  // leaving the menu, power-off
    EXPECT_TRUE(std::filesystem::is_symlink(path)) << "the unreadable file was replaced";
}

// The same for the readings: neither the load nor a later store (which
// writes the whole image) replaces the file; the reading is kept in memory
// for this run and the trouble is said once.
TEST_F(SettingsTest, UnreadableMemoryFileIsNeverReplaced) {
    SetDefaults(ResolutionNewtons());
    // The same self-link for the memory file.
    std::filesystem::create_symlink(kMemoryFileName, DataFile(kMemoryFileName));
    LoadMemory();
    EXPECT_TRUE(std::filesystem::is_symlink(DataFile(kMemoryFileName)));
    EXPECT_NE(host->log.find("Cannot read Memorydata.bin"), std::string::npos);
    // The file cannot be read, so the reading lives only in memory, and GetMemoryRecord returns it
    // from there.
    PutMemoryRecord(12.5f, 0.0f, 1, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(DataFile(kMemoryFileName))) << "a store replaced the unreadable file";
    EXPECT_EQ(GetMemoryRecord(0).firstValue, 12.5f);
    // Only the load reports an error; the store adds none.
    EXPECT_EQ(host->errors.size(), 1u);
}

TEST_F(SettingsTest, AtomicWriteLeavesNoTemporaryFiles) {
    SetDefaults(ResolutionNewtons());
    SaveSettings();
    SaveMemory();
    size_t files = 0;
    // Counts every entry in the data directory, temporary files included.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dataDir)) ++files;
    // Only Settingsdata.bin and Memorydata.bin may remain.
    EXPECT_EQ(files, 2u);
}

}  // namespace
}  // namespace gztest
