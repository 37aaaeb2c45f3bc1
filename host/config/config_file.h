// The host configuration file ("Rezidudu.ini" beside the program): the last
// unit column and the load cell's calibration data, read once at start,
// written back at once and again when the window closes.
#pragma once

#include <cstdint>
#include <string>

namespace gzhost {

// The load cell's calibration from the file. Read, logged and written back;
// no measurement uses them.
extern float g_force_fs_mvpv;
extern float g_force_zero_mvpv;
extern float g_force_fs_nominal;
extern uint8_t nominal_unit;
// The configuration file's path; empty until FindConfigFile has run.
extern std::string config_path;

inline constexpr const char* kConfigFileName = "Rezidudu.ini";
inline constexpr const char* kConfigFallbackName = "Dazo.ini";

// The file for a program started from programPath: "Rezidudu.ini" in the
// directory before its last "/", "Dazo.ini" (current directory) without one.
std::string ConfigPathForProgram(const std::string& programPath);
// The user's configuration directory for gzsim: $XDG_CONFIG_HOME/gzsim, or
// ~/.config/gzsim; empty when neither can be named.
std::string UserConfigDir();

// Sets config_path from the running program's own path (does nothing once
// set). When the program's directory is not writable, the file lives in
// UserConfigDir() instead, which is created when missing.
void FindConfigFile();
// As FindConfigFile, for a program at programPath.
void FindConfigFile(const std::string& programPath);
// Reads all keys in their fixed order (missing keys give the defaults,
// unreadable values keep the variable as it was) and logs the calibration.
void ReadConfig();
// Writes all keys in their fixed order, keeping everything else in the file.
// False when the file could not be written (also logged).
bool WriteConfig();

// Back to program start: no path, the start values.
void ResetHostConfig();

}  // namespace gzhost
