// A small feed built straight into the tables, for the tests of the indexes and trip groups.
#pragma once
#include <string>

#include "feed/tables.h"
#include "support/scripted_ports.h"

namespace vmtest {

// Helpers that write records straight into the feed tables, without a loader. Each one raises the
// count of its table, fills the record at that position and returns its number, which later calls
// use to link trips to routes and services, and stop times to trips and stops. No index is built
// here, so a test calls the index functions itself once its records are in.
class IndexTest : public CoreTest {
 protected:
  vm::RECNO addRoute(const std::string& id, const std::string& shortName = "", const std::string& longName = "") {
    vm::RouteRec& r = vm::ROUTES[++vm::NROUTES];
    r.route_id = id;
    r.route_short_name = shortName;
    r.route_long_name = longName;
    r.route_desc = "";
    return vm::NROUTES;
  }
  vm::RECNO addService(const std::string& id, bool active) {
    vm::ServiceRec& s = vm::SERVICE[++vm::NSERVICE];
    s.service_id = id;
    s.SERVICE_ACTIVE = active ? 1 : 0;
    return vm::NSERVICE;
  }
  vm::RECNO addTrip(const std::string& id, vm::RECNO route, vm::RECNO service) {
    vm::TripRec& t = vm::TRIPS[++vm::NTRIPS];
    t.trip_id = id;
    t.TRIP_ROUTENO = route;
    t.TRIP_SERVICENO = service;
    t.block_id = "";
    return vm::NTRIPS;
  }
  vm::RECNO addStop(const std::string& id, const std::string& name = "") {
    vm::StopRec& s = vm::STOP[++vm::NSTOP];
    s.stop_id = id;
    // An empty name is replaced, S1 becoming "Stop S1", so a nameless stop has to be made by the
    // test itself.
    s.stop_name = name.empty() ? "Stop " + id : name;
    s.stop_desc = "";
    s.stop_code = "";
    return vm::NSTOP;
  }
  // A timed stop time (minutes; arrival = departure unless given), its load sequence = seq.
  vm::RECNO addStopTime(vm::RECNO trip, vm::RECNO stop, int seq, float dep, float arr = -1) {
    vm::StopTmRec& st = vm::STOPTM[++vm::NSTOPTM];
    st.STOPTM_TRIPNO = trip;
    st.STOPTM_STOPNO = stop;
    st.stop_sequence = seq;
    st.STOPTM_SEQ = st.STOPTM_LOADSEQ = static_cast<std::int16_t>(seq);
    st.departure_time = dep;
    // Any negative arrival means not given; 0 is a real time, midnight.
    st.arrival_time = arr < 0 ? dep : arr;
    st.STOPTM_TIMED = 1;
    // Keeps the maximum at or above every sequence number added here; it is never lowered.
    if (seq > vm::MAXSTOPSEQUENCE) vm::MAXSTOPSEQUENCE = seq;
    return vm::NSTOPTM;
  }
  vm::RECNO addUntimed(vm::RECNO trip, vm::RECNO stop, int seq) {
    // The time 0 is only a filler; STOPTM_TIMED is what marks the record as untimed.
    vm::RECNO r = addStopTime(trip, stop, seq, 0);
    vm::STOPTM[r].STOPTM_TIMED = 0;
    return r;
  }
};

}  // namespace vmtest
