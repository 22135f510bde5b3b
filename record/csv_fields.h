#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veltar::record {

// The fields of one CSV line as RFC 4180 reads them: split at commas outside
// quotes, a quoted field without its quotes and with doubled quotes made
// single. A line end (LF or CRLF) at the end is not part of the last field.
// "a,,\"b,c\"\n" gives "a", "" and "b,c".
std::vector<std::string> CsvFields(std::string_view line);

} // namespace veltar::record
