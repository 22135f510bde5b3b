#pragma once

namespace veltar::recorder {

// SIGINT, SIGTERM and SIGHUP (where there is one) only note that a stop was
// asked for; the recorder finishes its tick and closes its files. A closed
// pipe on standard output becomes a failed write instead of a kill.
void InstallStopSignals();
bool StopRequested();
// For tests: forget a stop that was asked for.
void ResetStopRequest();

} // namespace veltar::recorder
