#include "csv_fields.h"

#include "csv_record_splitter.h"

namespace veltar::record {

std::vector<std::string> CsvFields(std::string_view line)
{
    std::string text(line);
    if (text.ends_with('\n'))
        text.pop_back();
    if (text.ends_with('\r'))
        text.pop_back();
    text.push_back('\n');
    CsvRecordSplitter splitter;
    std::size_t next = 0;
    int lineEnds = 0;
    if (splitter.Split(text, 0, next, lineEnds) != CsvRecordSplitter::Outcome::Record)
        return {};
    return {splitter.Fields().begin(), splitter.Fields().end()};
}

} // namespace veltar::record
