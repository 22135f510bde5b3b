// The noise figures against values worked out by hand or by a separate
// two-pass computation over the same readings.
#include "device_config.h"
#include "noise_figures.h"
#include "noise_spectra.h"
#include "run_figures.h"
#include "temperature_figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace veltar::record {
namespace {

// Bipolar ±2.5 V at gain 1: one code is 5 / 16777215 V.
const double BipolarStep = 5.0 / 16777215.0;
const double UnipolarStep = 2.5 / 16777215.0;

std::vector<NoiseSample> Samples(std::size_t count, std::int32_t (*code)(std::size_t))
{
    std::vector<NoiseSample> samples;
    for (std::size_t i = 0; i < count; ++i)
        samples.push_back({0.5 * static_cast<double>(i), code(i)});
    return samples;
}

TEST(NoiseFigures, AConstantHasNoNoiseAndFullResolution)
{
    const auto samples = Samples(100, [](std::size_t) { return std::int32_t {0x400000}; });
    const NoiseFigures f = ComputeNoiseFigures(samples, 0, 0);
    EXPECT_EQ(f.count, 100U);
    EXPECT_DOUBLE_EQ(f.lsbVolts, BipolarStep);
    EXPECT_NEAR(f.meanVolts, 0x400000 * BipolarStep, 1e-15);
    EXPECT_EQ(f.sigmaCodes, 0);
    EXPECT_EQ(f.peakToPeakCodes, 0);
    EXPECT_EQ(f.effectiveBits, 24);
    EXPECT_EQ(f.noiseFreeBits, 24);
    EXPECT_EQ(f.driftMicrovoltsPerMinute, 0);
    EXPECT_EQ(f.sigmaDetrendedCodes, 0);
}

TEST(NoiseFigures, TwoAlternatingCodes)
{
    // 100, 104, 100, ...: mean 102, every deviation 2, so with N - 1
    // σ = 2 * sqrt(N / (N - 1)); peak-to-peak 4 codes is 22 bits noise-free.
    const auto samples
        = Samples(1000, [](std::size_t i) { return std::int32_t {i % 2 == 0 ? 100 : 104}; });
    const NoiseFigures f = ComputeNoiseFigures(samples, 0, 0);
    const double sigma = 2 * std::sqrt(1000.0 / 999.0);
    EXPECT_NEAR(f.meanVolts, 102 * BipolarStep, 1e-15);
    EXPECT_NEAR(f.sigmaCodes, sigma, 1e-12);
    EXPECT_NEAR(f.sigmaMicrovolts, sigma * BipolarStep * 1e6, 1e-9);
    EXPECT_EQ(f.peakToPeakCodes, 4);
    EXPECT_NEAR(f.peakToPeakMicrovolts, 4 * BipolarStep * 1e6, 1e-9);
    EXPECT_NEAR(f.effectiveBits, 24 - std::log2(sigma), 1e-12);
    EXPECT_DOUBLE_EQ(f.noiseFreeBits, 22);
    EXPECT_NEAR(f.driftMicrovoltsPerMinute, 0, 1e-3);
}

TEST(NoiseFigures, ResolutionNeverAboveTheConvertersBits)
{
    // Codes 0 and 1 alternating: σ about half a code would read 25 bits.
    const auto samples
        = Samples(10, [](std::size_t i) { return static_cast<std::int32_t>(i % 2); });
    const NoiseFigures f = ComputeNoiseFigures(samples, 0, 0);
    EXPECT_LT(f.sigmaCodes, 1);
    EXPECT_EQ(f.effectiveBits, 24);
    EXPECT_EQ(f.noiseFreeBits, 24);
}

TEST(NoiseFigures, ARampIsDriftWithNoNoiseLeftAroundIt)
{
    // 10 codes every half second: 20 codes per second, 1200 per minute.
    const auto samples
        = Samples(500, [](std::size_t i) { return static_cast<std::int32_t>(1000 + 10 * i); });
    const NoiseFigures f = ComputeNoiseFigures(samples, 0, 0);
    EXPECT_NEAR(f.driftMicrovoltsPerMinute, 1200 * BipolarStep * 1e6, 1e-9);
    EXPECT_NEAR(f.sigmaDetrendedCodes, 0, 1e-6);
    EXPECT_GT(f.sigmaCodes, 1000); // the plain σ sees the ramp
    EXPECT_EQ(f.peakToPeakCodes, 4990);
}

TEST(NoiseFigures, NegativeBipolarCodesAndAFallingRamp)
{
    // 0x000002 down through 0 to 0xFFFFFE: +2, +1, 0, -1, -2 codes.
    const std::vector<NoiseSample> samples
        = {{0, 0x000002}, {1, 0x000001}, {2, 0}, {3, 0xFFFFFF}, {4, 0xFFFFFE}};
    const NoiseFigures f = ComputeNoiseFigures(samples, 0, 0);
    EXPECT_NEAR(f.meanVolts, 0, 1e-18);
    EXPECT_NEAR(f.driftMicrovoltsPerMinute, -60 * BipolarStep * 1e6, 1e-9);
    EXPECT_DOUBLE_EQ(f.minVolts, -2 * BipolarStep);
    EXPECT_DOUBLE_EQ(f.maxVolts, 2 * BipolarStep);
}

TEST(NoiseFigures, AMillionReadingsAtTwoAndAHalfVoltsStayExact)
{
    // Unipolar 0 to 2.5 V, gain 1: codes near the top of the range with a
    // noise of a few codes (a fraction of a microvolt) on a slow ramp.
    std::mt19937_64 generator(20261217);
    std::normal_distribution<double> noise(0, 3);
    std::vector<NoiseSample> samples;
    samples.reserve(1'000'000);
    for (std::size_t i = 0; i < 1'000'000; ++i) {
        const double t = 0.07 * static_cast<double>(i);
        const double code = 16'770'000 + 0.001 * t + noise(generator);
        samples.push_back({t, static_cast<std::int32_t>(std::lround(code))});
    }
    // Two passes in extended precision, the textbook way.
    long double sumT = 0;
    long double sumY = 0;
    for (const NoiseSample &s : samples) {
        sumT += s.elapsed;
        sumY += s.code;
    }
    const long double n = samples.size();
    const long double meanT = sumT / n;
    const long double meanY = sumY / n;
    long double sTT = 0;
    long double sTY = 0;
    long double sYY = 0;
    for (const NoiseSample &s : samples) {
        sTT += (s.elapsed - meanT) * (s.elapsed - meanT);
        sTY += (s.elapsed - meanT) * (s.code - meanY);
        sYY += (s.code - meanY) * (s.code - meanY);
    }
    const long double slope = sTY / sTT;
    long double residuals = 0;
    for (const NoiseSample &s : samples) {
        const long double r = s.code - meanY - slope * (s.elapsed - meanT);
        residuals += r * r;
    }
    const double sigma = static_cast<double>(std::sqrt(sYY / (n - 1)));
    const double detrended = static_cast<double>(std::sqrt(residuals / (n - 1)));

    const NoiseFigures f = ComputeNoiseFigures(samples, 0, ModeBit::Unipolar);
    EXPECT_EQ(f.count, samples.size());
    EXPECT_NEAR(f.meanVolts, static_cast<double>(meanY) * UnipolarStep, 1e-12);
    EXPECT_NEAR(f.sigmaCodes, sigma, sigma * 1e-9);
    EXPECT_NEAR(f.sigmaDetrendedCodes, detrended, detrended * 1e-9);
    EXPECT_NEAR(
        f.driftMicrovoltsPerMinute, static_cast<double>(slope) * UnipolarStep * 1e6 * 60, 1e-9);
    EXPECT_NEAR(f.sigmaDetrendedCodes, 3, 0.02); // the noise put in
    EXPECT_NEAR(f.sigmaMicrovolts, sigma * UnipolarStep * 1e6, 1e-9);
}

TEST(NoiseFigures, FullScaleReadingsAreCountedApartAndNeverInTheFigures)
{
    const std::vector<NoiseSample> samples
        = {{0, 100}, {1, 0x7FFFFF}, {2, 102}, {3, 0x800000}, {4, 100}, {5, 102}};
    const NoiseFigures f = ComputeNoiseFigures(samples, 0, 0);
    EXPECT_EQ(f.count, 4U);
    EXPECT_EQ(f.fullScaleCount, 2U);
    EXPECT_EQ(f.peakToPeakCodes, 2);
    EXPECT_NEAR(f.meanVolts, 101 * BipolarStep, 1e-15);
    // Unipolar: only 0xFFFFFF is full scale, 0 is a reading.
    const std::vector<NoiseSample> unipolar = {{0, 0}, {1, 0xFFFFFF}, {2, 2}};
    const NoiseFigures u = ComputeNoiseFigures(unipolar, 0, ModeBit::Unipolar);
    EXPECT_EQ(u.count, 2U);
    EXPECT_EQ(u.fullScaleCount, 1U);
}

// Welford's updates one reading at a time, as written in the textbook: the
// accumulator sums its readings in batches and must give the very bits of
// this, whether its figures are taken at a batch's end or in the middle.
struct OneAtATime
{
    std::size_t n = 0;
    long double t0 = 0, y0 = 0, meanT = 0, meanY = 0, m2T = 0, m2Y = 0, cTY = 0;

    void Add(double elapsed, std::int32_t code) // bipolar, in range
    {
        const std::int32_t value = code > 0x7FFFFF ? code - 0x1000000 : code;
        if (n == 0) {
            t0 = elapsed;
            y0 = value;
        }
        const long double t = elapsed - t0;
        const long double y = value - y0;
        ++n;
        const long double dt = t - meanT;
        meanT += dt / static_cast<long double>(n);
        const long double dy = y - meanY;
        meanY += dy / static_cast<long double>(n);
        m2T += dt * (t - meanT);
        m2Y += dy * (y - meanY);
        cTY += dt * (y - meanY);
    }
};

TEST(NoiseFigures, ReadingsSummedInBatchesGiveTheBitsOfOneAtATime)
{
    std::mt19937 generator(17);
    std::uniform_int_distribution<std::int32_t> noise(-40, 40);
    NoiseAccumulator accumulator(0, 0);
    OneAtATime reference;
    std::size_t fullScale = 0;
    for (std::size_t i = 1; i <= 300; ++i) {
        const double elapsed = 0.067 * static_cast<double>(i) + 1e-4 * static_cast<double>(i % 3);
        if (i % 29 == 0 || i == 64) { // full scale, now and then and at a batch's end
            accumulator.Add(elapsed, i % 2 == 0 ? 0x7FFFFF : 0x800000);
            ++fullScale;
            continue;
        }
        const std::int32_t code = (0x1000000 + noise(generator) - 3) & 0xFFFFFF;
        accumulator.Add(elapsed, code);
        reference.Add(elapsed, code);
        if (reference.n < 3)
            continue;
        SCOPED_TRACE(i);
        const NoiseFigures f = accumulator.Figures();
        const long double n = static_cast<long double>(reference.n);
        const long double slope = reference.cTY / reference.m2T;
        EXPECT_EQ(f.count, reference.n);
        EXPECT_EQ(f.fullScaleCount, fullScale);
        EXPECT_EQ(f.meanVolts, static_cast<double>((reference.y0 + reference.meanY) * f.lsbVolts));
        EXPECT_EQ(f.sigmaCodes, static_cast<double>(std::sqrt(reference.m2Y / (n - 1))));
        EXPECT_EQ(f.driftMicrovoltsPerMinute, static_cast<double>(slope * (f.lsbVolts * 1e6) * 60));
        EXPECT_EQ(f.sigmaDetrendedCodes,
            static_cast<double>(std::sqrt((reference.m2Y - reference.cTY * slope) / (n - 1))));
    }
    EXPECT_EQ(accumulator.Count(), reference.n);
}

TEST(NoiseFigures, TooFewReadingsGiveNoFigureRatherThanAWrongOne)
{
    EXPECT_TRUE(std::isnan(ComputeNoiseFigures({}, 0, 0).meanVolts));
    const std::vector<NoiseSample> one = {{0, 5}};
    const NoiseFigures f = ComputeNoiseFigures(one, 0, 0);
    EXPECT_EQ(f.count, 1U);
    EXPECT_NEAR(f.meanVolts, 5 * BipolarStep, 1e-18);
    EXPECT_TRUE(std::isnan(f.sigmaCodes));
    EXPECT_TRUE(std::isnan(f.effectiveBits));
    EXPECT_TRUE(std::isnan(f.driftMicrovoltsPerMinute));
    // Two readings at the same instant: a σ, but no slope.
    const std::vector<NoiseSample> sameTime = {{1, 5}, {1, 7}};
    const NoiseFigures g = ComputeNoiseFigures(sameTime, 0, 0);
    EXPECT_NEAR(g.sigmaCodes, std::sqrt(2.0), 1e-12);
    EXPECT_TRUE(std::isnan(g.driftMicrovoltsPerMinute));
    EXPECT_TRUE(std::isnan(g.sigmaDetrendedCodes));
}

TEST(NoiseFigures, GainAndRangeSetTheCodeStep)
{
    EXPECT_DOUBLE_EQ(CodeStepVolts(0, 0), BipolarStep);
    EXPECT_NEAR(CodeStepVolts(7, ModeBit::RangeLow), 2.5 / 128 / 16777215, 1e-20);
    EXPECT_NEAR(CodeStepVolts(GainBit::TestMode | 1, ModeBit::Unipolar), UnipolarStep / 2, 1e-20);
}

TickRow ChannelRow(double elapsed, DeviceConfig config, std::int32_t ch1, std::int32_t ch2)
{
    TickRow row;
    row.elapsed = elapsed;
    row.config = config;
    row.channel1 = {true, false, ch1};
    row.channel2 = {true, false, ch2};
    return row;
}

TEST(RunFigures, EveryChangeOfTheRecordStartsNewSetsAfterTheirSettling)
{
    // 15 Hz: 3 T is 200 ms, so at 0.1 s a row the first two rows of each set
    // settle; at 3.75 Hz (800 ms) the first eight.
    RunFigures run;
    const DeviceConfig plain {};
    const DeviceConfig gain2 {0, 1, 0}; // channel 1 at gain 2, channel 2 unchanged
    const DeviceConfig slow {ModeBit::Rate3_75Hz, 0, 0};
    double t = 0;
    for (int i = 0; i < 6; ++i, t += 0.1)
        run.Add(ChannelRow(t, plain, 100 + i % 2, 200));
    for (int i = 0; i < 5; ++i, t += 0.1)
        run.Add(ChannelRow(t, gain2, 300, 201));
    for (int i = 0; i < 10; ++i, t += 0.1)
        run.Add(ChannelRow(t, slow, 101, i == 9 ? 0x7FFFFF : 202));
    for (int i = 0; i < 3; ++i, t += 0.1)
        run.Add(ChannelRow(t, plain, 102, 203)); // back to the first record: a new set
    TickRow lost = ChannelRow(t, plain, 0, 0);
    lost.channel1.present = false;
    lost.channel2.present = false;
    lost.status = RowStatus::NoLink;
    run.Add(lost);

    const std::vector<ChannelSetFigures> sets = run.ChannelSets();
    ASSERT_EQ(sets.size(), 8U);
    struct Expected
    {
        ChannelSetKey key;
        std::uint8_t mode;
        std::size_t count;
        std::size_t settling;
        std::size_t fullScale;
    };
    const Expected expected[] = {
        {{1, 0, 0}, 0, 4, 2, 0},
        {{2, 0, 0}, 0, 4, 2, 0},
        {{1, 1, 0}, 0, 3, 2, 0},
        {{2, 0, 0}, 0, 3, 2, 0},
        {{1, 0, 0}, ModeBit::Rate3_75Hz, 2, 8, 0},
        {{2, 0, 0}, ModeBit::Rate3_75Hz, 1, 8, 1},
        {{1, 0, 0}, 0, 1, 2, 0},
        {{2, 0, 0}, 0, 1, 2, 0},
    };
    for (std::size_t i = 0; i < sets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sets[i].key, expected[i].key);
        EXPECT_EQ(sets[i].config.Mode, expected[i].mode);
        EXPECT_EQ(sets[i].figures.count, expected[i].count);
        EXPECT_EQ(sets[i].figures.settlingCount, expected[i].settling);
        EXPECT_EQ(sets[i].figures.fullScaleCount, expected[i].fullScale);
    }
    // The settling rows' codes are in no figure: the first set is 100, 101, ...
    // from its third row, so its mean is 100.5 codes.
    EXPECT_NEAR(sets[0].figures.meanVolts, 100.5 * BipolarStep, 1e-15);
    EXPECT_EQ(run.Rows(), 25);

    EXPECT_EQ(KeyOf({ModeBit::Unipolar | ModeBit::BufferOn | ModeBit::ModClock256, 9, 3}, 2),
        (ChannelSetKey {2, 3, ModeBit::Unipolar}));
    EXPECT_EQ(KeyOf({ModeBit::RangeLow, 9, 3}, 1), (ChannelSetKey {1, 9, ModeBit::RangeLow}));
}

TEST(RunFigures, TheSpectraUseTheLongestRunOfOkRows)
{
    // 0.5 s a row at 7.5 Hz: only the first row settles (3 T = 400 ms). A
    // rejected reading and a unit_error row each end a run; the reading of
    // the unit_error row still counts in the figures.
    const DeviceConfig config {ModeBit::Rate7_5Hz, 0, 0};
    RunFigures run;
    const int codes[] = {9, 1, 2, 3, -1, 4, 5, 6, 7, 8, -2, 10, 11};
    for (int i = 0; i < 13; ++i) {
        TickRow row = ChannelRow(0.5 * i, config, codes[i], 0);
        if (codes[i] == -1)
            row.channel1.present = false; // rejected
        if (codes[i] == -2)
            row.status = RowStatus::UnitError; // the thermometer failed
        run.Add(row);
    }
    const std::vector<ChannelSetFigures> sets = run.ChannelSets();
    ASSERT_EQ(sets.size(), 2U);
    const NoiseFigures &f = sets[0].figures;
    EXPECT_EQ(f.count, 11U); // all but the settling and the rejected reading
    EXPECT_EQ(f.settlingCount, 1U);
    // Runs: 1 2 3 | 4 5 6 7 8 | 10 11; the longest is a ramp of one code a
    // reading, whose Allan deviation is m / √2.
    const NoiseSpectra &spectra = sets[0].spectra;
    EXPECT_EQ(spectra.runLength, 5U);
    EXPECT_DOUBLE_EQ(spectra.tau0, 0.5);
    ASSERT_EQ(spectra.allan.size(), 2U);
    EXPECT_NEAR(spectra.allan[0].deviationCodes, 1 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(spectra.allan[1].deviationCodes, 2 / std::sqrt(2.0), 1e-12);
    EXPECT_DOUBLE_EQ(spectra.allan[1].tauSeconds, 1.0);
    EXPECT_TRUE(spectra.density.empty()); // too short for a spectrum
}

TEST(TemperatureFigures, CountMinimumMeanMaximum)
{
    TemperatureAccumulator temperatures;
    EXPECT_TRUE(std::isnan(temperatures.Figures().mean));
    for (const long double t : {21.5L, 22.0L, -0.5L, 25.0L})
        temperatures.Add(t);
    const TemperatureFigures f = temperatures.Figures();
    EXPECT_EQ(f.count, 4U);
    EXPECT_DOUBLE_EQ(f.min, -0.5);
    EXPECT_DOUBLE_EQ(f.mean, 17.0);
    EXPECT_DOUBLE_EQ(f.max, 25.0);

    // Summed in batches, taken in the middle of one and at its end: the
    // mean of one reading at a time, to the bit.
    TemperatureAccumulator many;
    long double mean = 0;
    for (int i = 1; i <= 130; ++i) {
        const long double degrees = static_cast<long double>(200 + (i * 37) % 23) / 10;
        many.Add(degrees);
        mean += (degrees - mean) / i;
        ASSERT_EQ(many.Figures().mean, static_cast<double>(mean)) << i;
        ASSERT_EQ(many.Figures().count, static_cast<std::size_t>(i));
    }
    EXPECT_EQ(many.Figures().min, 20.0);
    EXPECT_EQ(many.Figures().max, 22.2);

    RunFigures run;
    TickRow row;
    row.hasTemperature = true;
    row.temperature = 30;
    run.Add(row);
    row.hasTemperature = false;
    row.temperature = 99; // not read: not counted
    run.Add(row);
    EXPECT_EQ(run.Temperature().count, 1U);
    EXPECT_DOUBLE_EQ(run.Temperature().max, 30);
}

} // namespace
} // namespace veltar::record
