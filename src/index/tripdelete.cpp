// Soft delete and restore of one trip.
#include "index/tripdelete.h"

#include "feed/tables.h"
#include "index/stoptimes.h"
#include "index/tripgroups.h"

namespace vm {

namespace {
void setDeleted(std::int32_t n, std::int8_t flag) {
  if (n < 1 || n > NTRIPS) return;
  TRIPS[n].TRIP_DELETED = flag;
  STOPTMINDEX();
  BUILDTRIPGROUPS();
}
}  // namespace

void DELETETRIP(std::int32_t n) { setDeleted(n, 1); }
void RESTORETRIP(std::int32_t n) { setDeleted(n, 0); }

}  // namespace vm
