// The feed listing: a fixed-column record of the freshly loaded feed in the report file.
#pragma once

namespace vm {

// Writes routes, trip groups, trips, frequencies, stops, transfers, park-and-ride lots and stop
// times (the first and last thousand stops and stop times) to the report file (unit 6).
void PRINTGTFS();

}  // namespace vm
