#pragma once

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace veltar::record {

// A small JSON text builder: objects and arrays with two-space indent, LF
// line ends, numbers in the C locale (the shortest text that reads back
// exactly), NaN and infinities as null. An empty key writes a bare value
// (an array's element, or the outermost object).
class JsonText
{
public:
    void Open(std::string_view key, char bracket)
    {
        Key(key);
        text_ += bracket;
        ++depth_;
        first_ = true;
    }
    void Close(char bracket)
    {
        --depth_;
        text_ += '\n';
        Indent();
        text_ += bracket;
        first_ = false;
    }
    void String(std::string_view key, std::string_view value)
    {
        Key(key);
        Quoted(value);
    }
    void Number(std::string_view key, double value)
    {
        Key(key);
        if (!std::isfinite(value)) {
            text_ += "null";
            return;
        }
        char buffer[64] = {};
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        text_.append(buffer, result.ptr);
    }
    void Integer(std::string_view key, long long value)
    {
        Key(key);
        text_ += std::to_string(value);
    }
    void Bool(std::string_view key, bool value)
    {
        Key(key);
        text_ += value ? "true" : "false";
    }
    std::string Finish() { return text_ + "\n"; }

private:
    // Before a value: the comma, the line break and indent, the key if any.
    void Key(std::string_view key)
    {
        if (depth_ > 0) {
            if (!first_)
                text_ += ',';
            text_ += '\n';
            Indent();
        }
        first_ = false;
        if (!key.empty()) {
            Quoted(key);
            text_ += ": ";
        }
    }
    void Indent() { text_.append(static_cast<std::size_t>(depth_) * 2, ' '); }
    void Quoted(std::string_view value);

    std::string text_;
    int depth_ = 0;
    bool first_ = true;
};

} // namespace veltar::record
