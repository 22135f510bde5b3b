/*
 * Writes a recording's sidecar as one JSON object built with JsonText's nested Open and Close. It
 * holds the program and port, the identity, the configuration decoded from its three record bytes,
 * the timing, the row counts, the noise and temperature figures and the MQTT counters. Each helper
 * emits one nested member and must be called inside the object it belongs to. WriteSidecar hands
 * the finished text to ReplaceFileContents. AppendNoiseJson emits the noise section alone into a
 * caller's JsonText. OutputRateHz, which decodes the mode byte's rate bits, is defined here as
 * well.
 */
#include "sidecar.h"

#include "atomic_file_writer.h"
#include "csv_format.h"
#include "json_text.h"
#include "measurement.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace veltar::record {

namespace {

std::string HexByte(std::uint8_t byte)
{
    char text[8] = {};
    // The "0x%02X" form always gives four characters, so the 8-byte buffer holds it: 7 gives
    // "0x07".
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(byte));
    return text;
}

void ChannelConfiguration(JsonText &json, std::string_view key, std::uint8_t gainByte)
{
    // A named member; elsewhere an empty key opens an element inside an array.
    json.Open(key, '{');
    json.Integer("gain", GainFactor(gainByte));
    json.Bool("test_mode", (gainByte & GainBit::TestMode) != 0);
    json.Close('}');
}

void Configuration(JsonText &json, const DeviceConfig &config)
{
    json.Open("configuration", '{');
    json.String("mode", HexByte(config.Mode));
    json.String("gain1", HexByte(config.Gain1));
    json.String("gain2", HexByte(config.Gain2));
    json.Number("output_rate_Hz", OutputRateHz(config.Mode));
    ChannelConfiguration(json, "channel1", config.Gain1);
    ChannelConfiguration(json, "channel2", config.Gain2);
    json.String("polarity", (config.Mode & ModeBit::Unipolar) != 0 ? "unipolar" : "bipolar");
    // The RangeLow bit halves the input range, from 2.5 V to 1.25 V.
    json.Number("range_V", (config.Mode & ModeBit::RangeLow) != 0 ? 1.25 : 2.5);
    json.Bool("buffer", (config.Mode & ModeBit::BufferOn) != 0);
    // The ModClock256 bit selects a divider of 256; otherwise it is 128.
    json.Integer("modulator_clock_divider", (config.Mode & ModeBit::ModClock256) != 0 ? 256 : 128);
    json.Close('}');
}

// The Allan deviation and the noise density of a set's longest run, in
// codes and in volts (µV; nV/√Hz).
void Spectra(JsonText &json, const NoiseSpectra &spectra, double lsbVolts)
{
    json.Integer("run_length", static_cast<long long>(spectra.runLength));
    json.Number("tau0_s", spectra.tau0);
    json.Open("allan_deviation", '[');
    for (const AllanPoint &point : spectra.allan) {
        json.Open("", '{');
        json.Number("tau_s", point.tauSeconds);
        json.Integer("terms", static_cast<long long>(point.terms));
        // Codes times the LSB in volts, then × 1e6 for µV: 2 codes at 1.5e-7 V give 0.3 µV.
        json.Number("adev_uV", point.deviationCodes * lsbVolts * 1e6);
        json.Number("adev_codes", point.deviationCodes);
        json.Close('}');
    }
    json.Close(']');
    json.Open("noise_density", '[');
    for (const DensityPoint &point : spectra.density) {
        json.Open("", '{');
        json.Number("frequency_Hz", point.frequencyHz);
        // The same conversion, with × 1e9 for nV/√Hz.
        json.Number("nsd_nV_per_rtHz", point.densityCodes * lsbVolts * 1e9);
        json.Number("nsd_codes_per_rtHz", point.densityCodes);
        json.Close('}');
    }
    json.Close(']');
}

void ChannelFigures(JsonText &json, const ChannelSetFigures &set)
{
    const NoiseFigures &f = set.figures;
    json.Open("", '{');
    json.Integer("channel", set.key.channel);
    json.Integer("gain", GainFactor(set.key.gainByte));
    json.Bool("test_mode", (set.key.gainByte & GainBit::TestMode) != 0);
    json.String("polarity", (set.key.scaleMode & ModeBit::Unipolar) != 0 ? "unipolar" : "bipolar");
    json.Number("range_V", (set.key.scaleMode & ModeBit::RangeLow) != 0 ? 1.25 : 2.5);
    json.Integer("n", static_cast<long long>(f.count));
    json.Integer("full_scale_excluded", static_cast<long long>(f.fullScaleCount));
    json.Integer("settling_excluded", static_cast<long long>(f.settlingCount));
    json.Number("lsb_V", f.lsbVolts);
    json.Number("mean_V", f.meanVolts);
    json.Number("min_V", f.minVolts);
    json.Number("max_V", f.maxVolts);
    json.Number("rms_noise_uV", f.sigmaMicrovolts);
    json.Number("rms_noise_codes", f.sigmaCodes);
    json.Number("peak_to_peak_uV", f.peakToPeakMicrovolts);
    json.Number("peak_to_peak_codes", f.peakToPeakCodes);
    json.Number("effective_resolution_bits", f.effectiveBits);
    json.Number("noise_free_resolution_bits", f.noiseFreeBits);
    json.Number("drift_uV_per_min", f.driftMicrovoltsPerMinute);
    json.Number("rms_noise_detrended_uV", f.sigmaDetrendedMicrovolts);
    json.Number("rms_noise_detrended_codes", f.sigmaDetrendedCodes);
    // The key above gives only what groups the set; the full record and its output rate follow.
    json.String("config", ConfigText(set.config));
    json.Number("output_rate_Hz", OutputRateHz(set.config.Mode));
    // The spectra are converted to volts with the set's own LSB.
    Spectra(json, set.spectra, f.lsbVolts);
    json.Close('}');
}

void Figures(JsonText &json, const SidecarInfo &info)
{
    json.Open("noise", '{');
    // The channels array is always written, empty when there are no figures.
    json.Open("channels", '[');
    if (info.channelFigures) {
        for (const ChannelSetFigures &set : *info.channelFigures)
            ChannelFigures(json, set);
    }
    json.Close(']');
    // The temperature object is left out when there are no temperature figures.
    if (info.temperatureFigures) {
        const TemperatureFigures &t = *info.temperatureFigures;
        json.Open("temperature", '{');
        json.Integer("n", static_cast<long long>(t.count));
        json.Number("min_C", t.min);
        json.Number("mean_C", t.mean);
        json.Number("max_C", t.max);
        json.Close('}');
    }
    json.Close('}');
}

} // namespace

void AppendNoiseJson(JsonText &json, const SidecarInfo &info)
{
    Figures(json, info);
}

double OutputRateHz(std::uint8_t mode)
{
    // Rate7_5Hz is tested first, so it wins if both rate bits are set; with neither set the rate
    // is 15 Hz.
    if ((mode & ModeBit::Rate7_5Hz) != 0)
        return 7.5;
    if ((mode & ModeBit::Rate3_75Hz) != 0)
        return 3.75;
    return 15;
}

std::string SidecarJson(const SidecarInfo &info)
{
    JsonText json;
    json.Open("", '{');
    json.String("program", info.program);
    json.String("version", info.version);
    json.String("port", info.port);
    json.String("csv_file", info.csvFile);
    // Without an identity reply the identity goes out as a NaN number instead of a string.
    if (info.identityReceived)
        json.String("identity", info.identity);
    else
        json.Number("identity", std::nan(""));
    Configuration(json, info.config);
    json.Bool("thermometer", info.thermometer);
    json.Number("interval_s", info.intervalSeconds);
    json.String("start_utc", UtcTimestamp(info.start));
    json.Bool("finished", info.finished);
    // The end time and the stop reason are written only for a finished run.
    if (info.finished) {
        json.String("end_utc", UtcTimestamp(info.end));
        json.String("stop_reason", info.stopReason);
    }
    json.Integer("rows", info.rows);
    json.Integer("overruns", info.overruns);
    // Here the noise section appears only when some figures exist; AppendNoiseJson writes it
    // unconditionally.
    if (info.channelFigures || info.temperatureFigures)
        Figures(json, info);
    if (info.mqtt) {
        json.Open("mqtt", '{');
        json.String("url", info.mqtt->url);
        json.Integer("published", info.mqtt->published);
        json.Integer("acknowledged", info.mqtt->acknowledged);
        json.Integer("dropped", info.mqtt->dropped);
        json.Close('}');
    }
    json.Close('}');
    return json.Finish();
}

std::filesystem::path SidecarPathFor(const std::filesystem::path &csvPath)
{
    std::filesystem::path path = csvPath;
    // "run.csv" becomes "run.json"; a path without an extension gets ".json" appended.
    path.replace_extension(".json");
    return path;
}

Result<void> WriteSidecar(const std::filesystem::path &path, const SidecarInfo &info)
{
    // A failed replace becomes an error that names the path.
    if (!ReplaceFileContents(path, SidecarJson(info)))
        return Fail(path.string() + ": cannot write the sidecar");
    return {};
}

} // namespace veltar::record
