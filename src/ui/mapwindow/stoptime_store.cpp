// The store of an accepted stop-time dialog, the deletion of stop times, and the rebuild of the
// orders, trip groups and selectors that follows either.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/runtime.h"
#include "feed/tables.h"
#include "index/keys.h"
#include "index/sellists.h"
#include "index/stoptimes.h"
#include "index/times.h"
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

// One trip's part of an accepted entry: the stop time changed (Edit) or 0 (Add, a record is
// created), the times it gets, and whether they were taken as the next day.
struct StopTimePlan {
  RECNO trip;
  RECNO rec;
  float arr, dep;
  bool nextDay;
};

// The nearest timed live stop time of the trip before working sequence `at`, and the first one
// from `from` on (0 when none): an untimed stop time only carries the departure before it.
RECNO timedBefore(RECNO trip, std::int32_t at) {
  for (std::int32_t s = at - 1; s >= 1; --s) {
    const RECNO k = FINDSTOPTM(trip, s);
    if (k >= 1 && STOPTM[k].STOPTM_TIMED != 0) return k;
  }
  return 0;
}
RECNO timedFrom(RECNO trip, std::int32_t from) {
  for (std::int32_t s = std::max(from, 1);; ++s) {
    const RECNO k = FINDSTOPTM(trip, s);
    if (k < 1 || STOPTM[k].STOPTM_TIMED != 0) return k;
  }
}

// The live stop times of the trip, counted up to `most`.
std::int64_t liveStopTimes(RECNO trip, std::int64_t most) {
  std::int64_t n = 0;
  while (n < most && FINDSTOPTM(trip, static_cast<std::int32_t>(n + 1)) >= 1) ++n;
  return n;
}

// Works out every processed trip's part of the entry and checks it; only when every trip passes
// may anything be written, so a refused change leaves the whole group as it was. Returns the
// refusal ("" when none); asks the second-stop question unless e.SECONDSTOP holds its answer.
std::string planStopTime(StopTimeEntry& e, bool add, bool allTrips, std::vector<StopTimePlan>& plans) {
  plans.clear();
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
  const RECNO selected = SELECTEDTRIP();
  // The working sequence of the trip's new or edited stop time.
  auto place = [&](const StopTimePlan& p) {
    return add ? std::int32_t{e.DLGSEQ} : std::int32_t{STOPTM[p.rec].STOPTM_SEQ};
  };
  // The departure the next-day rule compares with: the one before, as the dialog asked about it.
  auto lastDep = [&](RECNO trip, std::int32_t at, float& dep) {
    const RECNO before = at > 1 ? FINDSTOPTM(trip, at - 1) : 0;
    if (before >= 1) dep = STOPTM[before].departure_time;
    return before >= 1;
  };

  for (std::int32_t k = 1; k <= NTRIPSEL; ++k) {
    if (!allTrips && k != TRIPSELPOS) continue;
    const RECNO trip = TRIPSELLISTNO[k];
    RECNO rec = 0;
    const RECNO served = visitInSequence(trip, e.NEWSTOPNO, e.STOPOCCURRENCE);
    if (!add) {
      // The selected trip's own chosen record; in the other trips the same visit of the stop. A
      // trip without it is left as it is.
      rec = chosen >= 1 && chosen <= NSTOPTM && STOPTM[chosen].STOPTM_TRIPNO == trip ? chosen : served;
      if (rec < 1) continue;
    } else if (served >= 1) {
      if (e.SECONDSTOP == 0) {
        LONGMESSAGE =
            "This stop is already served on this trip. Is it OK to serve this stop a second time during this "
            "trip? Answer Yes to make a second stop or No cancel the add stop_time function.";
        e.SECONDSTOP = SHOWBOX(LONGMESSAGE, "Question", MsgIcon::Warning, MsgButtons::YesNo) == MsgAnswer::Yes ? 1 : 2;
      }
      if (e.SECONDSTOP == 2) continue;
    }
    // Times are stored on the whole second a save writes (a time the change leaves alone as it is).
    float arr = WHOLESECOND(e.NEWARR), dep = WHOLESECOND(e.NEWDEP);
    // An edit moves the stop time itself by the selected trip's change; an add starts from the
    // trip's reference stop time.
    const RECNO ref = !add ? rec : refSeq > 0 ? FINDSTOPTM(trip, refSeq) : 0;
    if (ref >= 1) {
      arr = SHIFTTIME(STOPTM[ref].arrival_time, shiftArr);
      dep = SHIFTTIME(STOPTM[ref].departure_time, shiftDep);
      // Trips whose dwells differ from the selected trip's: the departure leads, and the arrival
      // never comes after it (a stop time whose times this change leaves alone keeps them).
      if (dep < arr && (add || shiftArr != 0.0f || shiftDep != 0.0f)) arr = dep;
    }
    plans.push_back({trip, rec, arr, dep, false});
  }
  if (plans.empty()) return "";

  // The next-day rule where the user took the selected trip's time as the next day: each trip's
  // time that runs backwards within the service day is taken so as well.
  bool nextDay = false;
  for (const StopTimePlan& p : plans) {
    float last = 0.0f;
    if (p.trip == selected && lastDep(p.trip, place(p), last)) nextDay = MOVESTONEXTDAY(e.NEWDEP, last);
  }
  for (StopTimePlan& p : plans) {
    float last = 0.0f;
    if (nextDay && lastDep(p.trip, place(p), last) && MOVESTONEXTDAY(p.dep, last)) {
      STORENEXTDAY(p.arr, p.dep);
      p.nextDay = true;
    }
  }

  // How far a trip runs backwards at the stop time's place, in whole seconds, before the change and
  // after it: the stop time's earliest time before the departure of the timed stop time before it,
  // and its departure after the arrival of the timed stop time after it (moved by the delay, and by
  // a day where it follows a time taken as the next day). Where the edited stop time is untimed it
  // keeps no time of its own, but the delay still moves the timed stop time after it: that one's
  // arrival is compared with the departure of the timed stop time before, as before the change.
  struct Order {
    std::int64_t early = 0, late = 0;
  };
  auto orders = [&](const StopTimePlan& p, Order& was, Order& now) {
    const std::int32_t at = place(p);
    const RECNO before = timedBefore(p.trip, at), after = timedFrom(p.trip, add ? at : at + 1);
    const float beforeDep = before >= 1 ? STOPTM[before].departure_time : 0.0f;
    const float afterArr = after >= 1 ? STOPTM[after].arrival_time : 0.0f;
    const bool untimed = !add && STOPTM[p.rec].STOPTM_TIMED == 0;
    if (!add && !untimed) {
      const StopTmRec& old = STOPTM[p.rec];
      if (before >= 1) was.early = SECONDSBEHIND(beforeDep, std::min(old.arrival_time, old.departure_time));
      if (after >= 1) was.late = SECONDSBEHIND(old.departure_time, afterArr);
    } else if (before >= 1 && after >= 1) {
      was.early = was.late = SECONDSBEHIND(beforeDep, afterArr);  // the pair the stop time comes between
    }
    // The timed stop time after it as this change leaves it.
    float a = afterArr, d = after >= 1 ? STOPTM[after].departure_time : 0.0f;
    if (after >= 1) FOLLOWSCHANGE(a, d, e.DownstreamDelay, p.nextDay, p.dep);
    if (untimed) {
      now.early = was.early;
      if (before >= 1 && after >= 1) now.late = SECONDSBEHIND(beforeDep, a);
      return;
    }
    if (before >= 1) now.early = SECONDSBEHIND(beforeDep, std::min(p.arr, p.dep));
    if (after >= 1) now.late = SECONDSBEHIND(p.dep, a);
  };
  // The selected trip's times were accepted by the dialog, including a time the user chose to
  // keep as entered; another trip may run backwards further only where the selected trip does.
  bool ownEarly = false, ownLate = false;
  for (const StopTimePlan& p : plans)
    if (p.trip == selected) {
      Order was, now;
      orders(p, was, now);
      ownEarly = now.early > was.early;
      ownLate = now.late > was.late;
    }

  auto refusal = [&](RECNO trip, const std::string& what) {
    std::string m = "Trip " + std::string(TRIMBOTH(TRIPS[trip].trip_id.raw())) + what + " No trip changed";
    if (allTrips && plans.size() > 1 && trip != selected && selected >= 1)
      m += "; \"Just this trip\" changes trip " + std::string(TRIMBOTH(TRIPS[selected].trip_id.raw())) +
           " alone and leaves the other trips unchanged";
    return m + ". Returning to the stop_time dialogue for correction.";
  };
  for (const StopTimePlan& p : plans) {
    // A trip longer than the longest pattern could not be saved.
    if (add && liveStopTimes(p.trip, MAXPATTERN) >= MAXPATTERN)
      return refusal(p.trip, " already has " + std::to_string(MAXPATTERN) +
                                 " stop_times, the most one trip can have, and would get one more.");
    if (p.arr < 0.0f || p.dep < 0.0f) return refusal(p.trip, " would get a time before midnight of its service day.");
    // The following stop times move by the delay: none may fall below midnight either.
    const std::int32_t from = add ? e.DLGSEQ : STOPTM[p.rec].STOPTM_SEQ + 1;
    if (e.DownstreamDelay < 0.0f)
      for (std::int32_t s = from; s <= 99999; ++s) {
        const RECNO f = FINDSTOPTM(p.trip, s);
        if (f < 1) break;
        if (STOPTM[f].arrival_time + e.DownstreamDelay < 0.0f || STOPTM[f].departure_time + e.DownstreamDelay < 0.0f)
          return refusal(p.trip, " would get a time before midnight of its service day.");
      }
    if (p.trip == selected) continue;
    Order was, now;
    orders(p, was, now);
    if ((now.early > was.early && !ownEarly) || (now.late > was.late && !ownLate))
      return refusal(p.trip, " would get a stop time out of order with the stop times around it.");
  }
  return "";
}

}  // namespace

std::string STOPTIMEREFUSAL(StopTimeEntry& e, bool add, bool allTrips) {
  std::vector<StopTimePlan> plans;
  return planStopTime(e, add, allTrips, plans);
}

namespace {
bool storeStopTime(const StopTimeEntry& entry, bool add, bool allTrips) {
  StopTimeEntry e = entry;
  std::vector<StopTimePlan> plans;
  const std::string refused = planStopTime(e, add, allTrips, plans);
  if (!refused.empty()) {
    MESSAGE = refused;
    SHOWBOX(MESSAGE, "Error", MsgIcon::Error);
    return false;
  }
  if (plans.empty()) return false;
  // An Add gives every trip of the entry its new record or none: without room for them all in the
  // stop-time table nothing is written.
  if (add && NSTOPTM + static_cast<RECNO>(plans.size()) > MAXSTOPTM) {
    MESSAGE = "Too many existing stop_tm records, new stop_time not saved";
    SHOWBOX(MESSAGE, "Error", MsgIcon::Error);
    return false;
  }

  std::vector<RECNO> changed;
  SAVEGTFSBINARY(11, 0);
  for (const StopTimePlan& p : plans) {
    const RECNO trip = p.trip;
    RECNO rec = p.rec;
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
    float movedDep = p.dep;  // the latest departure taken as the next day by this store
    for (std::int32_t s = from; s <= 99999; ++s) {
      const RECNO f = FINDSTOPTM(trip, s);
      if (f < 1) break;
      StopTmRec& ft = STOPTM[f];
      // Taken as the next day, the stop time takes along every later timed one that would come
      // before it or before a stop time moved with it (a later one already a day ahead then moves
      // too, so the trip does not run backwards where it ran forwards).
      if (FOLLOWSCHANGE(ft.arrival_time, ft.departure_time, e.DownstreamDelay, p.nextDay && ft.STOPTM_TIMED != 0, movedDep))
        movedDep = std::max(movedDep, ft.departure_time);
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
}  // namespace

// The stored stop times and the places the re-index gives the trips' other stop times are one
// edit of the working copy: a restore takes them all or none.
bool STORESTOPTIME(const StopTimeEntry& entry, bool add, bool allTrips) {
  bool stored = false;
  WCEDIT([&] { stored = storeStopTime(entry, add, allTrips); });
  return stored;
}

namespace {

// A stop time as the working copy holds its place in the trip: working and load sequence, and
// whether it is deleted.
struct Place {
  RECNO rec;
  std::int16_t seq, loadSeq;
  std::int8_t deleted;
};

// The places of every stop time of the given trips, deleted ones included.
std::vector<Place> placesOf(const std::vector<RECNO>& trips) {
  std::vector<char> named(static_cast<std::size_t>(std::max<RECNO>(NTRIPS, 0)) + 1, 0);
  for (RECNO t : trips)
    if (t >= 1 && t <= NTRIPS) named[static_cast<std::size_t>(t)] = 1;
  std::vector<Place> places;
  for (RECNO k = 1, n = NSTOPTM; k <= n; ++k) {
    const StopTmRec& st = STOPTM[k];
    if (st.STOPTM_TRIPNO >= 1 && st.STOPTM_TRIPNO <= NTRIPS && named[static_cast<std::size_t>(st.STOPTM_TRIPNO)])
      places.push_back({k, st.STOPTM_SEQ, st.STOPTM_LOADSEQ, st.STOPTM_DELETED});
  }
  return places;
}

// The rebuild after the stop times of these trips changed from `before`. The re-index renumbers
// them (the stop times behind a deleted one move up a place, the deleted ones are numbered among
// themselves), and every record whose place now differs from `before` is appended to the working
// copy, so that the copy holds each stop time where the table has it.
void rebuild(const std::vector<RECNO>& trips, const std::vector<Place>& before) {
  const RECNO keep = SELECTEDTRIP();
  STOPTMINDEXTRIPS(trips);  // only these trips changed
  std::vector<RECNO> moved;
  for (const Place& p : before) {
    const StopTmRec& st = STOPTM[p.rec];
    if (st.STOPTM_SEQ != p.seq || st.STOPTM_LOADSEQ != p.loadSeq || st.STOPTM_DELETED != p.deleted)
      moved.push_back(p.rec);
  }
  if (!moved.empty()) {
    SAVEGTFSBINARY(11, 0);
    for (RECNO k : moved) SAVEGTFSBINARY(10, k);
    SAVEGTFSBINARY(12, 0);
  }
  BUILDTRIPGROUPS();
  INDEXTRIP();
  REFRESHSELECTORS(KeepSelection::RouteAndTrip, SHOWNROUTE, keep);
}

}  // namespace

void DELETESTOPTIMES(RECNO rec, bool allTrips) {
  std::vector<RECNO> marked{rec};
  const std::int32_t s = STOPTM[rec].STOPTM_SEQ;
  if (allTrips) {
    // Trips of one group share their pattern: the same sequence is the same stop in each.
    for (std::int32_t j = 1; j <= NTRIPSEL; ++j) {
      const RECNO k = FINDSTOPTM(TRIPSELLISTNO[j], s);
      if (k < 1 || k == rec || STOPTM[k].STOPTM_DELETED != 0) continue;
      marked.push_back(k);
    }
  }
  std::vector<RECNO> trips;
  for (RECNO k : marked) trips.push_back(STOPTM[k].STOPTM_TRIPNO);
  const std::vector<Place> before = placesOf(trips);
  for (RECNO k : marked) STOPTM[k].STOPTM_DELETED = 1;
  UNSAVEDEDITS = 1;
  rebuild(trips, before);  // appends the deleted records and the ones behind them
}

void REBUILDAFTERSTOPTM(const std::vector<RECNO>& trips) { rebuild(trips, placesOf(trips)); }

}  // namespace vm
