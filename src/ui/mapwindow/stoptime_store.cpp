// The store of an accepted stop-time dialog, the deletion of stop times, and the rebuild of the
// orders, trip groups and selectors that follows either.
#include <string>
#include <utility>
#include <vector>

#include "core/runtime.h"
#include "feed/tables.h"
#include "index/keys.h"
#include "index/sellists.h"
#include "index/stoptimes.h"
#include "index/tripgroups.h"
#include "port/messages.h"
#include "port/ports.h"
#include "save/savegtfs.h"
#include "save/workingcopy.h"
#include "ui/mapwindow/stoptime_edit.h"
#include "ui/shared/currentrecords.h"
#include "ui/shared/selection.h"

namespace vm {

namespace {

// Before a trip's stop times are moved, each live one's load sequence is set to its working
// sequence (and the record appended), so an inserted stop time sorts where the user put it
// whatever numbering the trip was loaded with.
void loadSeqFromWorking(RECNO trip) {
  for (std::int32_t s = 1;; ++s) {
    const RECNO k = FINDSTOPTM(trip, s);
    if (k < 1) break;
    StopTmRec& st = STOPTM[k];
    if (st.STOPTM_LOADSEQ == st.STOPTM_SEQ) continue;
    st.STOPTM_LOADSEQ = st.STOPTM_SEQ;
    SAVEGTFSBINARY(10, k);
  }
}

// The load sequence of a stop time added to the trip at working sequence `seq` that leaves every
// other stop time of the trip as loaded: a whole number between those of its neighbours (10, 20
// -> 15; after the last one, one more), when both neighbours still hold the stop_sequence they
// were loaded with (the load keeps each trip's own values while they lie in the kept range, whatever
// other trips hold) and there is room. -1 when there is none: the trip is then renumbered.
std::int32_t fittingLoadSeq(RECNO trip, std::int32_t seq) {
  const RECNO prev = seq > 1 ? FINDSTOPTM(trip, seq - 1) : 0, next = FINDSTOPTM(trip, seq);
  auto kept = [](RECNO k) { return STOPTM[k].stop_sequence == STOPTM[k].STOPTM_LOADSEQ; };
  if ((prev < 1 && next < 1) || (prev >= 1 && !kept(prev)) || (next >= 1 && !kept(next))) return -1;
  const std::int32_t lo = prev >= 1 ? STOPTM[prev].STOPTM_LOADSEQ : -1;
  if (next < 1) return KEPTSTOPSEQUENCE(lo + 1) ? lo + 1 : -1;  // a value past the kept range renumbers
  const std::int32_t hi = STOPTM[next].STOPTM_LOADSEQ;
  return hi - lo >= 2 ? lo + (hi - lo) / 2 : -1;
}

// The k-th stop time of the trip at the stop, in sequence order (0 when the trip has fewer).
RECNO visitInSequence(RECNO trip, RECNO stop, std::int32_t k) {
  for (std::int32_t s = 1;; ++s) {
    const RECNO r = FINDSTOPTM(trip, s);
    if (r < 1) return 0;
    if (STOPTM[r].STOPTM_STOPNO == stop && --k <= 0) return r;
  }
}

}  // namespace

bool STORESTOPTIME(const StopTimeEntry& e, bool add, bool allTrips) {
  // Without a reference stop time (the selected trip has one stop time) every trip is moved by
  // the same amounts from its own first stop time, so each keeps its own timing.
  std::int32_t refSeq = e.REFSEQ;
  float refDep = e.REFDEP, refArr = e.REFARR;
  if (refSeq <= 0) {
    const RECNO first = FINDSTOPTM(SELECTEDTRIP(), 1);
    if (first >= 1) {
      refSeq = 1;
      refDep = STOPTM[first].departure_time;
      refArr = STOPTM[first].arrival_time;
    }
  }
  // The selected trip's change of departure and of arrival from its reference stop time.
  const float shiftDep = e.NEWDEP - refDep, shiftArr = e.NEWARR - refArr;
  const RECNO chosen = e.NEWSTOPTMREC;

  // First every processed trip's times and record are worked out and checked; only when every
  // trip passes is anything written, so a refused change leaves the whole group as it was.
  struct Plan {
    RECNO trip;
    RECNO rec;  // Edit: the stop time changed; Add: 0 (a record is created)
    float arr, dep;
  };
  std::vector<Plan> plans;
  int second = 0;  // the second-stop question: 0 not asked, 1 Yes, 2 No
  for (std::int32_t k = 1; k <= NTRIPSEL; ++k) {
    if (!allTrips && k != TRIPSELPOS) continue;
    const RECNO trip = TRIPSELLISTNO[k];
    float arr = e.NEWARR, dep = e.NEWDEP;
    if (refSeq > 0) {
      const RECNO ref = FINDSTOPTM(trip, refSeq);
      if (ref >= 1) {
        arr = STOPTM[ref].arrival_time + shiftArr;
        dep = STOPTM[ref].departure_time + shiftDep;
        // Trips whose dwells differ from the selected trip's: the departure leads, and the
        // arrival never comes after it.
        if (dep < arr) arr = dep;
      }
    }
    RECNO rec = 0;
    const RECNO served = visitInSequence(trip, e.NEWSTOPNO, e.STOPOCCURRENCE);
    if (!add) {
      // The selected trip's own chosen record; in the other trips the same visit of the stop. A
      // trip without it is left as it is.
      rec = chosen >= 1 && chosen <= NSTOPTM && STOPTM[chosen].STOPTM_TRIPNO == trip ? chosen : served;
      if (rec < 1) continue;
    } else if (served >= 1) {
      if (second == 0) {
        LONGMESSAGE =
            "This stop is already served on this trip. Is it OK to serve this stop a second time during this "
            "trip? Answer Yes to make a second stop or No cancel the add stop_time function.";
        second = SHOWBOX(LONGMESSAGE, "Question", MsgIcon::Warning, MsgButtons::YesNo) == MsgAnswer::Yes ? 1 : 2;
      }
      if (second == 2) continue;
    }
    plans.push_back({trip, rec, arr, dep});
  }
  if (plans.empty()) return false;

  // The neighbours of the new or edited stop time in a trip: the stop time before it and the one
  // after it, as they are before this store.
  auto neighbours = [&](const Plan& p) {
    const std::int32_t at = add ? e.DLGSEQ : STOPTM[p.rec].STOPTM_SEQ;
    const RECNO before = at > 1 ? FINDSTOPTM(p.trip, at - 1) : 0;
    const RECNO after = FINDSTOPTM(p.trip, add ? at : at + 1);
    return std::pair<RECNO, RECNO>{before, after};
  };
  // Whether the times run backwards at the stop time's place: earlier than the departure before
  // it, or departing after the following arrival as the delay moves it.
  auto backwards = [&](const Plan& p, float arr, float dep) {
    const auto [before, after] = neighbours(p);
    const bool early = before >= 1 && (arr < STOPTM[before].departure_time || dep < STOPTM[before].departure_time);
    const bool late = after >= 1 && dep > STOPTM[after].arrival_time + e.DownstreamDelay;
    return std::pair<bool, bool>{early, late};
  };
  // The selected trip's times were accepted by the dialog, including a time the user chose to
  // take as the next day; another trip may run backwards only where the selected trip does too.
  std::pair<bool, bool> own{false, false};
  for (const Plan& p : plans)
    if (p.trip == SELECTEDTRIP()) own = backwards(p, e.NEWARR, e.NEWDEP);
  const char* const notSaved = add ? "new stop_time not saved" : "stop_time not changed";
  auto refuse = [&](RECNO trip, const char* what) {
    MESSAGE = "Trip " + std::string(TRIMBOTH(TRIPS[trip].trip_id.raw())) + what + " No trip changed, " + notSaved;
    SHOWBOX(MESSAGE, "Error", MsgIcon::Error);
    return false;
  };
  for (const Plan& p : plans) {
    if (p.arr < 0.0f || p.dep < 0.0f) return refuse(p.trip, " would get a time before midnight of its service day.");
    // The following stop times move by the delay: none may fall below midnight either.
    const std::int32_t from = add ? e.DLGSEQ : STOPTM[p.rec].STOPTM_SEQ + 1;
    if (e.DownstreamDelay < 0.0f)
      for (std::int32_t s = from; s <= 99999; ++s) {
        const RECNO f = FINDSTOPTM(p.trip, s);
        if (f < 1) break;
        if (STOPTM[f].arrival_time + e.DownstreamDelay < 0.0f || STOPTM[f].departure_time + e.DownstreamDelay < 0.0f)
          return refuse(p.trip, " would get a time before midnight of its service day.");
      }
    if (p.trip == SELECTEDTRIP()) continue;
    const auto [early, late] = backwards(p, p.arr, p.dep);
    if ((early && !own.first) || (late && !own.second))
      return refuse(p.trip, " would get a stop time out of order with the stop times around it.");
  }

  bool full = false;
  std::vector<RECNO> changed;
  SAVEGTFSBINARY(11, 0);
  for (const Plan& p : plans) {
    const RECNO trip = p.trip;
    RECNO rec = p.rec;
    if (add) {
      if (full) continue;
      if (NSTOPTM >= MAXSTOPTM) {
        full = true;  // said once per store; no further trip gets a record
        MESSAGE = "Too many existing stop_tm records, new stop_time not saved";
        SHOWBOX(MESSAGE, "Error", MsgIcon::Error);
        continue;
      }
    }
    // Only an insert may renumber the trip, and only when the new stop time does not fit between
    // the loaded values; an edit keeps them all.
    const std::int32_t fit = add ? fittingLoadSeq(trip, e.DLGSEQ) : 0;
    if (add && fit < 0) loadSeqFromWorking(trip);
    std::int32_t from;
    if (add) {
      rec = ++NSTOPTM;
      StopTmRec& st = STOPTM[rec];
      st = StopTmRec{};
      st.STOPTM_TRIPNO = trip;
      st.STOPTM_STOPNO = e.NEWSTOPNO;
      st.STOPTM_TIMED = 1;
      st.STOPTM_SEQ = e.DLGSEQ;
      st.STOPTM_LOADSEQ = static_cast<std::int16_t>(fit >= 0 ? fit : e.DLGSEQ);
      st.stop_sequence = st.STOPTM_LOADSEQ;
      st.STOPTM_DELETED = 0;
      from = e.DLGSEQ;
    } else {
      from = STOPTM[rec].STOPTM_SEQ + 1;
    }
    StopTmRec& st = STOPTM[rec];
    st.arrival_time = p.arr;
    st.departure_time = p.dep;
    st.pickup_type = static_cast<std::int8_t>(e.NEWPICKUP);
    st.drop_off_type = static_cast<std::int8_t>(e.NEWDROPOFF);
    UNSAVEDEDITS = 1;
    changed.push_back(trip);
    SAVEGTFSBINARY(10, rec);
    // The following stop times, found in the orders as they were before this store (so an Add
    // reaches the one that sat at the new position, not the new record).
    for (std::int32_t s = from; s <= 99999; ++s) {
      const RECNO f = FINDSTOPTM(trip, s);
      if (f < 1) break;
      StopTmRec& ft = STOPTM[f];
      ft.departure_time += e.DownstreamDelay;
      ft.arrival_time += e.DownstreamDelay;
      if (add) {
        ++ft.STOPTM_SEQ;
        if (fit < 0) ++ft.STOPTM_LOADSEQ;
      }
      SAVEGTFSBINARY(10, f);
    }
  }
  SAVEGTFSBINARY(12, 0);
  if (!changed.empty()) REBUILDAFTERSTOPTM(changed);
  return !changed.empty();
}

void DELETESTOPTIMES(RECNO rec, bool allTrips) {
  std::vector<RECNO> marked{rec};
  STOPTM[rec].STOPTM_DELETED = 1;
  const std::int32_t s = STOPTM[rec].STOPTM_SEQ;
  if (allTrips) {
    // Trips of one group share their pattern: the same sequence is the same stop in each.
    for (std::int32_t j = 1; j <= NTRIPSEL; ++j) {
      const RECNO k = FINDSTOPTM(TRIPSELLISTNO[j], s);
      if (k < 1 || STOPTM[k].STOPTM_DELETED != 0) continue;
      STOPTM[k].STOPTM_DELETED = 1;
      marked.push_back(k);
    }
  }
  std::vector<RECNO> trips;
  for (RECNO k : marked) trips.push_back(STOPTM[k].STOPTM_TRIPNO);
  REBUILDAFTERSTOPTM(trips);
  UNSAVEDEDITS = 1;
  SAVEGTFSBINARY(11, 0);
  for (RECNO k : marked) SAVEGTFSBINARY(10, k);
  SAVEGTFSBINARY(12, 0);
}

void REBUILDAFTERSTOPTM(const std::vector<RECNO>& trips) {
  const RECNO keep = SELECTEDTRIP();
  STOPTMINDEXTRIPS(trips);  // only these trips changed
  BUILDTRIPGROUPS();
  INDEXTRIP();
  REFRESHSELECTORS(KeepSelection::RouteAndTrip, SHOWNROUTE, keep);
}

}  // namespace vm
