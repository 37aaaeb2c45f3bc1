// The status line's part that says what the four gauge keys do on the
// screen the gauge shows now (screen_keys.h).
#pragma once

#include <QLabel>

#include <tuple>

namespace gzhost {

class ScreenKeysLabel : public QLabel {
    Q_OBJECT

public:
    explicit ScreenKeysLabel(QWidget* parent = nullptr);

    // After a tick: the text follows the screen. pressedKey is the gauge key
    // read as held: a press or release may change what a key does (the data
    // memory's right key deletes or changes the view).
    void Update(int pressedKey);

private:
    // Screen, gauge off, key held: the full look at the gauge is taken only
    // when one of them changed.
    std::tuple<int32_t, int, int> shown_{-1, -1, -2};
};

}  // namespace gzhost
