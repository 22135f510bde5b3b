/*
 * Decides, one row at a time, whether a row starts new sets and whether it falls in the settling
 * window. Between calls it keeps the previous row's record, time and no_link flag, so the rows
 * must come in order.
 */
#include "settling_rule.h"

#include "csv_format.h"
#include "output_rate.h"

namespace veltar::record {

RowPlace SettlingRule::Place(const DeviceConfig &config, double elapsed, bool noLink)
{
    return PlaceAt(config, ElapsedMillis(elapsed), noLink);
}

RowPlace SettlingRule::PlaceAt(const DeviceConfig &config, long long ms, bool noLink)
{
    RowPlace place;
    place.newSet = !started_ || ms < lastMs_ || config.Mode != config_.Mode
        || config.Gain1 != config_.Gain1 || config.Gain2 != config_.Gain2;
    // The window restarts at a new set and at the first row after a no_link row.
    if (place.newSet || afterNoLink_)
        windowStartMs_ = ms;
    // 3 T in milliseconds: 800, 400 or 200, exact in double.
    const double settlingMs = SettlingPeriods * 1000 / OutputRateHz(config.Mode);
    // At 15 Hz the window is 200 ms: rows 0 and 100 ms after its start are settling, and the row
    // at 200 ms is not.
    place.settling = static_cast<double>(ms - windowStartMs_) < settlingMs;
    started_ = true;
    config_ = config;
    lastMs_ = ms;
    afterNoLink_ = noLink;
    return place;
}

} // namespace veltar::record
