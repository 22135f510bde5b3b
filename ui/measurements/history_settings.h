#pragma once

#include <QRect>

#include <cstddef>
#include <filesystem>

namespace veltar {

// The time span the history chart shows while following the newest rows.
enum class HistorySpan : int {
    OneMinute = 0,
    TenMinutes = 1,
    OneHour = 2,
    Everything = 3,
};

// Seconds of a span; 0 for Everything.
double SpanSeconds(HistorySpan span);

// What the history window keeps between runs, in the settings file's
// [History] section. Every other section and line of the file is left as it
// is; a missing or unreadable value gives its default.
struct HistorySettings
{
    QRect geometry; // the window's frame position and client size; null: not placed yet
    HistorySpan span = HistorySpan::TenMinutes;
    std::size_t samples = 256; // N of the noise figures: 64, 256 or 1024
    bool open = false; // the window was open at exit: shown again at start

    friend bool operator==(const HistorySettings &, const HistorySettings &) = default;
};

// The sizes of N the window offers.
inline constexpr std::size_t HistorySampleChoices[] = {64, 256, 1024};

HistorySettings LoadHistorySettings(const std::filesystem::path &iniPath);
// Writes the [History] keys; false when the file could not be written.
bool SaveHistorySettings(const std::filesystem::path &iniPath, const HistorySettings &settings);

} // namespace veltar
