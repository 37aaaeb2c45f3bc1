/*
 * Backs each log test with its own temporary runtime directory. SetUp derives the object names
 * from it and points the channel there. TearDown closes the viewer side, detaches the channel, and
 * then removes the named objects and the directory. The helpers open the named semaphore and
 * shared memory by name to inspect or change them, apart from the channel.
 */
#include "log/log_fixture.h"

#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "host/log/log_text.h"

namespace gztest {

void LogTest::SetUp() {
    // mkdtemp replaces the trailing XXXXXX in place, so this must be a writable array, not a
    // string literal.
    char dir[] = "/tmp/gzlog-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    runtimeDir = dir;
    names = gzlog::MakeLogObjectNames(runtimeDir);
    channel.SetRuntimeDir(runtimeDir);
}

void LogTest::TearDown() {
    viewerSocket.Close();
    viewerBuffer.Close();
    channel.SetRuntimeDir("");  // lets go of this test's objects
    // This runs only after both the viewer side and the channel have let go, so no handle of this
    // test is left on the objects being removed.
    gzlog::RemoveLogObjects(runtimeDir);
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir, ignored);
}

void LogTest::StartViewer() {
    std::string error;
    ASSERT_EQ(viewerSocket.Bind(runtimeDir, error), gzlog::ViewerSocket::BindResult::Ok) << error;
    ASSERT_TRUE(viewerBuffer.Open(names.memory, gzlog::kBufferBytes, error)) << error;
}

std::u16string LogTest::Buffer() {
    std::string error;
    // Open is called on each read, so tests can look at the buffer without StartViewer. An open
    // failure comes back as marked text instead of failing the test.
    if (!viewerBuffer.Open(names.memory, gzlog::kBufferBytes, error)) return u"<no buffer: " + Widen(error) + u">";
    std::vector<char16_t> units(gzlog::kBufferUnits);
    if (!viewerBuffer.Read(units.data())) return u"<unreadable buffer>";
    // Only the units before the terminator found by BufferLength are kept.
    return std::u16string(units.data(), gzlog::BufferLength(units.data()));
}

void LogTest::SetBuffer(const std::u16string& text) {
    ASSERT_LT(text.size(), gzlog::kBufferUnits);
    std::string error;
    ASSERT_TRUE(viewerBuffer.Open(names.memory, gzlog::kBufferBytes, error)) << error;
    // The terminator is written with the text so readers stop at its end. The size check above
    // leaves room for it.
    const std::u16string terminated = text + u'\0';
    ASSERT_TRUE(viewerBuffer.Write(0, terminated.data(), terminated.size() * sizeof(char16_t)));
}

int LogTest::EventCount() const {
    sem_t* sem = sem_open(names.event.c_str(), 0);
    if (sem == SEM_FAILED) return 0;
    int value = -1;
    sem_getvalue(sem, &value);
    sem_close(sem);
    return value;
}

bool LogTest::EventExists() const {
    sem_t* sem = sem_open(names.event.c_str(), 0);
    if (sem == SEM_FAILED) return false;
    sem_close(sem);
    return true;
}

void LogTest::ResetEvent() {
    sem_t* sem = sem_open(names.event.c_str(), 0);
    if (sem == SEM_FAILED) return;
    // Lowers the count one step at a time. sem_trywait fails without waiting once the count
    // reaches zero, which ends the loop.
    while (sem_trywait(sem) == 0) {
    }
    sem_close(sem);
}

bool LogTest::SharedMemoryExists(const std::string& name) const {
    // Opened read-only just to test presence; nothing is mapped.
    const int fd = shm_open(name.c_str(), O_RDONLY, 0);
    if (fd < 0) return false;
    close(fd);
    return true;
}

}  // namespace gztest
