#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace veltar {

// The six messages for the reply status byte, index 0 to 5. Empty until
// Fill() runs (the window fills it while it loads its settings).
class StatusTexts
{
public:
    void Fill();

    // The message for a reply status. A status above 5 is not one the unit
    // defines: it reads as entry 1, the exchange error, and the table is never
    // read past its end.
    const std::string &Text(std::uint8_t status) const;

private:
    std::array<std::string, 6> entries_;
};

} // namespace veltar
