#pragma once

// Splits the records of an RFC 4180 text (comma separator, LF line ends,
// fields quoted with quotes doubled) into fields, one record at a time, from
// a buffer that may end in the middle of a record.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace veltar::record {

class CsvRecordSplitter
{
public:
    enum class Outcome {
        Record, // a whole record, its fields in Fields()
        Incomplete, // the text ends before the record's line end
        Malformed, // a quote out of place; Problem() says where
    };

    // Splits the record that starts at `text[at]`. On Record, `next` is the
    // index after its LF and `lineEnds` the line ends inside it (quoted ones
    // and its own). The fields stay valid until the next call or until the
    // text changes.
    Outcome Split(std::string_view text, std::size_t at, std::size_t &next, int &lineEnds);

    const std::vector<std::string_view> &Fields() const { return fields_; }
    // What is wrong with a malformed record, and in which field (counted from 0).
    const std::string &Problem() const { return problem_; }
    std::size_t ProblemField() const { return problemField_; }

private:
    Outcome SplitQuoted(std::string_view text, std::size_t at, std::size_t &next, int &lineEnds);
    Outcome Malformed(std::size_t field, std::string problem);

    std::vector<std::string_view> fields_;
    std::vector<std::string> unquoted_; // fields that held quotes, as they read
    std::string problem_;
    std::size_t problemField_ = 0;
};

} // namespace veltar::record
