#include "host/qt/close_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>

namespace gzhost {

namespace {

// The handler only writes the signal number into a pipe; the window's event
// loop reads it.
int g_signal_pipe[2] = {-1, -1};

extern "C" void OnCloseSignal(int signo) {
    const int saved = errno;
    const char byte = static_cast<char>(signo);
    [[maybe_unused]] const ssize_t n = ::write(g_signal_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

void CatchCloseSignals() {
    if (g_signal_pipe[0] >= 0) return;
    if (::pipe2(g_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    for (const int signo : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        sigaction(signo, nullptr, &current);
        // A shell that started us in the background ignores SIGINT for us.
        if (current.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = OnCloseSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(signo, &action, nullptr);
    }
}

CloseOnSignal::CloseOnSignal(QWidget* window) : window_(window) {
    if (g_signal_pipe[0] < 0) return;
    notifier_ = new QSocketNotifier(g_signal_pipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        while (::read(g_signal_pipe[0], &byte, 1) == 1) {
            if (received_ == 0) received_ = byte;
        }
        if (received_ != 0) window_->close();
    });
}

}  // namespace gzhost
