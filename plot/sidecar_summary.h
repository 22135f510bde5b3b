#pragma once

// What a review of a recording takes from the sidecar beside it: the unit's
// identity and the start for the chart's title, the configuration for a file
// written before the config column, and whether the thermometer was used.

#include "device_config.h"

#include <QString>

#include <filesystem>
#include <optional>

namespace veltar::plot {

struct SidecarSummary
{
    bool found = false; // a readable sidecar lies beside the file
    QString identity; // empty when the unit never answered
    QString start; // start_utc as written
    std::optional<DeviceConfig> config;
    std::optional<bool> thermometer;
};

// Reads the sidecar of the recording at csvPath ("run.csv" -> "run.json");
// a sidecar that is absent or unreadable gives found false and nothing else.
SidecarSummary ReadSidecarSummary(const std::filesystem::path &csvPath);

// "identity, start" for a chart's title: the identity, else "VELTAR-2T".
QString ChartTitleOf(const SidecarSummary &sidecar);

} // namespace veltar::plot
