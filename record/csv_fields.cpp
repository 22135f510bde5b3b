/*
 * Splits a line in one pass, with a flag for being inside quotes. A quote that is not part of a
 * doubled pair only flips the flag. Starting with one empty field makes an empty line give one
 * empty field.
 */
#include "csv_fields.h"

namespace veltar::record {

std::vector<std::string> CsvFields(std::string_view line)
{
    if (line.ends_with('\n'))
        line.remove_suffix(1);
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

} // namespace veltar::record
