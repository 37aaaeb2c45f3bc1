// The runtime directory: where the programs of one user meet (the log
// viewer's socket, the stand link's sockets) and the namespace of the log
// channel's shared objects. Only a directory that no other user can write
// into is used, so nobody else can plant a socket there or take the place of
// one.
#pragma once

#include <string>

// The default as every program's --help names it (DefaultRuntimeDir).
#define GZ_DEFAULT_RUNTIME_DIR_HELP "$GZ_RUNTIME_DIR, $XDG_RUNTIME_DIR or gzsim-<uid> in $TMPDIR or /tmp"

namespace gzlog {

// dir resolved (symlinks, "..", trailing slashes), when it is an existing
// directory owned by this user and not writable by group or others; ""
// otherwise, with error saying why.
std::string SafeRuntimeDir(const std::string& dir, std::string& error);

// The default runtime directory, resolved: $GZ_RUNTIME_DIR; else
// $XDG_RUNTIME_DIR when it is safe (it is not, for instance, after su);
// else "gzsim-<uid>" in $TMPDIR or /tmp, created with mode 0700 and used
// only while it is a real directory of this user's that nobody else may
// enter. "" when none can be had, with *error saying why.
std::string DefaultRuntimeDir(std::string* error = nullptr);

}  // namespace gzlog
