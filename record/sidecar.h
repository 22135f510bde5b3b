#pragma once

#include "device_config.h"
#include "noise_figures.h"
#include "result.h"
#include "run_figures.h"
#include "temperature_figures.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace veltar::record {

// How the rows were published to an MQTT broker, in rows.
struct SidecarMqtt
{
    std::string url; // without credentials
    long long published = 0; // handed to the broker connection
    long long acknowledged = 0; // acknowledged by the broker
    long long dropped = 0; // the oldest past the queue's bound, and rows left at the stop
};

// What the sidecar JSON beside a recording tells about it. Written at the
// start (rows 0, not finished) and replaced at the end.
struct SidecarInfo
{
    std::string program; // "veltar-log" or "veltar"
    std::string version;
    std::string port; // "COM1"
    std::string csvFile; // the recording's file name, without folders
    bool identityReceived = false;
    std::string identity; // as received, any bytes (escaped in the JSON)
    DeviceConfig config; // the record written to the unit
    bool thermometer = true; // whether the thermometer is read
    double intervalSeconds = 0.5; // the poll interval asked for
    std::chrono::system_clock::time_point start;
    // At the end: whether the run ended, when, how many rows it wrote, how
    // many ticks overran their slot, and why it stopped ("samples",
    // "duration", "signal", "error").
    bool finished = false;
    std::chrono::system_clock::time_point end;
    long long rows = 0;
    long long overruns = 0;
    std::string stopReason;
    // The noise figures, when asked for.
    std::optional<std::vector<ChannelSetFigures>> channelFigures;
    std::optional<TemperatureFigures> temperatureFigures;
    // When the rows were also published.
    std::optional<SidecarMqtt> mqtt;
};

// The output rate of a mode byte in Hz: 7.5 when its 7.5 Hz bit is set,
// else 3.75 when its 3.75 Hz bit is, else 15.
double OutputRateHz(std::uint8_t mode);

// The sidecar's JSON text: UTF-8, two-space indent, LF line ends, numbers in
// the C locale (shortest text that reads back exactly), NaN as null. The
// configuration appears as its three bytes and decoded: output rate, gain
// and test mode of each channel, polarity, range, buffer, modulator clock.
std::string SidecarJson(const SidecarInfo &info);

class JsonText;
// The "noise" member of the sidecar, as its JSON writes it, into json.
void AppendNoiseJson(JsonText &json, const SidecarInfo &info);

// The sidecar's path for a recording: the same name with ".json" in place of
// its extension ("run.csv" -> "run.json", "run" -> "run.json").
std::filesystem::path SidecarPathFor(const std::filesystem::path &csvPath);

// Replaces the sidecar atomically (a reader sees the old file or the new one,
// never a part); the reason, starting with the path, when it failed.
Result<void> WriteSidecar(const std::filesystem::path &path, const SidecarInfo &info);

} // namespace veltar::record
