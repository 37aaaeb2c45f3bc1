// The gauge's data cable as a pseudo-terminal: a terminal program or a
// data-collection application opens its path and reads the transmitted
// lines as from the real gauge's serial port.
#pragma once

#include <cstddef>
#include <string>

namespace gzhost {

class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens a new pseudo-terminal in raw mode (no echo, no line editing, no
    // CR/LF translation, so the bytes arrive as sent). False with a message
    // in error when the system has none to give.
    bool Open(std::string& error);
    bool IsOpen() const { return master_ >= 0; }
    // The path a reader opens, for example /dev/pts/3.
    const std::string& Path() const { return path_; }

    // Sends bytes as the cable would: nothing waits for the reader. With no
    // reader attached the bytes are lost, as on a cable plugged into
    // nothing; a reader that falls behind loses what does not fit.
    void Write(const char* data, size_t size);
    // Bytes given to Write that no reader got.
    size_t Dropped() const { return dropped_; }

private:
    bool ReaderAttached() const;

    int master_ = -1;
    std::string path_;
    size_t dropped_ = 0;
};

}  // namespace gzhost
