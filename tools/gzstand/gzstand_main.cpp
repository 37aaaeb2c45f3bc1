// gzstand: a motorised test stand for the gauge simulator. It answers the
// gauge's commands on the command socket, prints each one, drives a
// simulated crosshead against a spring sample, and streams force, travel,
// status and limit to the gauge.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

#include "firmware/stand/stand_messages.h"
#include "host/common/stop_signals.h"
#include "host/log/log_names.h"
#include "host/log/runtime_dir.h"
#include "host/stand/seqpacket.h"
#include "tools/gzstand/stand_sim.h"

namespace {

// Printed by --help and after an unknown option; the ranges it gives for --rate and the sample
// options are the ones the table in ParseOptions enforces.
const char kUsage[] =
    "Usage: gzstand [OPTIONS]\n"
    "A motorised test stand for the gauge simulator: answers the gauge's commands,\n"
    "prints each one, and streams the force and travel of a simulated sample.\n"
    "\n"
    "  --runtime-dir DIR   where gzsim and the stand meet, a directory only you\n"
    "                      can write to (default\n"
    "                      " GZ_DEFAULT_RUNTIME_DIR_HELP ")\n"
    "  --rate N            stream messages a second (default 20, 1..5000)\n"
    "  --stiffness K       the sample's stiffness in N/mm (default 10)\n"
    "  --break-force F     the sample breaks at F newtons (default 100)\n"
    "  --noise N           the force reads up to N newtons off (default 0)\n"
    "  --speed-scale S     multiplies the speeds the gauge sends, which are\n"
    "                      taken as mm/min (default 1)\n"
    "  --not-ready         report not ready from the start\n"
    "  --no-stream         start without streaming\n"
    "  --quiet             do not print the commands\n"
    "  --help              show this help\n"
    "  --version           show the version\n"
    "\n"
    "Positive travel and force are tension (crosshead up), negative compression.\n"
    "A LOAD test drives to the target load (limit C0h), a DIST test to the target\n"
    "travel (100h going down, 200h going up), a BREAK test until the force has\n"
    "dropped by the set percentage after passing the minimum break force (C00h).\n"
    "A broken sample is replaced when the next LOAD or BREAK test starts.\n"
    "\n"
    "Type while it runs (then Enter):\n"
    "  ready | not-ready   report ready or not ready\n"
    "  stream | silence    stream, or stop streaming (the gauge shows the link lost)\n"
    "  sample              mount a new sample at the crosshead\n"
    "  status              print the crosshead, force and limit\n"
    "  quit                end (as Ctrl+C)\n"
    "\n"
    "Exit status: 0 ended; 1 cannot start; 2 usage error.\n";

// Listed by the "help" control and after an unknown line; Control also accepts "help", which is
// not in this list.
constexpr char kControls[] = "ready, not-ready, stream, silence, sample, status, quit";
// Bounds each poll in ServeCommands and ReadControls, so those loops notice g_stop within about
// 100 ms.
constexpr int kPollMs = 100;
constexpr int kStreamSendTimeoutMs = 1000;

// Shared by the three threads and the signal handlers: the "quit" control sets it, and every loop
// in this file ends once it is true.
std::atomic<bool>& g_stop = gzhost::StopRequested();

struct Options {
    std::string runtimeDir;  // empty: the user's default
    double rate = 20.0;
    gzstand::SampleOptions sample;
    bool ready = true;
    bool streaming = true;
    bool quiet = false;
};

// Succeeds only when strtod consumes the whole text and the value is finite and within [min, max];
// "20x", "" and "inf" all fail, and out is left untouched on failure.
bool ParseNumber(const char* text, double min, double max, double& out) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != 0 || !std::isfinite(v) || v < min || v > max) return false;
    out = v;
    return true;
}

// -1 to go on, else the exit status.
int ParseOptions(int argc, char** argv, Options& o) {
    // Each number option names the field it writes and its range, so one branch below parses all
    // of them.
    struct NumberOption {
        const char* name;
        double* value;
        double min;
        double max;
    };
    const NumberOption numbers[] = {
        {"--rate", &o.rate, 1.0, 5000.0},
        {"--stiffness", &o.sample.stiffness, 1e-6, 1e9},
        {"--break-force", &o.sample.breakForce, 1e-6, 1e9},
        {"--noise", &o.sample.noise, 0.0, 1e9},
        {"--speed-scale", &o.sample.speedScale, 1e-6, 1e6},
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The table is searched before the if-chain so that --runtime-dir and the number options
        // share the missing-value check below.
        const NumberOption* number = nullptr;
        for (const NumberOption& n : numbers) {
            if (arg == n.name) number = &n;
        }
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("gzstand %s\n", GZ_VERSION);
            return 0;
        } else if (arg == "--not-ready") {
            o.ready = false;
        } else if (arg == "--no-stream") {
            o.streaming = false;
        } else if (arg == "--quiet") {
            o.quiet = true;
        } else if (arg == "--runtime-dir" || number != nullptr) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "gzstand: %s needs a value\n", arg.c_str());
                return 2;
            }
            const char* value = argv[++i];
            if (number == nullptr) {
                o.runtimeDir = value;
            } else if (!ParseNumber(value, number->min, number->max, *number->value)) {
                std::fprintf(stderr, "gzstand: %s must be a number from %g to %g\n", arg.c_str(), number->min,
                             number->max);
                return 2;
            }
        } else {
            std::fprintf(stderr, "gzstand: unknown option '%s'\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    // -1 tells main to go on; 0 (help, version) and 2 (usage error) are exit statuses.
    return -1;
}

// Holds the simulator shared by the command thread, the stream thread and the control reader;
// every access to sim_ and streaming_ is made under mutex_.
class Stand {
public:
    // The sample settings are copied into the simulator, and the ready state from --not-ready is
    // applied at once, before any thread starts.
    explicit Stand(const Options& o) : options_(o), sim_(o.sample), streaming_(o.streaming) {
        sim_.SetReady(o.ready);
    }

    bool Open(std::string& error) {
        const std::string path = gzlink::LinkSocketPath(options_.runtimeDir, gzlink::kCommandSocketName);
        return listener_.Listen(path, error) == gzlink::SeqpacketListener::Result::Ok;
    }

    // Answers the gauge's commands until asked to stop.
    void ServeCommands() {
        while (!g_stop) {
            pollfd p{listener_.Fd(), POLLIN, 0};
            // The timeout only lets the loop recheck g_stop; each accepted connection carries a
            // single command.
            if (poll(&p, 1, kPollMs) <= 0) continue;
            const int fd = listener_.Accept();
            if (fd < 0) continue;
            StandCommand command;
            pollfd in{fd, POLLIN, 0};
            // The gauge gets kCommandTimeoutMs to send after connecting; a timeout or poll error
            // makes n -1, which is neither answered nor reported.
            const ssize_t n =
                poll(&in, 1, static_cast<int>(kCommandTimeoutMs)) > 0 ? recv(fd, &command, sizeof command, 0) : -1;
            // Only a message of exactly sizeof command bytes is applied, under mutex_ so the
            // stream thread never sees a half-applied command.
            if (n == static_cast<ssize_t>(sizeof command)) {
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    sim_.Command(command);
                }
                if (!options_.quiet) Say("command " + gzstand::DescribeCommand(command));
                // The reply acknowledges the command with its own code.
                send(fd, &command, sizeof command, MSG_NOSIGNAL);
            } else if (n >= 0) {
                // A short message, or an empty one (n == 0), is reported and dropped without a
                // reply.
                Say("a command of " + std::to_string(n) + " bytes, not 28; ignored");
            }
            // Every connection is closed after one command, answered or not.
            close(fd);
        }
    }

    // Moves the crosshead and sends one stream message per period.
    void Stream() {
        const std::string path = gzlink::LinkSocketPath(options_.runtimeDir, gzlink::kStreamSocketName);
        // With the default rate of 20 the period is 0.05 s; next moves on by this each round, so
        // the schedule is absolute and does not drift with the time each round takes.
        const auto period = std::chrono::duration<double>(1.0 / options_.rate);
        auto last = std::chrono::steady_clock::now();
        auto next = last;
        // Starts true so a first successful send prints nothing; only a change between reaching
        // and not reaching the gauge is printed.
        bool reached = true;
        while (!g_stop) {
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
            std::this_thread::sleep_until(next);
            const auto now = std::chrono::steady_clock::now();
            // A sleep that overran is made up by the next messages, so the
            // rate holds on average; after a long stall (a stopped
            // process) the stream restarts instead of sending a burst.
            if (now - next > std::chrono::milliseconds(100)) next = now;
            StreamMessage message;
            bool streaming = false;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // The simulator advances by the real time since the last round, not by the nominal
                // period, so speeds hold even when rounds are late.
                sim_.Advance(std::chrono::duration<double>(now - last).count());
                message = sim_.Message();
                streaming = streaming_;
            }
            last = now;
            // While silent the crosshead keeps moving; only the message is skipped.
            if (!streaming) continue;
            const bool sent = gzlink::SendOneMessage(path, &message, sizeof message, kStreamSendTimeoutMs);
            if (sent != reached) Say(sent ? "the gauge takes the stream" : "the gauge is not listening on " + path);
            reached = sent;
        }
    }

    // One line typed by the user; false for an unknown one.
    bool Control(const std::string& line) {
        // The lock is held for the whole control, including the Say that prints the state.
        std::lock_guard<std::mutex> lock(mutex_);
        if (line == "ready" || line == "not-ready") {
            sim_.SetReady(line == "ready");
        } else if (line == "stream" || line == "silence") {
            streaming_ = line == "stream";
        } else if (line == "sample") {
            sim_.MountSample();
        } else if (line == "quit") {
            // Ends all three loops, as a signal would.
            g_stop = true;
            return true;
        } else if (line == "help") {
            Say(std::string("commands: ") + kControls);
            return true;
        } else if (line != "status") {
            return false;
        }
        Say(sim_.Describe() + (streaming_ ? ", streaming" : ", silent"));
        return true;
    }

    // Static so ReadControls can report unknown lines; ms is the millisecond part of the current
    // time, giving stamps such as 12:00:01.250, and the flush makes each line show at once when
    // output is piped.
    static void Say(const std::string& text) {
        const auto now = std::chrono::system_clock::now();
        const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
        std::tm local{};
        localtime_r(&seconds, &local);
        std::printf("%02d:%02d:%02d.%03lld %s\n", local.tm_hour, local.tm_min, local.tm_sec,
                    static_cast<long long>(ms), text.c_str());
        std::fflush(stdout);
    }

    void Close() { listener_.Close(); }

private:
    // A reference, so the Options passed in must outlive the Stand, as the one in main does.
    const Options& options_;
    gzlink::SeqpacketListener listener_;
    std::mutex mutex_;
    gzstand::StandSim sim_;
    // Set from --no-stream and from the stream and silence controls; read by Stream under mutex_.
    bool streaming_;
};

// Reads the user's lines from standard input until asked to stop; at the
// input's end it only waits.
void ReadControls(Stand& stand) {
    // pending holds bytes read but not yet ended by a newline, so a line split across reads is
    // joined; open turns false at the input's end.
    std::string pending;
    bool open = true;
    while (!g_stop) {
        if (!open) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            continue;
        }
        pollfd p{0, POLLIN, 0};
        if (poll(&p, 1, kPollMs) <= 0) continue;
        char chunk[256];
        const ssize_t n = read(0, chunk, sizeof chunk);
        if (n <= 0) {
            // Only an interrupted read keeps the input open; end of input or any other error
            // leaves the loop sleeping until g_stop.
            open = n < 0 && errno == EINTR;
            continue;
        }
        pending.append(chunk, static_cast<size_t>(n));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
            if (!line.empty() && !stand.Control(line)) {
                Stand::Say("unknown: '" + line + "' (" + kControls + ")");
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    const int status = ParseOptions(argc, argv, options);
    // 0 and 2 from ParseOptions end the program at once.
    if (status >= 0) return status;
    std::string dirError;
    if (options.runtimeDir.empty() && (options.runtimeDir = gzlog::DefaultRuntimeDir(&dirError)).empty()) {
        std::fprintf(stderr, "gzstand: no runtime directory: %s\n", dirError.c_str());
        return 1;
    }

    gzhost::InstallStopSignals();
    Stand stand(options);
    std::string error;
    if (!stand.Open(error)) {
        std::fprintf(stderr, "gzstand: %s\n", error.c_str());
        return 1;
    }
    Stand::Say("serving " + gzlink::LinkSocketPath(options.runtimeDir, gzlink::kCommandSocketName) + ", streaming " +
               std::to_string(static_cast<int>(options.rate)) +
               " messages a second (Ctrl+C ends; 'help' lists commands)");
    // ReadControls runs on the main thread and returns only once g_stop is set; the joins then
    // wait for the other two loops, which also check g_stop on every round.
    std::thread commands([&] { stand.ServeCommands(); });
    std::thread stream([&] { stand.Stream(); });
    ReadControls(stand);
    commands.join();
    stream.join();
    // The listener is closed only after both threads are joined, since ServeCommands polls and
    // accepts on it.
    stand.Close();
    return 0;
}
