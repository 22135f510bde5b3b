/*
 * Splits one CSV record at a time out of a text buffer into string views kept in fields_. Split
 * looks at the record's first physical line: with no quote in it, its commas split it and the
 * views point into the text itself. Otherwise SplitQuoted walks it byte by byte, copying each
 * quoted field's unescaped bytes into unquoted_ and pointing that field's view there. Either path
 * reports Incomplete when the buffer stops before the record's closing LF, so a caller can add
 * text and call again at the same index.
 */
#include "csv_record_splitter.h"

#include <cstring>

namespace veltar::record {

CsvRecordSplitter::Outcome CsvRecordSplitter::Split(
    std::string_view text, std::size_t at, std::size_t &next, int &lineEnds)
{
    const char *begin = text.data() + at;
    const std::size_t length = text.size() - at;
    const auto *lineEnd = static_cast<const char *>(std::memchr(begin, '\n', length));
    const std::size_t lineLength
        = lineEnd != nullptr ? static_cast<std::size_t>(lineEnd - begin) : length;
    // A quote before the first LF may open a field that holds further LFs, so any quote sends the
    // whole record to the byte walk.
    if (std::memchr(begin, '"', lineLength) != nullptr)
        return SplitQuoted(text, at, next, lineEnds);
    if (lineEnd == nullptr)
        return Outcome::Incomplete;
    // The common case: no quotes, the line's commas are its separators.
    fields_.clear();
    const char *field = begin;
    for (const char *comma = static_cast<const char *>(std::memchr(field, ',', lineLength));
         comma != nullptr; comma = static_cast<const char *>(std::memchr(
                               field, ',', static_cast<std::size_t>(lineEnd - field)))) {
        fields_.emplace_back(field, static_cast<std::size_t>(comma - field));
        field = comma + 1;
    }
    fields_.emplace_back(field, static_cast<std::size_t>(lineEnd - field));
    // Steps past the LF: for "a,b\n" at 0, lineLength is 3, the fields are "a" and "b", and next
    // is 4.
    next = at + lineLength + 1;
    lineEnds = 1;
    return Outcome::Record;
}

// A record with quotes: walked a byte at a time, each quoted field unquoted
// into storage of its own.
CsvRecordSplitter::Outcome CsvRecordSplitter::SplitQuoted(
    std::string_view text, std::size_t at, std::size_t &next, int &lineEnds)
{
    fields_.clear();
    unquoted_.clear();
    // Positions of the quoted fields; their views are set only after the loop, because unquoted_
    // may reallocate as it grows and move the strings' storage.
    std::vector<std::size_t> quotedFields;
    int ends = 0;
    std::size_t i = at;
    for (std::size_t field = 0;; ++field) {
        if (i < text.size() && text[i] == '"') {
            std::string value;
            for (++i;; ++i) {
                if (i >= text.size())
                    return Outcome::Incomplete;
                if (text[i] == '"') {
                    // A quote as the buffer's last byte may be the first of a doubled pair, so it
                    // cannot yet count as the closing quote.
                    if (i + 1 >= text.size())
                        return Outcome::Incomplete;
                    if (text[i + 1] != '"')
                        break;
                    // A doubled quote: the first is skipped and the second kept as text.
                    ++i;
                } else if (text[i] == '\n') {
                    ++ends;
                }
                value += text[i];
            }
            ++i; // the closing quote
            if (i < text.size() && text[i] != ',' && text[i] != '\n')
                return Malformed(field, "text after the closing quote");
            quotedFields.push_back(field);
            unquoted_.push_back(std::move(value));
            // An empty view held in place until the quoted text's storage stops moving.
            fields_.emplace_back();
        } else {
            const std::size_t start = i;
            while (i < text.size() && text[i] != ',' && text[i] != '\n') {
                if (text[i] == '"')
                    return Malformed(field, "a quote inside a field that does not start with one");
                ++i;
            }
            fields_.push_back(text.substr(start, i - start));
        }
        if (i >= text.size())
            return Outcome::Incomplete;
        // The separator is consumed either way; an LF ends the record with i just past it.
        if (text[i++] == '\n')
            break;
    }
    for (std::size_t k = 0; k < quotedFields.size(); ++k)
        fields_[quotedFields[k]] = unquoted_[k];
    next = i;
    // Quoted LFs plus the record's own: a single field "x\ny" gives 2.
    lineEnds = ends + 1;
    return Outcome::Record;
}

CsvRecordSplitter::Outcome CsvRecordSplitter::Malformed(std::size_t field, std::string problem)
{
    problemField_ = field;
    problem_ = std::move(problem);
    return Outcome::Malformed;
}

} // namespace veltar::record
