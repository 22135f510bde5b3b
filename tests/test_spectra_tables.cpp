// veltar-report's --allan and --psd tables against the Allan deviation and
// the noise density computed directly from the runs' codes.
#include "allan_deviation.h"
#include "noise_density.h"
#include "noise_figures.h"
#include "run_figures.h"
#include "spectra_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace veltar::report {
namespace {

using record::RowStatus;
using record::TickRow;

// After the 4 settling rows each set leaves 146 readings per channel, the count the τ and
// segment-length checks below rely on.
constexpr int RowsPerSet = 150;
constexpr double Period = 0.064; // seconds, whole milliseconds: τ0 exactly
constexpr std::size_t SettlingRows = 4; // 0, 64, 128, 192 ms are under 3 T = 200 ms

const DeviceConfig First {}; // 15 Hz, gain 1, bipolar
const DeviceConfig Second {0, 0x03, 0x03}; // gain 8

// The rows as written, together with the signed codes the tables are expected to analyse.
struct Recorded
{
    // Both sets' rows in order, 2 × 150 = 300 in all.
    std::vector<TickRow> rows;
    // The signed codes of each channel's run in each set: [set][channel - 1].
    std::vector<std::vector<std::int32_t>> runs[2];
};

// Two sets of rows with random codes around mid-scale; in each set the rows
// after settling form one run per channel.
Recorded TwoSets()
{
    Recorded recorded;
    // A fixed seed makes the codes, and so the tables, the same on every run. The noise has a
    // standard deviation of 3 codes.
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 3);
    for (int set = 0; set < 2; ++set) {
        recorded.runs[set].resize(2);
        for (int i = 0; i < RowsPerSet; ++i) {
            TickRow row;
            // Time runs on across sets: set 2 starts at 150 × 0.064 = 9.6 s.
            row.elapsed = Period * (set * RowsPerSet + i);
            row.config = set == 0 ? First : Second;
            for (int channel = 1; channel <= 2; ++channel) {
                // Each channel's code is its own offset plus the noise rounded to an integer.
                const auto code = static_cast<std::int32_t>(
                    0x200000 * channel + static_cast<int>(std::lround(noise(random))));
                (channel == 1 ? row.channel1 : row.channel2) = {true, false, code, 0};
                // Only rows past settling join the expected run, so the tables must skip the same
                // 4 rows of each set.
                if (static_cast<std::size_t>(i) >= SettlingRows)
                    recorded.runs[set][static_cast<std::size_t>(channel - 1)].push_back(code);
            }
            recorded.rows.push_back(row);
        }
    }
    return recorded;
}

// Feeds the rows in order to RunFigures and returns one figure set per set and channel.
std::vector<record::ChannelSetFigures> FiguresOf(const std::vector<TickRow> &rows)
{
    record::RunFigures figures;
    for (const TickRow &row : rows)
        figures.Add(row);
    return figures.ChannelSets();
}

// Splits the table into lines and then at commas. std::getline drops an empty last field, so "a,"
// gives one field.
std::vector<std::vector<std::string>> Lines(const std::string &table)
{
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(table);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream fieldsIn(line);
        for (std::string field; std::getline(fieldsIn, field, ',');)
            fields.push_back(field);
        lines.push_back(fields);
    }
    return lines;
}

// A value written with six significant digits is within half a unit of the
// sixth digit of the one computed.
void ExpectSixDigits(const std::string &text, double expected)
{
    // Six significant digits are off by at most half a unit in the sixth, about 5e-6 of the value.
    // For 1/15, printed as 0.0666667, the error is 3.3e-8 against a bound of 3.4e-7.
    EXPECT_NEAR(std::strtod(text.c_str(), nullptr), expected, std::fabs(expected) * 5.1e-6) << text;
    // The text must also match SixDigits exactly, not just be close.
    EXPECT_EQ(text, SixDigits(expected));
}

TEST(SpectraTables, AllanRowsAreTheDeviationOfEachSetsRun)
{
    const Recorded recorded = TwoSets();
    const auto lines = Lines(AllanTable(FiguresOf(recorded.rows)));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], (std::vector<std::string> {"channel", "set", "tau_s", "adev_uV", "terms"}));
    // Data lines start after the header and run set by set, channel by channel, τ by τ.
    std::size_t at = 1;
    for (int set = 0; set < 2; ++set) {
        const DeviceConfig &config = set == 0 ? First : Second;
        for (int channel = 1; channel <= 2; ++channel) {
            SCOPED_TRACE(testing::Message() << "set " << set + 1 << " channel " << channel);
            const auto points = record::OverlappingAllanDeviation(
                recorded.runs[set][static_cast<std::size_t>(channel - 1)], Period);
            ASSERT_GE(points.size(), 6U); // τ0 up to 32 τ0 for 146 readings
            // Each set's own gain and mode give the volts per code; ×1e6 turns it into µV, the
            // adev_uV column.
            const double step = record::CodeStepVolts(config.Gain1, config.Mode) * 1e6;
            for (const record::AllanPoint &point : points) {
                ASSERT_LT(at, lines.size());
                const auto &fields = lines[at++];
                ASSERT_EQ(fields.size(), 5U);
                EXPECT_EQ(fields[0], std::to_string(channel));
                EXPECT_EQ(fields[1], std::to_string(set + 1));
                ExpectSixDigits(fields[2], point.tauSeconds);
                ExpectSixDigits(fields[3], point.deviationCodes * step);
                EXPECT_EQ(fields[4], std::to_string(point.terms));
            }
        }
    }
    // Every line has been matched, so the table has no extra rows.
    EXPECT_EQ(at, lines.size());
}

TEST(SpectraTables, DensityRowsAreTheWelchDensityOfEachSetsRun)
{
    const Recorded recorded = TwoSets();
    const auto lines = Lines(DensityTable(FiguresOf(recorded.rows)));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(
        lines[0], (std::vector<std::string> {"channel", "set", "frequency_Hz", "nsd_nV_per_rtHz"}));
    std::size_t at = 1;
    for (int set = 0; set < 2; ++set) {
        const DeviceConfig &config = set == 0 ? First : Second;
        for (int channel = 1; channel <= 2; ++channel) {
            SCOPED_TRACE(testing::Message() << "set " << set + 1 << " channel " << channel);
            const auto points = record::WelchDensity(
                recorded.runs[set][static_cast<std::size_t>(channel - 1)], 1 / Period);
            ASSERT_EQ(points.size(), 16U); // L = 32 for 146 readings
            // ×1e9 turns volts per code into nV, the nsd_nV_per_rtHz column.
            const double step = record::CodeStepVolts(config.Gain1, config.Mode) * 1e9;
            for (const record::DensityPoint &point : points) {
                ASSERT_LT(at, lines.size());
                const auto &fields = lines[at++];
                ASSERT_EQ(fields.size(), 4U);
                EXPECT_EQ(fields[0], std::to_string(channel));
                EXPECT_EQ(fields[1], std::to_string(set + 1));
                ExpectSixDigits(fields[2], point.frequencyHz);
                ExpectSixDigits(fields[3], point.densityCodes * step);
            }
        }
    }
    EXPECT_EQ(at, lines.size());
}

TEST(SpectraTables, SetsAreNumberedByTheSetsNotByTheirChannels)
{
    // Set 1 reads channel 2 only; set 2 channel 1 only: channel 1's rows
    // still say set 2.
    Recorded recorded = TwoSets();
    // Clears channel 1 in set 1's rows and channel 2 in set 2's rows.
    for (int i = 0; i < 2 * RowsPerSet; ++i) {
        TickRow &row = recorded.rows[static_cast<std::size_t>(i)];
        (i < RowsPerSet ? row.channel1 : row.channel2) = {};
    }
    const auto lines = Lines(AllanTable(FiguresOf(recorded.rows)));
    ASSERT_GT(lines.size(), 2U);
    // The first data line is channel 2 in set 1, and the last is channel 1 labelled set 2, not set
    // 1.
    EXPECT_EQ(lines[1][0], "2");
    EXPECT_EQ(lines[1][1], "1");
    EXPECT_EQ(lines.back()[0], "1");
    EXPECT_EQ(lines.back()[1], "2");
}

TEST(SpectraTables, SixSignificantDigitsInCNotation)
{
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        {0.064, "0.064"}, {1.0 / 15, "0.0666667"}, {1234567.0, "1.23457e+06"},
        {0.000012345678, "1.23457e-05"}, {std::nan(""), ""}, // the scale is not known
    };
    for (const auto &c : cases)
        EXPECT_EQ(SixDigits(c.value), c.text) << c.value;
}

} // namespace
} // namespace veltar::report
