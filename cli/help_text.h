#pragma once

// The text of --help, made from the option table, in the layout help2man
// reads for the manual page: "Usage:", the options two spaces in with their
// help from the 25th column, group titles ending in a colon.

#include "option.h"

#include <string>

namespace veltar::cli {

struct Program
{
    std::string name; // "veltar-log"
    std::string usage; // what follows the name on the usage line
    std::string about; // paragraphs before the options, ending in a newline
    std::string closing; // paragraphs after them (exit statuses, notes), the same
};

std::string HelpText(const Program &program, const Table &table);

} // namespace veltar::cli
