// The host's data files: reads that tell a missing file from an unreadable
// one, whole-file replacement, and the leftovers of killed saves.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "host/common/data_files.h"
#include "support/test_host.h"

namespace gztest {
namespace {

namespace fs = std::filesystem;

class DataFilesTest : public FirmwareTest {
protected:
    void Touch(const std::string& name, std::chrono::seconds age) {
        const std::string path = dataDir + "/" + name;
        std::ofstream(path) << "partial";
        fs::last_write_time(path, fs::file_time_type::clock::now() - age);
    }
};

TEST_F(DataFilesTest, ReadTellsMissingFromUnreadable) {
    char buffer[8];
    EXPECT_EQ(gzhost::ReadWholeFile(dataDir + "/none", buffer, sizeof buffer), platform::kFileMissing);
    fs::create_symlink("loop", dataDir + "/loop");
    EXPECT_EQ(gzhost::ReadWholeFile(dataDir + "/loop", buffer, sizeof buffer), platform::kFileUnreadable);
    fs::create_directory(dataDir + "/dir");
    EXPECT_EQ(gzhost::ReadWholeFile(dataDir + "/dir", buffer, sizeof buffer), platform::kFileUnreadable);
    std::ofstream(dataDir + "/short") << "abc";
    EXPECT_EQ(gzhost::ReadWholeFile(dataDir + "/short", buffer, sizeof buffer), 3);
}

TEST_F(DataFilesTest, ReplaceWritesTheWholeFileAndLeavesNoTemporary) {
    const std::string path = dataDir + "/Memorydata.bin";
    std::ofstream(path) << "old contents that are longer";
    ASSERT_EQ(gzhost::ReplaceFile(path, "new", 3), platform::SaveResult::Ok);
    EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{'n', 'e', 'w'}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dataDir), fs::directory_iterator()), 1);
}

// A host starting in a directory with the temporaries of a killed save
// removes those of its own pattern that are old enough, and nothing else.
TEST_F(DataFilesTest, StartRemovesStaleTemporariesOfOurOwnPatternOnly) {
    using std::chrono::seconds;
    const seconds old(gzhost::HostBase::kStaleSaveSeconds + 5);
    Touch("Settingsdata.bin.a1B2c3", old);   // stale: removed
    Touch("Memorydata.bin.Zz9yY8", old);     // stale: removed
    Touch("Settingsdata.bin.d4E5f6", seconds(0));  // a save in progress elsewhere
    Touch("Settingsdata.bin.toolong7", old);  // not our pattern
    Touch("Settingsdata.bin.ab-cde", old);    // not our pattern
    Touch("notes.txt.a1B2c3", old);           // not our file
    Touch("Settingsdata.bin", old);           // the file itself

    gzhost::HostOptions options;
    options.dataDir = dataDir;
    TestHost other(options);

    EXPECT_FALSE(fs::exists(dataDir + "/Settingsdata.bin.a1B2c3"));
    EXPECT_FALSE(fs::exists(dataDir + "/Memorydata.bin.Zz9yY8"));
    for (const char* kept : {"Settingsdata.bin.d4E5f6", "Settingsdata.bin.toolong7", "Settingsdata.bin.ab-cde",
                             "notes.txt.a1B2c3", "Settingsdata.bin"}) {
        EXPECT_TRUE(fs::exists(dataDir + "/" + kept)) << kept;
    }
}

}  // namespace
}  // namespace gztest
