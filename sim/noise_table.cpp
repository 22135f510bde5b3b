/*
 * Looks up the typical noise for a Mode's output rate and a gain byte's gain index.
 */
#include "noise_table.h"

#include "unit_record.h"

namespace veltar::sim {

double TypicalNoiseMicrovolts(std::uint8_t mode, std::uint8_t gainByte)
{
    const double rate = ReadMode(mode).rateHz;
    std::size_t row = 0;
    // The rate must match exactly; one not in the table stops at the last row, the 15 Hz one,
    // since the loop never moves past it.
    while (row + 1 < NoiseTableRatesHz.size() && NoiseTableRatesHz[row] != rate)
        ++row;
    return NoiseTableMicrovolts[row][static_cast<std::size_t>(ReadGain(gainByte).index)];
}

} // namespace veltar::sim
