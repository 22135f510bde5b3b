#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace veltar::record {

// Consecutive readings of one channel in one set: each one's `elapsed_s` and
// signed code, with no other row between them.
struct NoiseRun
{
    std::vector<double> elapsed;
    std::vector<std::int32_t> codes;

    std::size_t Size() const { return codes.size(); }
};

// τ0 of a run: the median of the differences of its times, each time taken
// in whole milliseconds as the CSV writes it, so a file read back gives the
// same τ0 as the live run. NaN with fewer than two times.
double SamplingInterval(std::span<const double> elapsed);

// Keeps the longest run of a set while readings arrive: Add() extends the
// current run, Break() ends it (a row that is not ok, a rejected or
// full-scale reading, a settling row). Of runs of equal length the latest is
// kept.
class LongestRun
{
public:
    void Add(double elapsed, std::int32_t signedCode);
    void Break();
    // The longest run so far, the current one included.
    const NoiseRun &Longest() const;

private:
    NoiseRun current_;
    NoiseRun longest_;
};

} // namespace veltar::record
