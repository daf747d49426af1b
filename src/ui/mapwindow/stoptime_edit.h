// Stop-time editing on the map: the estimate of a new stop time from its neighbours in the trip,
// the anchor (position) of a new stop time, the store with its rebuild, and the click-mode flow
// (pick list, deletion, the "Stop Data" dialog).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/config.h"

namespace vm {

// The values of the "Stop Data" dialog: what the pick chose, what the estimate proposed or the
// edited stop time holds, and what the checks accepted. The dialog logic fills one and hands it to
// the store.
struct StopTimeEntry {
  RECNO NEWSTOPNO = 0;              // the stop of the stop time
  std::int32_t STOPOCCURRENCE = 0;  // its visit of the stop, in sequence order
  RECNO NEWSTOPTMREC = 0;           // Edit: the chosen record of the selected trip
  float NEWARR = 0.0f, NEWDEP = 0.0f;
  float DownstreamDelay = 0.0f;  // added to every following stop time
  // The working sequence the stop time takes (Add: 1 = new first, j + 1 = after sequence j; Edit:
  // its own).
  std::int16_t DLGSEQ = 0;
  // The reference stop time of the selected trip: its sequence (-99 = none), departure and
  // arrival. The store moves the other trips by the selected trip's change from it.
  std::int16_t REFSEQ = -99;
  float REFDEP = 0.0f, REFARR = 0.0f;
  std::int16_t NEWPICKUP = 0, NEWDROPOFF = 0;
  // Add to a stop a trip serves already: 0 not asked yet, 1 Yes (serve it again), 2 No.
  std::int16_t SECONDSTOP = 0;
};

// The estimate of a new stop time: its working state (the new point, two reference places of the
// selected trip ITRIP) and the steps that write the proposal into an entry.
struct StopTimeEstimate {
  // Places 1 and 2 (two stop times of the selected trip); element 3 of BESTDIST is the distance
  // between their stops. BESTSTOP 0 = empty place.
  RECNO BESTSTOP[4] = {};
  float BESTDIST[4] = {}, BESTDEP[4] = {}, BESTARR[4] = {};
  std::int32_t BESTSEQ[4] = {};
  float BESTDT = 0.0f;
  // 0 automatic, 1 new first stop time, 2 intermediate, 3 new last stop time.
  std::int16_t AnchorState = 0;
  float NEWSTOPLAT = 0.0f, NEWSTOPLON = 0.0f;
  std::int32_t NSTOPTMTRIP = 0;   // stop times of the trip (sequences 1 to NSTOPTMTRIP)
  std::int32_t NANCHORITEMS = 0;  // items of the anchor list
  // No time can be proposed (a stop without a position where the estimate needs one): the
  // dialog's time and delay boxes are left empty. ANCHORBLOCKED: the places of the anchor give none.
  bool NOESTIMATE = false, ANCHORBLOCKED = false;

  // The nearest two stop times of ITRIP to the entry's stop, then the automatic estimate. Stop
  // times at stops without a position are passed over.
  void NEARESTSTOPTIMES(StopTimeEntry& e);
  // The estimate: automatic (AnchorState 0) or on the places an anchor change loaded (1 to 3).
  void ESTIMATENEWARRDEPSEQ(StopTimeEntry& e);
  // The initial position of a new stop time after the automatic estimate (DLGSEQ); may take the
  // stop before or after out of the candidate overlay.
  void INITIALANCHOR(StopTimeEntry& e);
  // Loads the places for anchor item `sel` (1-based) of a list of NANCHORITEMS items and sets
  // DLGSEQ, AnchorState, the distances and BESTDT.
  void ANCHORPLACES(std::int32_t sel, StopTimeEntry& e);

 private:
  void clearPlace(int i);
  void loadPlace(int i, RECNO k);
  float fromNew(RECNO s) const;
  void interpolate(StopTimeEntry& e) const;
  void solo(int i, bool before, StopTimeEntry& e) const;
  void anchored(StopTimeEntry& e) const;
};

// A time of day (minutes) as the dialog's hour, minute and second fields: two digits each, "**"
// for a value that does not fit (negative, or 100 hours and more).
void TIMEFIELDS(float minutes, std::string out[3]);

// Applies an accepted Add or Edit to the trip group's trips (all of them, or only the selected
// one), appends every changed record to the working copy and rebuilds. For Edit, NEWSTOPTMREC is
// the chosen record of the selected trip. False when nothing was written.
bool STORESTOPTIME(const StopTimeEntry& e, bool add, bool allTrips);
// Why STORESTOPTIME would refuse the entry (a trip of it would get a time before midnight, run
// backwards where it did not, or pass the longest pattern), "" when it would not; nothing is
// written. Asks whether to serve a stop a second time unless e.SECONDSTOP holds the answer.
std::string STOPTIMEREFUSAL(StopTimeEntry& e, bool add, bool allTrips);
// Marks the stop time deleted (and, when asked, the same sequence in every trip of the Trip
// selector), appends the records and rebuilds.
void DELETESTOPTIMES(RECNO rec, bool allTrips);
// The rebuild after the stop times of these trips changed: orders (every stop time they renumber
// appended to the working copy), trip groups, trip index, the Trip Group and Trip selectors, with
// the selected trip selected again in its rebuilt group.
void REBUILDAFTERSTOPTM(const std::vector<RECNO>& trips);

// The visit of its stop that stop time `rec` is within its trip, counted in sequence order.
std::int32_t STOPVISITOF(RECNO rec);

// The three stop-time click modes on the dragged box (DOWNPOINT, UPPOINT).
void STOPTIMEBOX();

}  // namespace vm
