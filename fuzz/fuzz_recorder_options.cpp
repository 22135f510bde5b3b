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
    const veltar::Result<RecorderOptions> result = ParseRecorderOptions(arguments);
    if (!result) {
        if (result.Message().empty())
            std::abort();
        return 0;
    }
    if (!result->help && !result->version
        && result->interval < MinimumInterval(result->thermometer))
        std::abort();
    (void)RateWarning(*result);
    return 0;
}
