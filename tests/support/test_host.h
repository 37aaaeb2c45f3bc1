// A headless host for tests: a private data directory, captured log and
// output, counted sound requests, and failures on request.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"

namespace gztest {

class TestHost : public gzhost::HeadlessHost {
public:
    explicit TestHost(const gzhost::HostOptions& options) : HeadlessHost(options) {}

    void LogWrite(const char* text) override { log += text; }
    void LogWrite(const char16_t* text) override {
        for (const char16_t* p = text; *p; ++p) log += static_cast<char>(*p < 0x80 ? *p : '?');
    }
    void ErrorLine(const char* text) override { errors.push_back(text); }
    void MessageBox(const char* text, const char* caption) override {
        messages.push_back(std::string(caption) + ": " + text);
    }
    [[noreturn]] void Exit(int status) override {
        exitStatus = status;
        throw ExitCalled{status};
    }
    void SignalEvent(const char* name) override { signals.push_back(name); }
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

    std::string log;
    std::vector<std::string> errors;
    std::vector<std::string> messages;
    std::vector<std::string> signals;
    std::vector<std::string> writes;  // names of the data files written, in order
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
