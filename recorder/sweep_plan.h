#pragma once

#include "device_config.h"

#include <chrono>
#include <cstddef>
#include <vector>

namespace veltar::recorder {

// What the sweep's channels measure: the converter's internal zero (both test
// bits set, as data sheets measure with shorted inputs) or what is connected.
enum class SweepInput { Zero, External };

// One configuration of a sweep: an output rate and a gain for both channels.
struct SweepStep
{
    double rateHz = 15;
    int gain = 1;
    DeviceConfig config;
};

// The steps of a sweep: rates then gains ascending, each once. The record of
// each step is `base` (polarity, range, buffer, modulator clock) with the
// step's rate bits, both channels at the step's gain, and both test bits set
// for the internal zero or clear for the external inputs. Rates are 3.75,
// 7.5 or 15; gains 1, 2, 4, … 128.
std::vector<SweepStep> PlanSweep(
    std::vector<double> rates, std::vector<int> gains, SweepInput input, const DeviceConfig &base);

// The poll interval of a step: a little longer than the conversion period,
// so that every reading is a new conversion even when a tick starts late.
std::chrono::microseconds SweepInterval(const DeviceConfig &config);

// Rows of a step the settling rule leaves out when it is polled at
// SweepInterval: those starting less than 3 conversion periods after its first.
std::size_t SettlingRows(const DeviceConfig &config);

// The time the conversions of a sweep take: Σ over its steps of
// (settling rows + N) × the conversion period. A sweep lasts this plus one
// bring-up, within a few per cent (the intervals' slack and the writes).
std::chrono::microseconds ConversionsTime(const std::vector<SweepStep> &steps, std::size_t samples);

} // namespace veltar::recorder
