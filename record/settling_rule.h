#pragma once

#include "device_config.h"

namespace veltar::record {

// Where one row stands under the settling rule.
struct RowPlace
{
    bool newSet = false; // the row starts new sets for both channels
    bool settling = false; // its readings are left out of every channel figure
};

// Finds the sets of a recording and its settling rows from the rows' own
// columns, one row at a time, so that the program, the recorder and a reader
// of a finished file find the same ones.
//
// - A change of the configuration record (any of its three bytes) starts new
//   sets, and so does a new session: a row whose elapsed time is smaller than
//   the row before (a file appended to).
// - After a configuration write the unit's data register still holds the
//   last conversion under the old record, and its filter needs a few
//   conversions to settle. So a row whose tick starts less than 3 T after the
//   first row of its set, or less than 3 T after the first row that follows
//   a no_link row (the bring-up writes the record again), is settling; T is
//   the conversion period of the row's output rate (1/3.75, 1/7.5, 1/15 s).
// - Times are compared in whole milliseconds, as the CSV writes them.
class SettlingRule
{
public:
    static constexpr double SettlingPeriods = 3;

    // The place of the next row: its record, its elapsed time in seconds
    // (taken in whole milliseconds as the CSV writes it), whether it is a
    // no_link row.
    RowPlace Place(const DeviceConfig &config, double elapsed, bool noLink);
    // The same with the elapsed time as written, in milliseconds.
    RowPlace PlaceAt(const DeviceConfig &config, long long elapsedMillis, bool noLink);

private:
    bool started_ = false;
    DeviceConfig config_;
    long long lastMs_ = 0;
    long long windowStartMs_ = 0; // the set's first row or the first after a no_link row
    bool afterNoLink_ = false;
};

} // namespace veltar::record
