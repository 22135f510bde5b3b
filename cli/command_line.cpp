/*
 * Parses a command line, or one runtime command, through an option table. Parse sorts each
 * argument into an operand or an option, splits "--name=value", looks the entry up with Find, and
 * may take the next argument as the value. Apply then checks the value against the option's form
 * and runs the handler. ApplyCommand reuses Apply without dashes, so its failures read as on a
 * command line.
 */
#include "command_line.h"

#include <cstdio>
#include <optional>

namespace veltar::cli {

namespace {

constexpr std::string_view SwitchWords = "allowed are on and off";

// The option as its user wrote it, for a message: "--rate 10", "silent".
std::string Written(std::string_view prefix, std::string_view name, std::string_view value)
{
    std::string text;
    text.append(prefix).append(name);
    if (!value.empty())
        text.append(" ").append(value);
    return text;
}

// Runs option's handler on a value that was written (or not); prefix is
// "--" on a command line and "" for a runtime command.
Result<void> Apply(
    const Option &option, std::optional<std::string_view> value, std::string_view prefix)
{
    const std::string name = std::string(prefix) + option.name;
    std::string_view argument = value.value_or("");
    switch (option.form) {
    case Form::Flag:
        if (value && !value->empty())
            return Fail(name + " takes no value");
        break;
    case Form::Switch: {
        // A switch with no value, or an empty one, is on; otherwise only the words ReadSwitchWord
        // knows pass, so "--log=yes" fails as "--log yes: allowed are on and off".
        const std::optional<bool> on
            = value && !value->empty() ? ReadSwitchWord(*value) : std::optional(true);
        if (!on)
            return Fail(Written(prefix, option.name, argument) + ": " + std::string(SwitchWords));
        // The handler always gets "on" or "off", so "1" and "true" both arrive as "on".
        argument = *on ? "on" : "off";
        break;
    }
    case Form::Value:
        // ApplyCommand always passes a value, so an empty one from a runtime command fails here
        // unless the entry allows empty values.
        if (!value || (value->empty() && !option.emptyAllowed))
            return Fail(name + " needs a value (--help lists them)");
        break;
    case Form::Heading:
        return Fail("unknown option " + name);
    }
    Result<void> done = option.handler(argument);
    if (!done)
        return Fail(Written(prefix, option.name, value.value_or("")) + ": " + done.Message());
    return done;
}

} // namespace

Result<void> Parse(
    const Table &table, const std::vector<std::string> &arguments, const Handler &operand)
{
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (operand && !optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        // When operands are taken, a lone "-" and every argument after "--" are operands.
        if (operand && (optionsEnded || argument == "-" || !argument.starts_with("-"))) {
            if (Result<void> taken = operand(argument); !taken)
                return taken;
            continue;
        }
        if (!argument.starts_with("-"))
            return Fail("unexpected argument " + arguments[i] + " (--help lists the options)");
        if (!argument.starts_with("--"))
            return Fail("unknown option " + arguments[i] + " (--help lists them)");
        argument.remove_prefix(2);
        std::optional<std::string_view> value;
        // Splits at the first '=', so "--name=a=b" gives the value "a=b" and "--name=" gives an
        // empty value.
        if (const auto equals = argument.find('='); equals != std::string_view::npos) {
            value = argument.substr(equals + 1);
            argument = argument.substr(0, equals);
        }
        const Option *option = Find(table, argument);
        if (option == nullptr)
            return Fail("unknown option --" + std::string(argument) + " (--help lists them)");
        const bool next = i + 1 < arguments.size();
        // A value option takes the next argument whatever it is, even "--x". A switch takes it
        // only when it does not start with "-", so "--log --quiet" leaves log on, while "--log
        // data.csv" takes the file name as the word and fails.
        if (!value && next && option->form == Form::Value)
            value = arguments[++i];
        else if (!value && next && option->form == Form::Switch
            && !arguments[i + 1].starts_with("-"))
            value = arguments[++i];
        if (Result<void> done = Apply(*option, value, "--"); !done)
            return done;
    }
    return {};
}

Result<void> ApplyCommand(const Table &table, std::string_view name, std::string_view value)
{
    const Option *option = Find(table, name);
    if (option == nullptr)
        return Fail("unknown command " + std::string(name));
    return Apply(*option, value, "");
}

int ReportBadUsage(std::string_view program, std::string_view message)
{
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(program.size()), program.data(),
        static_cast<int>(message.size()), message.data());
    return ExitBadUsage;
}

} // namespace veltar::cli
