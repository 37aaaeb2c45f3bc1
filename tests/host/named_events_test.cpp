// A program that ends through exit() while a thread still waits on a named
// event (the sound thread, when Qt ends the program because its X server
// went away) ends instead of hanging in the event's destructor.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "host/common/named_events.h"

namespace gztest {
namespace {

TEST(NamedEvents, ExitWhileAThreadWaitsEndsTheProgram) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::thread([] { gzhost::WaitNamedEvent("GZ_TEST_EXIT_EVENT", UINT32_MAX); }).detach();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::exit(0);
    }
    int status = -1;
    for (int i = 0; i < 500 && ::waitpid(pid, &status, WNOHANG) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (status == -1) ::kill(pid, SIGKILL), ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the program hung at exit";
}

}  // namespace
}  // namespace gztest
