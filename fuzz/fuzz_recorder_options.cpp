// veltar-log's command line: arguments (the input split at zero bytes) read
// into options, and every duration text, never out of bounds and never a
// duration outside the range the reader promises.
#include "duration_text.h"
#include "recorder_options.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace veltar::recorder;
    const std::string_view input(reinterpret_cast<const char *>(data), size);

    if (const auto duration = ParseDuration(input)) {
        if (duration->count() <= 0 || *duration > std::chrono::hours(100'000))
            std::abort();
        (void)DurationText(*duration);
        (void)ClockText(*duration);
    }

    std::vector<std::string> arguments(1);
    for (const char c : input) {
        if (c == '\0')
            arguments.emplace_back();
        else
            arguments.back() += c;
    }
    RecorderOptions options;
    const ParseResult result = ParseRecorderOptions(arguments, options);
    if (result.ok == !result.error.empty())
        std::abort();
    if (result.ok && !options.help && !options.version
        && options.interval < MinimumInterval(options.thermometer))
        std::abort();
    return 0;
}
