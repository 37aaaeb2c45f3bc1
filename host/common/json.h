// A small JSON value for the `state` line and `expect` lookups.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gzhost {

class Json {
public:
    enum class Kind { Null, Bool, Int, Float, String, Object, Array };

    static Json Int(int64_t v);
    static Json Float(float v);
    static Json Bool(bool v);
    static Json String(std::string v);
    static Json Object();
    static Json Array();

    Json& Set(const std::string& key, Json value);  // objects
    Json& Push(Json value);                         // arrays

    std::string Dump() const;
    // Dotted path ("force.net", "memory.0.firstValue"); null when absent.
    const Json* Find(const std::string& path) const;

    Kind kind() const { return kind_; }
    double number() const { return kind_ == Kind::Int ? static_cast<double>(int_) : static_cast<double>(float_); }
    const std::string& text() const { return string_; }
    bool boolean() const { return bool_; }
    // An object's members in order, an array's items.
    const std::vector<std::pair<std::string, Json>>& members() const { return members_; }
    const std::vector<Json>& items() const { return items_; }

private:
    Kind kind_ = Kind::Null;
    bool bool_ = false;
    int64_t int_ = 0;
    float float_ = 0;
    std::string string_;
    std::vector<std::pair<std::string, Json>> members_;
    std::vector<Json> items_;
};

}  // namespace gzhost
