#include "support/test_host.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "firmware/runtime/main_loop.h"
#include "platform/platform.h"

namespace gztest {

void FirmwareTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gztest.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dataDir = pattern;
    gzhost::HostOptions options;
    options.dataDir = dataDir;
    host = std::make_unique<TestHost>(options);
    platform::SetHost(host.get());
    ResetFirmware();
}

void FirmwareTest::TearDown() {
    platform::SetHost(nullptr);
    host.reset();
    std::error_code ec;
    std::filesystem::permissions(dataDir, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dataDir, ec);
}

std::vector<uint8_t> FirmwareTest::ReadBytes(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void FirmwareTest::WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace gztest
