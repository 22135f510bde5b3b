/*
 * Adds option advice to the writer's messages about existing files, and refuses a --plot target
 * that already exists unless --force is given.
 */
#include "existing_file_advice.h"

#include "csv_writer.h"

#include <filesystem>
#include <system_error>

namespace veltar::recorder {

std::string WithExistingFileAdvice(std::string message)
{
    const std::string_view text(message);
    if (text.ends_with(": " + std::string(record::FileExistsReason)))
        return message + "; --append adds rows to it, --force replaces it";
    if (text.ends_with(": " + std::string(record::OlderHeaderReason)))
        return message + " (record to a new file, or --force replaces it)";
    return message;
}

Result<void> ChartMayBeWritten(const std::optional<std::string> &plotFile, bool force)
{
    std::error_code error;
    // An error from exists counts as the file being absent, so the run is not refused on that
    // account.
    if (!plotFile || force || !std::filesystem::exists(*plotFile, error))
        return {};
    return Fail(*plotFile + ": the chart exists; --force replaces it");
}

} // namespace veltar::recorder
