#include "host/log/runtime_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gzlog {

namespace {

std::string Octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

std::string Resolved(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

const char* EnvValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != 0 ? value : nullptr;
}

// "<tmp>/gzsim-<uid>": made by this user with mode 0700. A directory found
// there is used only when it is still exactly that, since anybody may have
// created the name first in a shared temporary directory.
std::string PrivateTempDir(std::string& error) {
    const char* tmp = EnvValue("TMPDIR");
    const std::string path = std::string(tmp != nullptr ? tmp : "/tmp") + "/gzsim-" + std::to_string(geteuid());
    if (mkdir(path.c_str(), 0700) == 0) {
        chmod(path.c_str(), 0700);  // a restrictive umask may have taken the owner's bits
    } else if (errno != EEXIST) {
        error = "cannot create the runtime directory '" + path + "': " + std::strerror(errno);
        return {};
    }
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = "'" + path + "' is not a directory; remove it or set GZ_RUNTIME_DIR";
        return {};
    }
    if (st.st_uid != geteuid()) {
        error = "'" + path + "' belongs to another user; set GZ_RUNTIME_DIR to a directory of your own";
        return {};
    }
    if ((st.st_mode & 077) != 0) {
        error = "'" + path + "' has mode " + Octal(st.st_mode) + "; it must be 0700 (chmod 700 it)";
        return {};
    }
    const std::string resolved = Resolved(path);
    if (resolved.empty()) error = "cannot resolve '" + path + "': " + std::strerror(errno);
    return resolved;
}

}  // namespace

std::string SafeRuntimeDir(const std::string& dir, std::string& error) {
    const std::string resolved = Resolved(dir);
    struct stat st{};
    if (resolved.empty() || stat(resolved.c_str(), &st) != 0) {
        error = "runtime directory '" + dir + "' does not exist";
        return {};
    }
    if (!S_ISDIR(st.st_mode)) {
        error = "runtime directory '" + dir + "' is not a directory";
        return {};
    }
    if (st.st_uid != geteuid()) {
        error = "runtime directory '" + dir + "' belongs to another user";
        return {};
    }
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        error = "runtime directory '" + dir + "' has mode " + Octal(st.st_mode) +
                ": others may write into it; use a directory only you can write to";
        return {};
    }
    return resolved;
}

std::string DefaultRuntimeDir(std::string* error) {
    std::string why;
    std::string dir;
    if (const char* own = EnvValue("GZ_RUNTIME_DIR")) {
        // Asked for by name: an unsafe one is an error, not a reason to
        // meet elsewhere.
        dir = SafeRuntimeDir(own, why);
        if (dir.empty()) why = "GZ_RUNTIME_DIR: " + why;
    } else {
        // The session's own directory, unless it is not ours (after su).
        if (const char* session = EnvValue("XDG_RUNTIME_DIR")) dir = SafeRuntimeDir(session, why);
        if (dir.empty()) dir = PrivateTempDir(why);
    }
    if (dir.empty() && error != nullptr) *error = why;
    return dir;
}

}  // namespace gzlog
