#pragma once

// One entry of a program's option table: what the option is called, what it
// takes, what --help says of it and what reading it does. The table is the
// only place an option is named; the parser, --help, the manual page (made
// from --help) and the messages about it all come from the entry.

#include "result.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltar::cli {

enum class Form {
    Flag, // "--name" alone; a value is refused
    Switch, // "--name" alone is on; else "--name=WORD" or "--name WORD"
    Value, // "--name=VALUE" or "--name VALUE"
    Heading, // no option: a group title in --help
};

// What reading an option does. A flag's handler gets "", a switch's "on" or
// "off", a value's the text as written. A refused value returns what is
// allowed ("allowed are 2.5 and 1.25 (V)"); the parser adds the option and
// the value in front of it.
using Handler = std::function<Result<void>(std::string_view value)>;

struct Option
{
    std::string name; // without the dashes: "port"
    Form form = Form::Value;
    std::string argument; // the value's form in --help: "COMn", "D"
    std::string help; // one or more lines ('\n'); a heading's title
    Handler handler;
    bool emptyAllowed = false; // a value may be ""; else "" reads as a missing value
};

using Table = std::vector<Option>;

// Entries, one call each.
Option Flag(std::string name, std::string help, std::function<void()> set);
Option Switch(std::string name, std::string help, std::function<void(bool on)> set);
Option Value(std::string name, std::string argument, std::string help, Handler handler);
Option Heading(std::string title);

// The words a switch reads: on|1|true and off|0|false; nothing for others.
std::optional<bool> ReadSwitchWord(std::string_view word);

// The entry named `name` (whole, never a prefix), or null; headings are no
// entries.
const Option *Find(const Table &table, std::string_view name);

} // namespace veltar::cli
