// Stop-time editing on the map: the estimate of a new stop time from its neighbours in the trip,
// the anchor (position) of a new stop time, the store with its rebuild, and the click-mode flow
// (pick list, deletion, the "Stop Data" dialog).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/config.h"

namespace vm {

// Reference places 1 and 2 (two stop times of the selected trip); element 3 of BESTDIST is the
// distance between their stops. BESTSTOP 0 = empty place.
extern RECNO BESTSTOP[4];
extern float BESTDIST[4], BESTDEP[4], BESTARR[4];
extern std::int32_t BESTSEQ[4];
extern float BESTDT;
// 0 automatic, 1 new first stop time, 2 intermediate, 3 new last stop time.
extern std::int16_t AnchorState;
extern RECNO NEWSTOPNO;
extern float NEWSTOPLAT, NEWSTOPLON;
extern std::int32_t NSTOPTMTRIP;
extern float NEWDEP, NEWARR, DownstreamDelay;
// The working sequence the stop time takes (Add: 1 = new first, j + 1 = after sequence j; Edit:
// its own) and the reference stop time of the selected trip (REFSEQ -99 = none).
extern std::int16_t DLGSEQ, REFSEQ;
extern float REFDEP, REFARR;
extern std::int32_t STOPOCCURRENCE;
extern RECNO NEWSTOPTMREC;
extern std::int16_t NEWPICKUP, NEWDROPOFF;
extern std::int32_t NANCHORITEMS;

// The nearest two stop times of trip ITRIP to stop NEWSTOPNO, then the automatic estimate.
void NEARESTSTOPTIMES();
// The estimate: automatic (AnchorState 0) or on the places an anchor change loaded (1 to 3).
void ESTIMATENEWARRDEPSEQ();
// The initial position of a new stop time after the automatic estimate (DLGSEQ); may take the
// stop before or after out of the candidate overlay.
void INITIALANCHOR();
// Loads the places for anchor item `sel` (1-based) of a list of NANCHORITEMS items and sets
// DLGSEQ, AnchorState, the distances and BESTDT.
void ANCHORPLACES(std::int32_t sel);

// A time of day (minutes) as the dialog's hour, minute and second fields: two digits each, "**"
// for a value that does not fit (negative, or 100 hours and more).
void TIMEFIELDS(float minutes, std::string out[3]);

// Applies an accepted Add or Edit to the trip group's trips (all of them, or only the selected
// one), appends every changed record to the working copy and rebuilds. For Edit, NEWSTOPTMREC is
// the chosen record of the selected trip. False when nothing was written.
bool STORESTOPTIME(bool add, bool allTrips);
// Marks the stop time deleted (and, when asked, the same sequence in every trip of the Trip
// selector), appends the records and rebuilds.
void DELETESTOPTIMES(RECNO rec, bool allTrips);
// The rebuild after the stop times of these trips changed: orders, trip groups, trip index, the
// Trip Group and Trip selectors, with the selected trip selected again in its rebuilt group.
void REBUILDAFTERSTOPTM(const std::vector<RECNO>& trips);

// The visit of its stop that stop time `rec` is within its trip, counted in sequence order.
std::int32_t STOPVISITOF(RECNO rec);

// The three stop-time click modes on the dragged box (DOWNPOINT, UPPOINT).
void STOPTIMEBOX();

}  // namespace vm
