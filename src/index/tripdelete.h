// Soft delete and restore of one trip.
#pragma once
#include <cstdint>

namespace vm {

// Sets (DELETETRIP) or clears (RESTORETRIP) TRIP_DELETED of trip n and rebuilds the stop-time
// orders and the trip groups; a trip number outside 1 to NTRIPS changes nothing.
void DELETETRIP(std::int32_t n);
void RESTORETRIP(std::int32_t n);

}  // namespace vm
