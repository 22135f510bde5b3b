/*
 * Turns the requested rates and gains into an ordered list of sweep steps, each carrying the mode
 * and gain bytes it writes, and derives each step's timing from its mode: the poll interval, how
 * many leading rows fall in settling, and the total conversion time. SettlingRows builds on
 * SweepInterval, and ConversionsTime builds on SettlingRows, so all three agree on one interval
 * per step.
 */
#include "sweep_plan.h"

#include "output_rate.h"
#include "settling_rule.h"

#include <algorithm>
#include <cmath>

namespace veltar::recorder {

namespace {

// Five per cent over the period: at 15 Hz 3.3 ms of slack for a late tick.
constexpr double IntervalPerPeriod = 1.05;

// Any rate other than 7.5 or 3.75, 15 included, gets no rate bits.
std::uint8_t RateBits(double rateHz)
{
    if (rateHz == 7.5)
        return ModeBit::Rate7_5Hz;
    if (rateHz == 3.75)
        return ModeBit::Rate3_75Hz;
    return 0;
}

std::uint8_t GainByte(int gain, SweepInput input)
{
    std::uint8_t index = 0;
    // Finds the smallest index with 2^index ≥ gain: gain 1 gives 0, gain 8 gives 3, gain 128 gives
    // 7. The zero input also sets the test bit.
    while ((1 << index) < gain)
        ++index;
    return static_cast<std::uint8_t>(index | (input == SweepInput::Zero ? GainBit::TestMode : 0));
}

} // namespace

std::vector<SweepStep> PlanSweep(
    std::vector<double> rates, std::vector<int> gains, SweepInput input, const DeviceConfig &base)
{
    // Sorting and dropping duplicates yields rates then gains ascending, with each pair once. An
    // empty list gives no steps, which Run reports as an option error.
    std::sort(rates.begin(), rates.end());
    rates.erase(std::unique(rates.begin(), rates.end()), rates.end());
    std::sort(gains.begin(), gains.end());
    gains.erase(std::unique(gains.begin(), gains.end()), gains.end());
    std::vector<SweepStep> steps;
    for (const double rate : rates) {
        for (const int gain : gains) {
            SweepStep step;
            step.rateHz = rate;
            step.gain = gain;
            // Both rate bits are cleared first so the base's rate never mixes with the step's; the
            // other bits of the base mode are kept.
            step.config.Mode = static_cast<std::uint8_t>(
                (base.Mode & ~(ModeBit::Rate7_5Hz | ModeBit::Rate3_75Hz)) | RateBits(rate));
            step.config.Gain1 = step.config.Gain2 = GainByte(gain, input);
            steps.push_back(step);
        }
    }
    return steps;
}

std::chrono::microseconds SweepInterval(const DeviceConfig &config)
{
    // With a 1/15 s conversion period: 1e6 × 1.05 / 15 = 70000 µs.
    return std::chrono::microseconds(
        std::llround(1e6 * IntervalPerPeriod * ConversionPeriodSeconds(config.Mode)));
}

std::size_t SettlingRows(const DeviceConfig &config)
{
    // Rows at 0, i, 2i, … while k i < 3 T, in whole milliseconds as written.
    const double interval = std::chrono::duration<double>(SweepInterval(config)).count();
    const double settling = record::SettlingRule::SettlingPeriods / OutputRateHz(config.Mode);
    std::size_t rows = 0;
    // Row 0 always counts when settling is positive. With settling of 3 T and an interval of 1.05
    // T, the rows at 0, 1.05 T and 2.1 T count but 3.15 T does not, giving 3 rows.
    while (static_cast<double>(rows) * interval < settling)
        ++rows;
    return rows;
}

std::chrono::microseconds ConversionsTime(const std::vector<SweepStep> &steps, std::size_t samples)
{
    double total = 0;
    // Example: one 15 Hz step with 3 settling rows and 256 samples takes 259 / 15 s ≈ 17.27 s.
    for (const SweepStep &step : steps)
        total += static_cast<double>(SettlingRows(step.config) + samples)
            * ConversionPeriodSeconds(step.config.Mode);
    return std::chrono::microseconds(std::llround(total * 1e6));
}

} // namespace veltar::recorder
