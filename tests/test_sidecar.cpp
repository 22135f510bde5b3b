// The sidecar JSON: its whole text for a finished run, the escaping of an
// identity that is not text, and the atomic replacement on disk.
#include "sidecar.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace veltar::record {
namespace {

using namespace std::chrono;

// Builds a run that has ended with every field set, so the full expected text below is fixed by
// it. The other tests start from this run and change only the fields they check.
SidecarInfo Finished()
{
    SidecarInfo info;
    info.program = "veltar-log";
    info.version = "1.0.0";
    info.port = "COM1";
    info.csvFile = "run.csv";
    info.identityReceived = true;
    info.identity = "VELTAR-2T V1.0";
    // The three mode bits together print as mode "0x15". In gain1 0x0B, the low three bits give 3,
    // so the gain is 2^3 = 8, and bit 0x08 sets test mode. In gain2 0x07, the low bits give 7, so
    // the gain is 128, with test mode off.
    info.config = {ModeBit::Rate7_5Hz | ModeBit::RangeLow | ModeBit::BufferOn, 0x0B, 0x07};
    info.thermometer = true;
    info.intervalSeconds = 0.07;
    // The 512 ms part must reach the UTC strings as ".512". The end, 10 s later, keeps the same
    // fraction.
    info.start = sys_days {2026y / 12 / 17} + 9h + 26min + 53s + 512ms;
    info.finished = true;
    info.end = info.start + 10s;
    info.rows = 20;
    info.overruns = 1;
    info.stopReason = "duration";
    NoiseFigures figures;
    figures.count = 19;
    figures.fullScaleCount = 1;
    // With lsb 0.25 V, the code figures below become volts: an Allan deviation of 2 codes is 0.5
    // V, printed as 5e+05 uV. A density of 4 codes is 1 V, printed as 1e+09 nV.
    figures.lsbVolts = 0.25;
    figures.meanVolts = 1.5;
    figures.sigmaCodes = 2;
    // A NaN drift must come out as JSON null, not as a number.
    figures.driftMicrovoltsPerMinute = std::nan("");
    figures.settlingCount = 3;
    NoiseSpectra spectra;
    spectra.runLength = 4;
    spectra.tau0 = 0.5;
    spectra.allan = {{1, 0.5, 3, 2}};
    spectra.density = {{0.25, 4}};
    // The key is channel 2 with gain byte 0x0B and range 1.25 V. The set's config prints as one
    // hex word: mode, then gain1, then gain2 ("0x150B07").
    info.channelFigures = std::vector<ChannelSetFigures> {
        {{2, 0x0B, ModeBit::RangeLow}, info.config, figures, spectra}};
    // Read in order as n, min, mean and max of the temperature section.
    info.temperatureFigures = TemperatureFigures {20, 21.5, 22.25, 23};
    return info;
}

TEST(Sidecar, AFinishedRunReadsInFull)
{
    // Compared as whole text, so key order, two-space indent, number formatting and the final
    // newline are all part of the contract.
    EXPECT_EQ(SidecarJson(Finished()), R"({
  "program": "veltar-log",
  "version": "1.0.0",
  "port": "COM1",
  "csv_file": "run.csv",
  "identity": "VELTAR-2T V1.0",
  "configuration": {
    "mode": "0x15",
    "gain1": "0x0B",
    "gain2": "0x07",
    "output_rate_Hz": 7.5,
    "channel1": {
      "gain": 8,
      "test_mode": true
    },
    "channel2": {
      "gain": 128,
      "test_mode": false
    },
    "polarity": "bipolar",
    "range_V": 1.25,
    "buffer": true,
    "modulator_clock_divider": 128
  },
  "thermometer": true,
  "interval_s": 0.07,
  "start_utc": "2026-12-17T09:26:53.512Z",
  "finished": true,
  "end_utc": "2026-12-17T09:27:03.512Z",
  "stop_reason": "duration",
  "rows": 20,
  "overruns": 1,
  "noise": {
    "channels": [
      {
        "channel": 2,
        "gain": 8,
        "test_mode": true,
        "polarity": "bipolar",
        "range_V": 1.25,
        "n": 19,
        "full_scale_excluded": 1,
        "settling_excluded": 3,
        "lsb_V": 0.25,
        "mean_V": 1.5,
        "min_V": 0,
        "max_V": 0,
        "rms_noise_uV": 0,
        "rms_noise_codes": 2,
        "peak_to_peak_uV": 0,
        "peak_to_peak_codes": 0,
        "effective_resolution_bits": 0,
        "noise_free_resolution_bits": 0,
        "drift_uV_per_min": null,
        "rms_noise_detrended_uV": 0,
        "rms_noise_detrended_codes": 0,
        "config": "0x150B07",
        "output_rate_Hz": 7.5,
        "run_length": 4,
        "tau0_s": 0.5,
        "allan_deviation": [
          {
            "tau_s": 0.5,
            "terms": 3,
            "adev_uV": 5e+05,
            "adev_codes": 2
          }
        ],
        "noise_density": [
          {
            "frequency_Hz": 0.25,
            "nsd_nV_per_rtHz": 1e+09,
            "nsd_codes_per_rtHz": 4
          }
        ]
      }
    ],
    "temperature": {
      "n": 20,
      "min_C": 21.5,
      "mean_C": 22.25,
      "max_C": 23
    }
  }
}
)");
}

TEST(Sidecar, AtTheStartNothingIsClaimedThatIsNotKnown)
{
    SidecarInfo info = Finished();
    // A run just started: nothing finished, no identity yet, no rows and no figures.
    info.finished = false;
    info.identityReceived = false;
    info.rows = 0;
    info.channelFigures.reset();
    info.temperatureFigures.reset();
    const std::string json = SidecarJson(info);
    // An identity not yet received is written as null rather than as the stored string.
    EXPECT_NE(json.find("\"identity\": null,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"finished\": false,\n  \"rows\": 0,"), std::string::npos) << json;
    // Without an end time or figures, their keys are left out altogether.
    EXPECT_EQ(json.find("end_utc"), std::string::npos);
    EXPECT_EQ(json.find("noise"), std::string::npos);
}

TEST(Sidecar, AnIdentityOfAnyBytesStaysValidJson)
{
    SidecarInfo info = Finished();
    info.identity = std::string("A\0\"\\\x01\xFF\xD0\x9F\xC3", 9) + "Ы";
    const std::string json = SidecarJson(info);
    EXPECT_NE(json.find(R"("identity": "A\u0000\"\\\u0001\u00ffП\u00c3Ы",)"), std::string::npos)
        << json;
}

TEST(Sidecar, OutputRateAndPath)
{
    EXPECT_EQ(OutputRateHz(0), 15);
    EXPECT_EQ(OutputRateHz(ModeBit::Rate3_75Hz), 3.75);
    // With both rate bits set, the 7.5 Hz bit decides the rate.
    EXPECT_EQ(OutputRateHz(ModeBit::Rate7_5Hz | ModeBit::Rate3_75Hz), 7.5);
    // Only the last extension is swapped, or ".json" is added if there is none. Dots in folder
    // names are left alone.
    EXPECT_EQ(SidecarPathFor("data/run.csv"), std::filesystem::path("data/run.json"));
    EXPECT_EQ(SidecarPathFor("run"), std::filesystem::path("run.json"));
    EXPECT_EQ(SidecarPathFor("a.b/run.2.csv"), std::filesystem::path("a.b/run.2.json"));
}

TEST(Sidecar, IsReplacedWholeOnDisk)
{
    TemporaryFolder folder;
    const auto path = folder / "run.json";
    SidecarInfo info = Finished();
    info.finished = false;
    // The first write creates the file, and the second one replaces it with the finished text.
    Result<void> written = WriteSidecar(path, info);
    ASSERT_TRUE(written) << written.Message();
    EXPECT_EQ(TemporaryFolder::ReadBytes(path), SidecarJson(info));
    info.finished = true;
    written = WriteSidecar(path, info);
    ASSERT_TRUE(written) << written.Message();
    EXPECT_EQ(TemporaryFolder::ReadBytes(path), SidecarJson(info));
    // After both writes, only the target file is left in the folder.
    EXPECT_EQ(folder.Names(), (std::set<std::string> {"run.json"})) << "no temporary left";
    // A folder that doesn't exist makes the write fail, with the file's name in the message.
    written = WriteSidecar(folder / "missing" / "run.json", info);
    ASSERT_FALSE(written);
    EXPECT_NE(written.Message().find("run.json"), std::string::npos);
}

} // namespace
} // namespace veltar::record
