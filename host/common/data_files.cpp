/*
 * Reads and replaces the gauge's data files with POSIX calls. ReplaceFile writes a mkstemp file
 * beside the target, syncs it, renames it over the target and syncs the directory.
 * RemoveStaleTempFiles finds the temporaries such a save leaves by their name pattern and age and
 * deletes them. The helpers retry interrupted calls and finish short writes.
 */
#include "host/common/data_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace gzhost {

namespace {

constexpr size_t kTempSuffixLength = 7;  // ".XXXXXX", as mkstemp fills it

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // For example "a/b" gives "a", "/b" gives "/" and "b" gives ".".
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        // EINTR is retried; a write of zero bytes counts as a failure, so the loop cannot spin
        // without progress.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

void SyncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool IsTempNameOf(const std::string& file, const std::string& name) {
    // Only NAME, a dot and exactly six letters or digits match: "Memorydata.bin.a1B2c3" does,
    // while "Memorydata.bin" and "Memorydata.bin.tmp" fail on length.
    if (file.size() != name.size() + kTempSuffixLength) return false;
    if (file.compare(0, name.size(), name) != 0 || file[name.size()] != '.') return false;
    for (size_t i = name.size() + 1; i < file.size(); ++i) {
        const char c = file[i];
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}

}  // namespace

long ReadWholeFile(const std::string& path, void* buffer, size_t size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // ENOENT alone maps to kFileMissing; every other open failure is kFileUnreadable.
    if (fd < 0) return errno == ENOENT ? platform::kFileMissing : platform::kFileUnreadable;
    auto* bytes = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    bool failed = false;
    while (done < size) {
        const ssize_t n = ::read(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failed = true;
        // End of file or an error ends the loop; a file shorter than size returns the bytes it
        // had, and a longer one is read only up to size.
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return failed ? platform::kFileUnreadable : static_cast<long>(done);
}

platform::SaveResult ReplaceFile(const std::string& path, const void* data, size_t size) {
    std::string tmp = path + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    // On failure nothing was created. The file starts with mkstemp's mode 0600 and is widened to
    // 0644 next, so the replaced file stays readable by others.
    if (fd < 0) return platform::SaveResult::CannotOpen;
    ::fchmod(fd, 0644);
    // The data must be on the disk before the rename makes it the file:
    // otherwise a power loss can leave a renamed but empty file.
    const bool written = WriteAll(fd, data, size) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        // The temporary is removed on any failure so that it does not linger for
        // RemoveStaleTempFiles.
        std::remove(tmp.c_str());
        return platform::SaveResult::WriteFailed;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return platform::SaveResult::CannotOpen;
    }
    // Syncing the directory makes the rename itself durable; its failure is ignored and the save
    // still reports Ok.
    SyncDirectory(DirectoryOf(path));
    return platform::SaveResult::Ok;
}

int RemoveStaleTempFiles(const std::string& dir, const char* const* names, size_t count,
                         long minAgeSeconds) {
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    if (ec) return 0;
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    for (const auto& entry : it) {
        const std::string file = entry.path().filename().string();
        bool ours = false;
        for (size_t i = 0; i < count && !ours; ++i) ours = IsTempNameOf(file, names[i]);
        if (!ours) continue;
        struct stat st {};
        const std::string full = entry.path().string();
        // lstat rather than stat: a symbolic link with a matching name is skipped, not followed.
        if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // Files modified less than minAgeSeconds ago are kept, since a save may still be writing
        // them.
        if (now - st.st_mtime < minAgeSeconds) continue;
        if (::unlink(full.c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace gzhost
