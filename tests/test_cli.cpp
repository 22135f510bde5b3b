// The command-line grammar every program shares, and the help made from a
// table.
#include "command_line.h"
#include "help_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace veltar::cli {
namespace {

using Args = std::vector<std::string>;

// A table of each form, recording what its handlers were given.
struct Recorded
{
    // Set only by the --quiet handler, so a test can tell whether a "--quiet" token was taken as
    // the flag or swallowed as another option's value.
    bool flag = false;
    // Left empty unless --pacing is seen, so the cases can tell "not given" (nullopt) from "given
    // and off" (false).
    std::optional<bool> on;
    std::string level;
    // Starts non-empty so that a later check can see that an empty value was really stored, not
    // just left as it was.
    std::string label = "unset";

    // Each call builds a new table whose handlers capture this object and write into its fields,
    // so the table must not outlive the Recorded that made it.
    Table Options()
    {
        // The last entry is written out as a full Option with a trailing true; the tests show that
        // this lets --label take an empty value, which the Value helper's --level refuses as
        // "needs a value".
        return {
            Flag("quiet", "no output", [this] { flag = true; }),
            Switch("pacing", "slow wire", [this](bool value) { on = value; }),
            Value("level", "N", "a level, 1 to 3",
                [this](std::string_view value) -> Result<void> {
                    // Only the three exact texts are accepted; the parser puts the option and
                    // value in front of the returned reason, so "7" is reported as "--level 7:
                    // allowed are 1, 2 and 3".
                    if (value != "1" && value != "2" && value != "3")
                        return Fail("allowed are 1, 2 and 3");
                    level = value;
                    return {};
                }),
            Option {"label", Form::Value, "TEXT", "any text, empty too",
                [this](std::string_view value) -> Result<void> {
                    label = value;
                    return {};
                },
                true},
        };
    }
};

TEST(CommandLine, ValuesAndSwitchesReadInEveryForm)
{
    struct Case
    {
        Args args;
        std::optional<bool> on;
        std::string level;
    };
    // A bare switch is on; on, 1 and true, and off, 0 and false are read either after "=" or as
    // the next argument. A following token that starts with "--" is not taken as the switch's
    // value.
    const Case cases[] = {
        {{"--pacing"}, true, ""}, {{"--pacing=off"}, false, ""}, {{"--pacing", "off"}, false, ""},
        {{"--pacing", "0"}, false, ""}, {{"--pacing", "false"}, false, ""},
        {{"--pacing=1"}, true, ""}, {{"--pacing", "true"}, true, ""},
        {{"--pacing", "--level", "2"}, true, "2"}, // a switch leaves an option alone
        {{"--level=3"}, std::nullopt, "3"},
        {{"--level", "1", "--level", "2"}, std::nullopt, "2"}, // the later one wins
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
        // A new Recorded for each case, so no field carries over from the case before.
        Recorded recorded;
        const Result<void> parsed = Parse(recorded.Options(), c.args);
        ASSERT_TRUE(parsed) << parsed.Message();
        EXPECT_EQ(recorded.on, c.on);
        EXPECT_EQ(recorded.level, c.level);
    }
}

TEST(CommandLine, EveryMistakeIsOneLineNamingWhatIsAllowed)
{
    struct Case
    {
        Args args;
        std::string error;
    };
    // Names must match in full: a prefix, a longer name and a single-dash form are all unknown. A
    // value-taking option with no value, or with an empty one after "=", gets the same "needs a
    // value" line.
    const Case cases[] = {
        {{"--lev", "1"}, "unknown option --lev (--help lists them)"}, // no abbreviations
        {{"--levels=1"}, "unknown option --levels (--help lists them)"},
        {{"-q"}, "unknown option -q (--help lists them)"},
        {{"stray"}, "unexpected argument stray (--help lists the options)"},
        {{"--level"}, "--level needs a value (--help lists them)"},
        {{"--level="}, "--level needs a value (--help lists them)"},
        {{"--level", "7"}, "--level 7: allowed are 1, 2 and 3"},
        {{"--quiet=yes"}, "--quiet takes no value"},
        {{"--pacing", "maybe"}, "--pacing maybe: allowed are on and off"},
        {{"--pacing=maybe"}, "--pacing maybe: allowed are on and off"},
        {{"--quiet", "stray"}, "unexpected argument stray (--help lists the options)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.front());
        Recorded recorded;
        const Result<void> parsed = Parse(recorded.Options(), c.args);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.Message(), c.error);
    }
}

TEST(CommandLine, AnEmptyValueOnlyWhereTheTableAllowsIt)
{
    Recorded recorded;
    ASSERT_TRUE(Parse(recorded.Options(), {"--label="}));
    EXPECT_EQ(recorded.label, "");
    // Because a value option takes the next argument whatever it reads, --quiet never reaches its
    // own handler, as the flag check below confirms.
    ASSERT_TRUE(Parse(recorded.Options(), {"--label", "--quiet"})); // a value, whatever it reads
    EXPECT_EQ(recorded.label, "--quiet");
    EXPECT_FALSE(recorded.flag);
}

TEST(CommandLine, OperandsGoToTheirHandlerWhereTheProgramTakesThem)
{
    Recorded recorded;
    Args operands;
    // Collects operands in order and refuses one name, to show that an operand handler's failure
    // stops the parse.
    const Handler keep = [&operands](std::string_view value) -> Result<void> {
        if (value == "bad.csv")
            return Fail("bad.csv: not wanted");
        operands.emplace_back(value);
        return {};
    };
    // "-" counts as an operand, and after "--" every token, even one that looks like an option,
    // goes to the handler in order; options before "--" are still applied.
    ASSERT_TRUE(Parse(recorded.Options(),
        {"run.csv", "--level", "2", "-", "--quiet", "--", "--level", "-x"}, keep));
    EXPECT_EQ(operands, (Args {"run.csv", "-", "--level", "-x"}));
    EXPECT_EQ(recorded.level, "2");
    EXPECT_TRUE(recorded.flag);
    // Options are still checked; an operand's refusal reads as it says.
    EXPECT_EQ(Parse(recorded.Options(), {"a.csv", "-q"}, keep).Message(),
        "unknown option -q (--help lists them)");
    // The operand handler's reason is returned as it stands, with no option-style prefix.
    EXPECT_EQ(Parse(recorded.Options(), {"bad.csv"}, keep).Message(), "bad.csv: not wanted");
}

TEST(CommandLine, RuntimeCommandsReadLikeOptionsWithoutDashes)
{
    Recorded recorded;
    // Commands use names without dashes, and an empty string stands for "no value", so an empty
    // value turns a switch on and is accepted by a flag.
    const Table table = recorded.Options();
    EXPECT_TRUE(ApplyCommand(table, "pacing", ""));
    EXPECT_EQ(recorded.on, true);
    EXPECT_TRUE(ApplyCommand(table, "pacing", "off"));
    EXPECT_EQ(recorded.on, false);
    EXPECT_TRUE(ApplyCommand(table, "quiet", ""));
    EXPECT_TRUE(recorded.flag);

    struct Case
    {
        std::string name, value, error;
    };
    // These errors read like the parser's, but without dashes; an unknown name gets its own
    // shorter line with no help hint.
    const Case cases[] = {
        {"level", "9", "level 9: allowed are 1, 2 and 3"},
        {"level", "", "level needs a value (--help lists them)"},
        {"pacing", "maybe", "pacing maybe: allowed are on and off"},
        {"quiet", "now", "quiet takes no value"},
        {"lev", "1", "unknown command lev"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name + " " + c.value);
        const Result<void> applied = ApplyCommand(table, c.name, c.value);
        ASSERT_FALSE(applied);
        EXPECT_EQ(applied.Message(), c.error);
    }
}

TEST(HelpText, ListsTheTableInColumnsUnderItsHeadings)
{
    Recorded recorded;
    Table table = recorded.Options();
    // After this insert the table is [Output:, quiet, pacing, level, label], so index 3 puts the
    // second heading before level.
    table.insert(table.begin(), Heading("Output:"));
    table.insert(table.begin() + 3, Heading("Input:"));
    // The name and its metavariable are too wide for the column, so the help text moves to the
    // next lines, and each of its lines is indented to the column.
    table.push_back(Value("a-rather-long-option", "VALUE", "first line\nsecond line",
        [](std::string_view) -> Result<void> { return {}; }));
    const Program program {"prog", "[options]", "Does things.\n", "Exit status: 0.\n"};
    // The help texts start in column 25, 25 spaces on continuation lines; a blank line comes
    // before each heading, and the fixed paragraph on value syntax comes before the closing text.
    EXPECT_EQ(HelpText(program, table),
        "Usage: prog [options]\n"
        "\n"
        "Does things.\n"
        "\n"
        "Output:\n"
        "  --quiet                no output\n"
        "  --pacing [on|off]      slow wire\n"
        "\n"
        "Input:\n"
        "  --level N              a level, 1 to 3\n"
        "  --label TEXT           any text, empty too\n"
        "  --a-rather-long-option VALUE\n"
        "                         first line\n"
        "                         second line\n"
        "\n"
        "A value follows its option as --name=VALUE or --name VALUE. A switch [on|off]\n"
        "alone is on; on, 1 and true, off, 0 and false may follow it the same way.\n"
        "\n"
        "Exit status: 0.\n");
}

} // namespace
} // namespace veltar::cli
