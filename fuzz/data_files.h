// The fuzz host's data files, in memory, by name. The firmware reads
// "Memorydata.bin" whole for every reading it shows or counts, hundreds of
// times an input: a map keyed by std::string compared the name through the
// sanitizers' memcmp and libFuzzer's hook each time, a sixth of the memory
// target's work. The firmware has two files, so a short list does, its
// names compared out of the instrumentation's sight (a name steers no
// input).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gzfuzz {

class DataFiles {
public:
    using Bytes = std::vector<uint8_t>;

    // The file's bytes; null when there is no such file.
    Bytes* Find(const char* name) {
        for (Entry& e : entries_) {
            if (SameName(e.name, name)) return &e.bytes;
        }
        return nullptr;
    }
    const Bytes* Find(const char* name) const { return const_cast<DataFiles*>(this)->Find(name); }

    // The file, made empty when there is none.
    Bytes& operator[](const char* name) {
        if (Bytes* bytes = Find(name)) return *bytes;
        entries_.push_back(Entry{name, {}});
        return entries_.back().bytes;
    }

    // The file, which must be there.
    const Bytes& At(const char* name) const {
        const Bytes* bytes = Find(name);
        if (bytes == nullptr) __builtin_trap();
        return *bytes;
    }

    void Erase(const char* name) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (SameName(it->name, name)) {
                entries_.erase(it);
                return;
            }
        }
    }
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        std::string name;
        Bytes bytes;
    };

    __attribute__((no_sanitize("coverage"))) static bool SameName(const std::string& stored, const char* name) {
        size_t i = 0;
        for (; i < stored.size(); ++i) {
            if (name[i] != stored[i]) return false;
        }
        return name[i] == '\0';
    }

    std::vector<Entry> entries_;
};

}  // namespace gzfuzz
