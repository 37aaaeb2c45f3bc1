#include "host/config/config_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "firmware/firmware.h"
#include "host/common/host_base.h"
#include "host/common/host_config.h"
#include "host/config/ini_file.h"
#include "platform/platform.h"

namespace gzhost {

float g_force_fs_mvpv = 1.0f;
float g_force_zero_mvpv = 0.0f;
float g_force_fs_nominal = 100.0f;
uint8_t nominal_unit = 1;
std::string config_path;

namespace {

constexpr int kUnitColumns = 6;

void LogLine(const std::string& text) { platform::host().LogWrite(text.c_str()); }

// Tries it: permission bits alone do not tell about read-only file systems,
// and they do not hold back root.
bool DirectoryWritable(const std::string& dir) {
    std::string probe = (dir.empty() ? std::string(".") : dir) + "/.gzsim-probe.XXXXXX";
    const int fd = mkstemp(probe.data());
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An integer key: the default when missing; a value that is no number or
// does not fit [min, max] keeps the variable as it was.
template <typename T>
void ReadInt(const IniText& ini, const char* section, const char* key, T& variable, int fallback, long long min,
             long long max) {
    const auto text = ini.Get(section, key);
    if (!text) {
        variable = static_cast<T>(fallback);
        return;
    }
    const auto value = ParseProfileInt(*text);
    if (!value || *value < min || *value > max) {
        LogLine(platform::FormatText("%s/%s: ignored '%s'\n", section, key, text->c_str()));
        return;
    }
    variable = static_cast<T>(*value);
}

void ReadFloat(const IniText& ini, const char* key, const char* fallback, float& variable) {
    const std::string text = ini.Get("Cell", key).value_or(fallback);
    if (const auto value = ParseProfileFloat(text)) variable = *value;
}

// A failed write would otherwise go unnoticed: log line and error stream.
void Complain(const std::string& message) {
    LogLine(message + "\n");
    platform::host().ErrorLine(message.c_str());
}

void LogValue(const char* label, float value) {
    LogLine(std::string(label) + "," + FormatGeneral(value) + "\n");
}

}  // namespace

std::string ConfigPathForProgram(const std::string& programPath) {
    const size_t slash = programPath.rfind('/');
    if (slash == std::string::npos) return kConfigFallbackName;
    return programPath.substr(0, slash + 1) + kConfigFileName;
}

std::string UserConfigDir() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Relative values are to be ignored, as the XDG specification says.
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/gzsim";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/gzsim";
    return {};
}

void FindConfigFile() { FindConfigFile(ExecutablePath()); }

// A program installed from a package (its data files in ../share/gzsim):
// the package's folders hold only the package's files, also when the user
// could write there (root).
bool InstalledProgramDir(const std::string& dir) {
    std::error_code ec;
    return std::filesystem::is_directory(dir + "/../share/gzsim", ec);
}

void FindConfigFile(const std::string& programPath) {
    if (!config_path.empty()) return;
    config_path = ConfigPathForProgram(programPath);
    const std::string dir = DirectoryOf(config_path);
    const bool installed = InstalledProgramDir(dir);
    if (!installed && DirectoryWritable(dir)) return;
    // An installed program's directory is not the user's to write.
    const std::string userDir = UserConfigDir();
    if (userDir.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(userDir, ec);
    if (ec || !DirectoryWritable(userDir)) {
        LogLine("config: cannot use " + userDir + ": " + (ec ? ec.message() : std::string("not writable")) + "\n");
        return;
    }
    LogLine("config: " + dir + (installed ? " holds an installed program" : " is not writable") + ", using " +
            userDir + "\n");
    config_path = userDir + "/" + FileNameOf(config_path);
}

void ReadConfig() {
    const IniText ini(ReadTextFile(config_path).value_or(std::string()));
    int unit = TakeSnapshot().unit;
    ReadInt(ini, "Config", "Unit", unit, 0, 0, kUnitColumns - 1);
    SelectUnitColumn(unit);
    ReadFloat(ini, "FullScaleMvPerVolt", "1.98176", g_force_fs_mvpv);
    LogValue("g_force_fs_mvpv", g_force_fs_mvpv);
    ReadFloat(ini, "ZeroMvPerVolt", "0.00", g_force_zero_mvpv);
    LogValue("g_force_zero_mvpv", g_force_zero_mvpv);
    ReadFloat(ini, "ForceFullScaleNominal", "100.0", g_force_fs_nominal);
    LogValue("g_force_fs_nominal", g_force_fs_nominal);
    // Older files may hold the unit as a signed byte.
    ReadInt(ini, "Cell", "NominalUnit", nominal_unit, 1, -128, 255);
}

bool WriteConfig() {
    if (config_path.empty()) return false;
    const auto existing = ReadTextFile(config_path);
    if (!existing && ::access(config_path.c_str(), F_OK) == 0) {
        // Rewriting a file we cannot read would lose whatever else it holds.
        Complain("config: cannot read " + config_path + ", left unchanged");
        return false;
    }
    IniText ini(existing.value_or(std::string()));
    ini.Set("Config", "Unit", std::to_string(TakeSnapshot().unit));
    ini.Set("Cell", "ForceFullScaleNominal", FormatProfileFloat(g_force_fs_nominal));
    ini.Set("Cell", "NominalUnit", std::to_string(nominal_unit));
    ini.Set("Cell", "FullScaleMvPerVolt", FormatProfileFloat(g_force_fs_mvpv));
    ini.Set("Cell", "ZeroMvPerVolt", FormatProfileFloat(g_force_zero_mvpv));
    if (WriteTextFileAtomically(config_path, ini.Text())) return true;
    Complain("config: cannot write " + config_path + ": " + std::strerror(errno));
    return false;
}

void ResetHostConfig() {
    g_force_fs_mvpv = 1.0f;
    g_force_zero_mvpv = 0.0f;
    g_force_fs_nominal = 100.0f;
    nominal_unit = 1;
    config_path.clear();
}

void StartHostConfig(const std::string& programDir) {
    if (programDir.empty()) {
        FindConfigFile();
    } else {
        FindConfigFile(programDir + "/");
    }
    ReadConfig();
    WriteConfig();
}

void WriteHostConfig() { WriteConfig(); }

}  // namespace gzhost
