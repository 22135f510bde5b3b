#pragma once

namespace veltar {

// Asks the system's scheduler for a short time slice for the calling thread
// and the threads it starts afterwards, at the priority it has. A program
// that waits for a deadline many times a second (the recorder's slots, the
// simulator's bytes at the line's rate) then gets a processor soon after its
// wait ends even while other programs keep every processor busy, instead of
// waiting for their slices to run out. Linux 6.12 and later honour it;
// elsewhere, and where the call is refused, nothing changes.
void RequestShortTimeSlice();

} // namespace veltar
