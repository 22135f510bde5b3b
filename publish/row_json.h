#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veltar::publish {

// Makes the published form of a row: one JSON object whose keys are the
// CSV's column names in order, with the CSV's own text for each value.
// elapsed_s, temp_C and the volts columns (names ending in "_V") are JSON
// numbers written with the CSV's digits, the text as it stands, never a
// double printed anew; the others are strings; an empty field is null.
class RowJson
{
public:
    // The columns of the CSV's header line (without its line end).
    explicit RowJson(std::string_view header);

    // The object for one row's fields, unquoted, as many as the header has
    // columns; missing ones are null and extra ones are left out.
    std::string Format(std::span<const std::string> fields) const;

    const std::vector<std::string> &Columns() const { return columns_; }

private:
    std::vector<std::string> columns_;
    std::vector<bool> numeric_;
};

// Whether `text` is a number as JSON writes one ("-0.000012345", "23.0").
bool IsJsonNumber(std::string_view text);

// `text` as a JSON string, quotes included, with quotes, backslashes and
// control characters escaped.
std::string JsonString(std::string_view text);

} // namespace veltar::publish
