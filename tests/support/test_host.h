// What every test that runs the firmware shares: a host that records what a
// person would be shown, a private temporary directory, and (for the
// GoogleTest programs) a headless host on a virtual clock. The window tests
// build their host on the same recording (tests/qt/window_fixture.h).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "host/log/log_text.h"

namespace gztest {

// A host that records log lines, error lines and message boxes instead of
// showing them: nothing modal in an unattended test.
template <typename Base>
class RecordingHost : public Base {
public:
    using Base::Base;

    void LogWrite(const char* text) override { log += text; }
    void LogWrite(const char16_t* text) override { log += gzlog::ToUtf8(text); }
    void ErrorLine(const char* text) override { errors.push_back(text); }
    void MessageBox(const char* text, const char* caption) override {
        messages.push_back(std::string(caption) + ": " + text);
    }

    std::string log;
    std::vector<std::string> errors;
    std::vector<std::string> messages;
};

// A fresh directory of the test's own ("<stem>.XXXXXX" in the temporary
// directory), and its removal with everything in it, also where a test
// took its permissions away.
std::string MakeTempDir(const char* stem);
// The same in memory (/dev/shm) when the system has it: for tests that save
// thousands of times and check what was saved, not that it reached a disk
// (on a disk every save waits for its flush).
std::string MakeMemoryTempDir(const char* stem);
void RemoveTempDir(const std::string& dir);

// The headless host with failures on request: the program's end, failed
// data file writes, and the named events it signals.
class TestHost : public RecordingHost<gzhost::HeadlessHost> {
public:
    using RecordingHost::RecordingHost;

    [[noreturn]] void Exit(int status) override {
        exitStatus = status;
        throw ExitCalled{status};
    }
    void SignalEvent(const char* name) override { signalled.push_back(name); }
    void FaceChanged(const platform::FaceRect* rects, int32_t count) override {
        faceChanges.emplace_back(rects, rects + count);
    }
    // A fake stand: every command message as sent, with the tick clock then.
    void SendStandCommand(const void* message, size_t size) override {
        const auto* bytes = static_cast<const uint8_t*>(message);
        standCommands.push_back({TickCountMs(), std::vector<uint8_t>(bytes, bytes + size)});
    }
    platform::SaveResult WriteDataFile(const char* name, const void* data, size_t size) override {
        writes.push_back(name);
        if (failWrites) return platform::SaveResult::WriteFailed;
        if (failOpens) return platform::SaveResult::CannotOpen;
        return HeadlessHost::WriteDataFile(name, data, size);
    }

    struct ExitCalled {
        int status;
    };

    std::vector<std::string> signalled;  // named events, in order
    std::vector<std::string> writes;     // names of the data files written, in order
    // Each report of drawn rectangles, in order.
    std::vector<std::vector<platform::FaceRect>> faceChanges;
    struct SentCommand {
        uint32_t timeMs;
        std::vector<uint8_t> bytes;
    };
    std::vector<SentCommand> standCommands;
    int exitStatus = -1;
    bool failWrites = false;
    bool failOpens = false;
};

// Every firmware test starts from program-start state, with a fresh data
// directory and a TestHost installed.
class FirmwareTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the host's timer for ms (ticks on the 50 ms grid).
    void Run(uint32_t ms) { host->Advance(ms); }
    std::string DataFile(const char* name) const { return dataDir + "/" + name; }
    std::vector<uint8_t> ReadBytes(const std::string& path) const;
    void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) const;

    std::string dataDir;
    std::unique_ptr<TestHost> host;
};

}  // namespace gztest
