/*
 * Maps the history window's span choices to seconds, and reads and writes its HistorySettings in
 * the settings file's History section through IniFile. Loading starts from the struct's defaults
 * and replaces each one only with a value that passes its check. Saving gathers every key into one
 * WriteEntries call.
 */
#include "history_settings.h"

#include "ini_file.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

namespace veltar {

namespace {

constexpr std::string_view Section = "History";
// Bounds on a saved width and height; outside them LoadHistorySettings keeps a null geometry.
constexpr int MinimumSide = 100;
constexpr int MaximumSide = 16384;

} // namespace

double SpanSeconds(HistorySpan span)
{
    switch (span) {
    case HistorySpan::OneMinute:
        return 60;
    case HistorySpan::TenMinutes:
        return 600;
    case HistorySpan::OneHour:
        return 3600;
    case HistorySpan::Everything:
        break;
    }
    // Everything, and any value outside the enum, gives 0, which ChartViewport takes as showing
    // every row.
    return 0;
}

HistorySettings LoadHistorySettings(const std::filesystem::path &iniPath)
{
    const IniFile file(iniPath);
    HistorySettings settings;
    const int left = file.ReadInteger(Section, "Left", 0);
    const int top = file.ReadInteger(Section, "Top", 0);
    const int width = file.ReadInteger(Section, "Width", 0);
    const int height = file.ReadInteger(Section, "Height", 0);
    // A size the window could not take is no placement at all.
    if (width >= MinimumSide && width <= MaximumSide && height >= MinimumSide
        && height <= MaximumSide)
        settings.geometry = QRect(left, top, width, height);

    // The current default is the fallback, so a missing key keeps it; a number outside 0 to 3,
    // e.g. 7, keeps it as well.
    const int span = file.ReadInteger(Section, "Span", static_cast<int>(settings.span));
    if (span >= static_cast<int>(HistorySpan::OneMinute)
        && span <= static_cast<int>(HistorySpan::Everything))
        settings.span = static_cast<HistorySpan>(span);

    // Only 64, 256 or 1024 is taken; 512, say, leaves the default 256.
    const int samples = file.ReadInteger(Section, "Samples", static_cast<int>(settings.samples));
    if (std::find(std::begin(HistorySampleChoices), std::end(HistorySampleChoices), samples)
        != std::end(HistorySampleChoices))
        settings.samples = static_cast<std::size_t>(samples);

    settings.open = file.ReadBool(Section, "Open", settings.open);
    return settings;
}

bool SaveHistorySettings(const std::filesystem::path &iniPath, const HistorySettings &settings)
{
    // All the window's keys in one replacement of the file, as the main
    // window's own save does: the section is either all new or all old.
    std::vector<IniEntry> entries;
    // A window never placed writes no placement, since its null rectangle would fail the size
    // check on loading anyway.
    if (!settings.geometry.isNull()) {
        entries.push_back(IniEntry::Integer(Section, "Left", settings.geometry.x()));
        entries.push_back(IniEntry::Integer(Section, "Top", settings.geometry.y()));
        entries.push_back(IniEntry::Integer(Section, "Width", settings.geometry.width()));
        entries.push_back(IniEntry::Integer(Section, "Height", settings.geometry.height()));
    }
    entries.push_back(IniEntry::Integer(Section, "Span", static_cast<int>(settings.span)));
    entries.push_back(IniEntry::Integer(Section, "Samples", static_cast<int>(settings.samples)));
    entries.push_back(IniEntry::Bool(Section, "Open", settings.open));
    return IniFile(iniPath).WriteEntries(entries);
}

} // namespace veltar
