// The least a Qt window can cost while it ticks every 50 ms: an empty
// widget and a precise timer that does nothing. window_cost.sh measures it
// beside gzsim, so the window's own share can be told from what the timer's
// wake-ups, the event loop and the machine cost anyway.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1173, 728);
    window.show();
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [] {});
    timer.start(50);
    return app.exec();
}
