/*
 * Builds JSON values with typed factories, writes them out with Dump and looks nested values up by
 * dotted path with Find. Objects keep their members as an ordered vector of pairs, so Dump writes
 * them in insertion order, and Set replaces an existing key where it stands instead of adding a
 * second one. Floats are printed with nine significant digits, and non-finite ones become strings.
 */
#include "host/common/json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace gzhost {

// Each factory sets only its own kind's field, so number() on a Bool or String value reads the
// default 0.
Json Json::Int(int64_t v) { Json j; j.kind_ = Kind::Int; j.int_ = v; return j; }
Json Json::Float(float v) { Json j; j.kind_ = Kind::Float; j.float_ = v; return j; }
Json Json::Bool(bool v) { Json j; j.kind_ = Kind::Bool; j.bool_ = v; return j; }
Json Json::String(std::string v) { Json j; j.kind_ = Kind::String; j.string_ = std::move(v); return j; }
Json Json::Object() { Json j; j.kind_ = Kind::Object; return j; }
Json Json::Array() { Json j; j.kind_ = Kind::Array; return j; }

// A linear search over the members: a key already present keeps its position and takes the new
// value, so Set("a",1) then Set("a",2) dumps {"a":2}, never two "a" members.
Json& Json::Set(const std::string& key, Json value) {
    for (auto& m : members_) {
        if (m.first == key) {
            m.second = std::move(value);
            return *this;
        }
    }
    members_.emplace_back(key, std::move(value));
    return *this;
}

Json& Json::Push(Json value) {
    items_.push_back(std::move(value));
    return *this;
}

namespace {

void Escape(const std::string& s, std::string& out) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}


}  // namespace

std::string Json::Dump() const {
    std::string out;
    switch (kind_) {
        case Kind::Null: out = "null"; break;
        case Kind::Bool: out = bool_ ? "true" : "false"; break;
        case Kind::Int: out = std::to_string(int_); break;
        case Kind::Float: {
            if (!std::isfinite(float_)) {
                // JSON has no NaN or infinity; a string keeps the value readable.
                Escape(std::isnan(float_) ? "nan" : (float_ > 0 ? "inf" : "-inf"), out);
            } else {
                char buf[32];
                // Nine significant digits are enough for any float to read back as the same value;
                // 0.1f prints as 0.100000001.
                std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(float_));
                out = buf;
            }
            break;
        }
        case Kind::String: Escape(string_, out); break;
        case Kind::Object: {
            out += '{';
            bool first = true;
            for (const auto& m : members_) {
                if (!first) out += ',';
                first = false;
                Escape(m.first, out);
                out += ':';
                out += m.second.Dump();
            }
            out += '}';
            break;
        }
        case Kind::Array: {
            out += '[';
            for (size_t i = 0; i < items_.size(); ++i) {
                if (i) out += ',';
                out += items_[i].Dump();
            }
            out += ']';
            break;
        }
    }
    return out;
}

// Walks down one dot-separated key per level. Objects match a member name; arrays take a decimal
// index that must parse whole, be non-negative and lie inside the array. Any other kind, or a
// miss, gives null. For "memory.0.firstValue", the "0" selects the first item, and a trailing dot
// looks up an empty key.
const Json* Json::Find(const std::string& path) const {
    const Json* node = this;
    size_t start = 0;
    while (node != nullptr && start <= path.size()) {
        const size_t dot = path.find('.', start);
        const std::string key = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        const Json* next = nullptr;
        if (node->kind_ == Kind::Object) {
            for (const auto& m : node->members_) {
                if (m.first == key) next = &m.second;
            }
        } else if (node->kind_ == Kind::Array) {
            char* end = nullptr;
            const long index = std::strtol(key.c_str(), &end, 10);
            if (!key.empty() && *end == 0 && index >= 0 && static_cast<size_t>(index) < node->items_.size()) {
                next = &node->items_[static_cast<size_t>(index)];
            }
        }
        node = next;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return node;
}

}  // namespace gzhost
