// Ctrl+C in the terminal, a logout or `kill` close the window the way its
// close box does (configuration written) instead of ending the program
// mid-write or, worse, being swallowed by the audio library's own handlers.
#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

namespace gzhost {

// Catches SIGINT, SIGTERM and SIGHUP (those not ignored already). Call before
// the sound thread starts: the audio library leaves handlers that are set.
void CatchCloseSignals();

// Closes the window when one of those signals has arrived.
class CloseOnSignal : public QObject {
    Q_OBJECT

public:
    explicit CloseOnSignal(QWidget* window);
    // The signal that closed the window, 0 when none did.
    int Received() const { return received_; }

private:
    QWidget* window_;
    QSocketNotifier* notifier_ = nullptr;
    int received_ = 0;
};

}  // namespace gzhost
