/*
 * Gives each firmware test its own temporary directory and a recording TestHost, and removes both
 * afterwards. SetUp installs the host as the platform host before resetting the firmware, and
 * TearDown uninstalls it before destroying it.
 */
#include "support/test_host.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "firmware/firmware.h"
#include "platform/platform.h"

namespace gztest {

std::string MakeTempDir(const char* stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + ".XXXXXX")).string();
    // mkdtemp fills in the XXXXXX in place, so the pattern is passed as writable data; failure
    // gives an empty string.
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

std::string MakeMemoryTempDir(const char* stem) {
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    // Falls back to a disk directory when /dev/shm is absent or not writable.
    if (!std::filesystem::is_directory(shm, ec) || access(shm.c_str(), W_OK) != 0) return MakeTempDir(stem);
    std::string pattern = (shm / (std::string(stem) + ".XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) return MakeTempDir(stem);
    return pattern;
}

void RemoveTempDir(const std::string& dir) {
    if (dir.empty()) return;
    std::error_code ec;
    // Owner permissions come back first so remove_all can enter directories a test locked; errors
    // are ignored.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir, ec);
}

void FirmwareTest::SetUp() {
    dataDir = MakeTempDir("gztest");
    ASSERT_FALSE(dataDir.empty());
    gzhost::HostOptions options;
    options.dataDir = dataDir;
    host = std::make_unique<TestHost>(options);
    platform::SetHost(host.get());
    ResetFirmware();
}

void FirmwareTest::TearDown() {
    // Unset before reset, so the platform never holds a destroyed host.
    platform::SetHost(nullptr);
    host.reset();
    RemoveTempDir(dataDir);
}

std::vector<uint8_t> FirmwareTest::ReadBytes(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    // An unreadable or missing file yields an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void FirmwareTest::WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace gztest
