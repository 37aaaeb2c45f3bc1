// The gauge's data files on disk: read whole, replaced whole through a
// temporary file, and the leftovers of a save that was killed cleared away.
#pragma once

#include <cstddef>
#include <string>

#include "platform/platform.h"

namespace gzhost {

// Bytes read, platform::kFileMissing or platform::kFileUnreadable.
long ReadWholeFile(const std::string& path, void* buffer, size_t size);

// Writes a temporary file beside path, flushes it to the disk, renames it
// over path and flushes the directory, so that a crash at any point leaves
// either the old file or the new one.
platform::SaveResult ReplaceFile(const std::string& path, const void* data, size_t size);

// Removes temporary files of ReplaceFile's own pattern ("NAME.XXXXXX") for
// the given data file names that have not been touched for minAgeSeconds:
// a save that was killed leaves one behind, and a save in progress by
// another simulator sharing the directory is younger than that.
// Returns how many were removed.
int RemoveStaleTempFiles(const std::string& dir, const char* const* names, size_t count,
                         long minAgeSeconds);

}  // namespace gzhost
