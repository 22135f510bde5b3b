// Random lines through the simulator's runtime commands and random argument
// lists through its command line: nothing may crash or invoke undefined
// behaviour (a NaN or a huge number cast to an integer, say), and every
// refusal names the setting it refuses.
#include "sim_options.h"
#include "unit_simulator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The input's lines, at most `limit` of them.
std::vector<std::string> Lines(std::string_view text, std::size_t limit)
{
    std::vector<std::string> lines;
    while (!text.empty() && lines.size() < limit) {
        const auto end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view {} : text.substr(end + 1);
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const std::vector<std::string> lines = Lines(text, 64);

    // A simulator that is never started: settings act on its state alone.
    veltar::sim::UnitSimulator simulator("COM200");
    for (const std::string &line : lines) {
        const veltar::sim::Setting setting = veltar::sim::ParseCommand(line);
        if (setting.name.empty() || setting.name == "quit")
            continue;
        const veltar::Result<void> applied = veltar::sim::ApplySetting(simulator, setting);
        if (!applied)
            Check(applied.Message().starts_with(setting.name)
                || applied.Message().starts_with("unknown command "));
    }

    // The same lines as a command line.
    const auto line = veltar::sim::ParseCommandLine(lines);
    if (!line)
        Check(!line.Message().empty());
    return 0;
}
