/*
 * Builds table entries, each wrapping the caller's setter in a Handler, and looks entries up by
 * their exact name.
 */
#include "option.h"

#include <utility>

namespace veltar::cli {

Option Flag(std::string name, std::string help, std::function<void()> set)
{
    return Option {std::move(name), Form::Flag, {}, std::move(help),
        [set = std::move(set)](std::string_view) -> Result<void> {
            set();
            return {};
        }};
}

Option Switch(std::string name, std::string help, std::function<void(bool on)> set)
{
    return Option {std::move(name), Form::Switch, {}, std::move(help),
        [set = std::move(set)](std::string_view value) -> Result<void> {
            set(value == "on");
            return {};
        }};
}

Option Value(std::string name, std::string argument, std::string help, Handler handler)
{
    return Option {
        std::move(name), Form::Value, std::move(argument), std::move(help), std::move(handler)};
}

Option Heading(std::string title)
{
    // A heading keeps its title in help, with no name and no handler.
    return Option {{}, Form::Heading, {}, std::move(title), {}};
}

std::optional<bool> ReadSwitchWord(std::string_view word)
{
    if (word == "on" || word == "1" || word == "true")
        return true;
    if (word == "off" || word == "0" || word == "false")
        return false;
    return std::nullopt;
}

const Option *Find(const Table &table, std::string_view name)
{
    for (const Option &option : table) {
        // The first entry with a name wins, so a later duplicate of that name is never found.
        if (option.form != Form::Heading && option.name == name)
            return &option;
    }
    return nullptr;
}

} // namespace veltar::cli
