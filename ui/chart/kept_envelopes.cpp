#include "kept_envelopes.h"

namespace veltar {

plot::Envelopes KeptEnvelopes::Decimate(const plot::ColumnGrid &grid) const
{
    const long long version = data_.Version();
    if (!kept_ || !(grid == grid_) || version != version_) {
        envelopes_ = data_.Decimate(grid);
        grid_ = grid;
        version_ = version;
        kept_ = true;
    }
    return envelopes_;
}

} // namespace veltar
