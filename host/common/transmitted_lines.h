// The lines the gauge transmitted, numbered from the first of the run, the
// newest of them kept: a gauge left running for days exports without end,
// and what reads them (the panel's Data page, `wait-line`, the plot's marks)
// goes through each line once, soon after it came. The side panel's Log
// page keeps its lines in one too, with a smaller count.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace gzhost {

class TransmittedLines {
public:
    // By default at least this many of the newest lines are kept, at most
    // twice as many (the oldest half goes at once, so that a line costs no
    // copying).
    static constexpr size_t kKept = 10000;

    explicit TransmittedLines(size_t kept = kKept) : kept_(kept > 0 ? kept : 1) {}

    void Add(std::string line) {
        if (lines_.size() >= 2 * kept_) {
            lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(kept_));
            dropped_ += kept_;
        }
        lines_.push_back(std::move(line));
    }
    // Lines transmitted since the start, kept or not.
    size_t size() const { return dropped_ + lines_.size(); }
    bool empty() const { return size() == 0; }
    // The number of the oldest line kept.
    size_t First() const { return dropped_; }
    // Line n of the run (0 the first); n from First() to size() - 1.
    const std::string& operator[](size_t n) const { return lines_[n - dropped_]; }
    // The lines kept, oldest first.
    const std::vector<std::string>& Kept() const { return lines_; }

private:
    size_t kept_;
    std::vector<std::string> lines_;
    size_t dropped_ = 0;
};

}  // namespace gzhost
