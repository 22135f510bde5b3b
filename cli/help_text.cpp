/*
 * Builds the --help text: the usage line and the about text, then an "Options:" title unless the
 * table opens with its own heading. Each entry follows, with headings on lines of their own
 * between blank lines. A closing note says how values are written, and adds the switch sentence
 * only when some entry is a switch.
 */
#include "help_text.h"

#include <sstream>

namespace veltar::cli {

namespace {

constexpr std::size_t HelpColumn = 25;

std::string LeftColumn(const Option &option)
{
    std::string left = "  --" + option.name;
    if (option.form == Form::Switch)
        left += " [on|off]";
    else if (option.form == Form::Value)
        left += " " + option.argument;
    return left;
}

// One option: the name and its argument, then its help, each further line
// of it under the first.
void WriteOption(std::ostringstream &text, const Option &option)
{
    const std::string left = LeftColumn(option);
    text << left;
    std::size_t width = left.size();
    // When the left column plus two spaces would pass column 25, the help starts on the next line.
    // "  --port COMn" (13 characters) is padded with 12 spaces, while a 24-character left column
    // breaks the line.
    if (width + 2 > HelpColumn) {
        text << '\n';
        width = 0;
    }
    std::string_view help = option.help;
    bool first = true;
    // Runs at least once, so an entry with empty help still ends its line; every later line is
    // padded the full 25.
    while (first || !help.empty()) {
        const auto end = help.find('\n');
        text << std::string(HelpColumn - (first ? width : 0), ' ') << help.substr(0, end) << '\n';
        help = end == std::string_view::npos ? std::string_view {} : help.substr(end + 1);
        first = false;
    }
}

bool HasSwitches(const Table &table)
{
    for (const Option &option : table) {
        if (option.form == Form::Switch)
            return true;
    }
    return false;
}

} // namespace

std::string HelpText(const Program &program, const Table &table)
{
    std::ostringstream text;
    text << "Usage: " << program.name << ' ' << program.usage << "\n\n" << program.about;
    if (table.empty() || table.front().form != Form::Heading)
        text << "\nOptions:\n";
    for (const Option &option : table) {
        if (option.form == Form::Heading)
            text << '\n' << option.help << '\n';
        else
            WriteOption(text, option);
    }
    text << "\nA value follows its option as --name=VALUE or --name VALUE.";
    if (HasSwitches(table))
        text << " A switch [on|off]\n"
                "alone is on; on, 1 and true, off, 0 and false may follow it the same way.";
    text << '\n';
    if (!program.closing.empty())
        text << '\n' << program.closing;
    return text.str();
}

} // namespace veltar::cli
