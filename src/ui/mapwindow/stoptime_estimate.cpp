// The estimate of a new stop time from the two stop times of the trip whose stops lie nearest to
// it (running time spread evenly over the distance between their stops), its initial position in
// the trip, and the reference places of an anchor chosen by the user.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/runtime.h"
#include "core/units.h"
#include "feed/position.h"
#include "feed/tables.h"
#include "index/stoptimes.h"
#include "map/geometry.h"
#include "ui/mapwindow/stoptime_edit.h"
#include "ui/mapwindow/candidate.h"
#include "ui/shared/currentrecords.h"

namespace vm {

namespace {

constexpr float MILESFLOOR = 0.0001f;  // the least distance a running-time rate divides by
constexpr float SOLOSPEED = 12.0f;     // miles per hour next to a trip's only stop time

float stopLat(RECNO s) { return s >= 1 && s <= NSTOP ? static_cast<float>(STOP[s].stop_lat) : 0.0f; }
float stopLon(RECNO s) { return s >= 1 && s <= NSTOP ? static_cast<float>(STOP[s].stop_lon) : 0.0f; }

float between(RECNO a, RECNO b) {
  const float la = stopLat(a), oa = stopLon(a), lb = stopLat(b), ob = stopLon(b);
  return static_cast<float>(LL2D(la, oa, lb, ob));
}

// Whether stop s has a position to measure from.
bool placed(RECNO s) { return s >= 1 && s <= NSTOP && HASPOSITION(STOP[s].stop_lat, STOP[s].stop_lon); }

// The first stop time of the trip from sequence `seq` on, one step `dir` (+1 or -1) at a time,
// whose stop has a position: its sequence, 0 when there is none.
std::int32_t placedFrom(std::int32_t seq, int dir) {
  for (; seq >= 1; seq += dir) {
    const RECNO k = FINDSTOPTM(ITRIP, seq);
    if (k < 1) return 0;
    if (placed(STOPTM[k].STOPTM_STOPNO)) return seq;
  }
  return 0;
}

}  // namespace

void StopTimeEstimate::clearPlace(int i) {
  BESTSTOP[i] = 0;
  BESTDIST[i] = BESTDEP[i] = BESTARR[i] = 0.0f;
  BESTSEQ[i] = 0;
}

// Distance in miles from the new point to stop s.
float StopTimeEstimate::fromNew(RECNO s) const {
  const float lat = stopLat(s), lon = stopLon(s);
  return static_cast<float>(LL2D(NEWSTOPLAT, NEWSTOPLON, lat, lon));
}

// Place i := stop time record k of the trip (its stop, times and sequence), or empty.
void StopTimeEstimate::loadPlace(int i, RECNO k) {
  clearPlace(i);
  if (k < 1) return;
  const StopTmRec& st = STOPTM[k];
  BESTSTOP[i] = st.STOPTM_STOPNO;
  BESTDEP[i] = st.departure_time;
  BESTARR[i] = st.arrival_time;
  BESTSEQ[i] = st.STOPTM_SEQ;
}

void StopTimeEstimate::interpolate(StopTimeEntry& e) const {
  const float r = BESTDT / std::max(BESTDIST[3], MILESFLOOR);
  e.NEWDEP = BESTDEP[1] + r * BESTDIST[1];
  e.NEWARR = e.NEWDEP + (BESTARR[1] - BESTDEP[1]);
  e.DownstreamDelay = r * (BESTDIST[1] + BESTDIST[2]) - BESTDT;
}

// The times next to a single known stop time at SOLOSPEED: after it, or (before) ahead of it.
void StopTimeEstimate::solo(int i, bool before, StopTimeEntry& e) const {
  const float minutes = BESTDIST[i] / SOLOSPEED * 60.0f;
  e.NEWDEP = before ? BESTDEP[i] - minutes : BESTDEP[i] + minutes;
  e.NEWARR = before ? BESTARR[i] - minutes : BESTARR[i] + minutes;
  e.DownstreamDelay = 0.0f;
}

// The anchored estimate on the places an anchor change loaded. An empty place is never read:
// with no stop time at all the fixed proposal, with one the rule of a trip's only stop time.
void StopTimeEstimate::anchored(StopTimeEntry& e) const {
  const bool has1 = BESTSTOP[1] != 0, has2 = BESTSTOP[2] != 0;
  if (!has1 && !has2) {
    e.NEWDEP = e.NEWARR = 360.0f;
    return;
  }
  if (!has1) return solo(2, true, e);
  if (!has2) return solo(1, AnchorState == 1, e);
  const float r = BESTDT / std::max(BESTDIST[3], MILESFLOOR);
  if (AnchorState == 1) {
    e.NEWDEP = BESTDEP[1] - r * BESTDIST[1];
  } else {
    e.NEWDEP = BESTDEP[1] + r * BESTDIST[1];
    if (AnchorState == 2) e.DownstreamDelay = r * (BESTDIST[1] + BESTDIST[2]) - BESTDT;
  }
  e.NEWARR = e.NEWDEP + (BESTARR[1] - BESTDEP[1]);
}

void StopTimeEstimate::NEARESTSTOPTIMES(StopTimeEntry& e) {
  NEWSTOPLAT = stopLat(e.NEWSTOPNO);
  NEWSTOPLON = stopLon(e.NEWSTOPNO);
  // Every field of every place is reset, so nothing of an earlier estimate is read back.
  for (int i = 1; i <= 3; ++i) {
    clearPlace(i);
    BESTDIST[i] = 9999999.0f;
  }
  NSTOPTMTRIP = 0;
  const bool measurable = placed(e.NEWSTOPNO);
  for (std::int32_t s = 1; s <= 1500; ++s) {
    const RECNO k = FINDSTOPTM(ITRIP, s);
    if (k < 1) break;
    NSTOPTMTRIP = s;
    if (!measurable || !placed(STOPTM[k].STOPTM_STOPNO)) continue;
    const float d = fromNew(STOPTM[k].STOPTM_STOPNO);
    if (d < BESTDIST[1]) {
      BESTSTOP[2] = BESTSTOP[1];
      BESTDIST[2] = BESTDIST[1];
      BESTDEP[2] = BESTDEP[1];
      BESTARR[2] = BESTARR[1];
      BESTSEQ[2] = BESTSEQ[1];
      loadPlace(1, k);
      BESTDIST[1] = d;
    } else if (d < BESTDIST[2]) {
      loadPlace(2, k);
      BESTDIST[2] = d;
    }
  }
  AnchorState = 0;
  ESTIMATENEWARRDEPSEQ(e);
}

void StopTimeEstimate::ESTIMATENEWARRDEPSEQ(StopTimeEntry& e) {
  const RECNO savedStop = BESTSTOP[1];
  const float savedDist = BESTDIST[1], savedDep = BESTDEP[1], savedArr = BESTARR[1];
  const std::int32_t savedSeq = BESTSEQ[1];
  e.DownstreamDelay = 0.0f;
  NOESTIMATE = false;
  if (AnchorState != 0) {
    NOESTIMATE = ANCHORBLOCKED;
    if (!NOESTIMATE) anchored(e);
    return;
  }
  e.DLGSEQ = 1;
  if (NSTOPTMTRIP <= 0) {
    e.NEWDEP = e.NEWARR = 360.0f;
    return;
  }
  // The new stop without a position, or no stop time of the trip with one: nothing to measure.
  if (savedStop == 0) {
    NOESTIMATE = true;
    e.REFSEQ = -99;
    return;
  }
  if (NSTOPTMTRIP == 1) {
    e.NEWDEP = savedDep + savedDist / SOLOSPEED * 60.0f;
    e.NEWARR = savedArr + savedDist / SOLOSPEED * 60.0f;
    return;
  }
  const std::int32_t n = savedSeq;
  auto restoreNearest = [&](int i) {
    BESTSTOP[i] = savedStop;
    BESTDIST[i] = savedDist;
    BESTDEP[i] = savedDep;
    BESTARR[i] = savedArr;
    BESTSEQ[i] = savedSeq;
  };
  // The legs run to the next (and from the previous) stop time whose stop has a position; a side
  // that has stop times but none with a position gives no estimate beyond the legs.
  const std::int32_t nextSeq = placedFrom(n + 1, 1), prevSeq = n > 1 ? placedFrom(n - 1, -1) : 0;
  const bool blockedBefore = n > 1 && prevSeq == 0, blockedAfter = n < NSTOPTMTRIP && nextSeq == 0;
  // Loads the leg with the next (or the previous) stop time; false when there is none. `within`
  // tells whether the new point projects onto the leg.
  bool within = false;
  auto leg = [&](bool next) {
    const std::int32_t seq = next ? nextSeq : prevSeq;
    const RECNO k = seq >= 1 ? FINDSTOPTM(ITRIP, seq) : 0;
    if (k < 1) return false;
    const int nb = next ? 2 : 1;
    loadPlace(nb, k);
    BESTDIST[nb] = fromNew(BESTSTOP[nb]);
    restoreNearest(next ? 1 : 2);
    BESTDIST[3] = between(BESTSTOP[1], BESTSTOP[2]);
    BESTDT = BESTDEP[2] - BESTDEP[1];
    const float d1 = BESTDIST[1], d2 = BESTDIST[2], d3 = BESTDIST[3];
    const float p = d3 > 0.0f ? (d1 * d1 + d3 * d3 - d2 * d2) / (2.0f * d3) : d1;
    within = p >= 0.0f && p <= d3;  // false for a p that is not a number
    return true;
  };
  if (leg(true) && within) {
    interpolate(e);  // within the leg to the next stop time
  } else if (leg(false) && within) {
    interpolate(e);  // within the leg from the previous stop time
  } else if (blockedBefore || blockedAfter) {
    NOESTIMATE = true;  // proposed next to the nearest stop time, on the side without a position
  } else if (leg(false) && n == NSTOPTMTRIP) {
    // Beyond the last stop time, at the rate of the last leg.
    e.NEWDEP = BESTDEP[2] + BESTDT * BESTDIST[2] / std::max(BESTDIST[3], MILESFLOOR);
    e.NEWARR = e.NEWDEP + (BESTARR[2] - BESTDEP[2]);
    e.DownstreamDelay = 0.0f;
  } else if (leg(true) && n == 1) {
    // Before the first stop time, at the rate of the first leg.
    e.NEWDEP = BESTDEP[1] - BESTDT * BESTDIST[1] / std::max(BESTDIST[3], MILESFLOOR);
    e.NEWARR = e.NEWDEP + (BESTARR[1] - BESTDEP[1]);
    e.DownstreamDelay = 0.0f;
  } else if (leg(true)) {
    interpolate(e);  // off to the side of both legs: the detour costs extra time
  }
  e.REFSEQ = static_cast<std::int16_t>(n);
  e.DLGSEQ = static_cast<std::int16_t>(NOESTIMATE && !blockedBefore ? n + 1 : n);
  e.REFDEP = savedDep;
  e.REFARR = savedArr;
}

void StopTimeEstimate::INITIALANCHOR(StopTimeEntry& e) {
  // Without an estimate there is no time to place the new stop time by: the estimate's position.
  if (NOESTIMATE) return;
  const std::int32_t lower = std::min(BESTSEQ[1], BESTSEQ[2]);
  // The upper place: the next stop time, or the next one with a position.
  const std::int32_t upper = std::max(BESTSEQ[1], BESTSEQ[2]);
  const bool lowerIsPlace1 = BESTSEQ[1] < BESTSEQ[2];
  auto drop = [](int entry, const char* why) {
    ADDSTOPTMSTOPNOS[entry] = 0;
    ADDSTOPTMDESC[entry] = std::string(TRIM(ADDSTOPTMDESC[entry])) + why;
  };
  const char* why = lowerIsPlace1 ? "--1->lowseqseq" : "--else->lowseqseq";
  const RECNO low = lower >= 1 ? FINDSTOPTM(ITRIP, lower) : 0;
  if (low >= 1) {
    if (STOPTM[low].arrival_time > e.NEWDEP && lower == 1) {
      e.DLGSEQ = 1;
      drop(lowerIsPlace1 ? 3 : 1, why);
    } else {
      // After the lower place, and after the stop times without a position between the places
      // that depart by the new time.
      std::int32_t seq = lower + 1;
      while (seq < upper) {
        const RECNO k = FINDSTOPTM(ITRIP, seq);
        if (k < 1 || STOPTM[k].departure_time > e.NEWDEP) break;
        ++seq;
      }
      e.DLGSEQ = static_cast<std::int16_t>(seq);
    }
  }
  const std::int32_t above = std::max(upper, lower + 1);
  const RECNO up = FINDSTOPTM(ITRIP, above);
  if (up >= 1 && STOPTM[up].departure_time < e.NEWARR && above == NSTOPTMTRIP) {
    e.DLGSEQ = static_cast<std::int16_t>(above + 1);
    drop(lowerIsPlace1 ? 1 : 3, why);
  }
}

void StopTimeEstimate::ANCHORPLACES(std::int32_t sel, StopTimeEntry& e) {
  e.DLGSEQ = static_cast<std::int16_t>(sel);
  // The places next to the new stop time's position, passing over stop times whose stop has no
  // position (outwards from the position). Between two stop times each side needs one with a
  // position; at either end the trip needs one. A new stop without a position gives no estimate.
  std::int32_t s1, s2;
  if (sel == 1) {
    s1 = placedFrom(1, 1);
    s2 = s1 >= 1 ? placedFrom(s1 + 1, 1) : 0;
  } else if (sel > NSTOPTMTRIP) {
    s1 = placedFrom(NSTOPTMTRIP, -1);
    s2 = s1 > 1 ? placedFrom(s1 - 1, -1) : 0;
  } else {
    s1 = placedFrom(sel - 1, -1);
    s2 = placedFrom(sel, 1);
  }
  const bool inside = sel > 1 && sel <= NSTOPTMTRIP;
  ANCHORBLOCKED = NSTOPTMTRIP >= 1 && (!placed(e.NEWSTOPNO) || s1 < 1 || (inside && s2 < 1));
  loadPlace(1, s1 >= 1 ? FINDSTOPTM(ITRIP, s1) : 0);
  loadPlace(2, s2 >= 1 ? FINDSTOPTM(ITRIP, s2) : 0);
  clearPlace(3);
  AnchorState = sel == 1 ? 1 : sel < NANCHORITEMS ? 2 : 3;
  if (BESTSTOP[1] == 0) AnchorState = 1;
  // An empty place has no stop: its distances and the time between the places are 0.
  BESTDIST[1] = BESTSTOP[1] != 0 ? fromNew(BESTSTOP[1]) : 0.0f;
  BESTDIST[2] = BESTSTOP[2] != 0 ? fromNew(BESTSTOP[2]) : 0.0f;
  const bool both = BESTSTOP[1] != 0 && BESTSTOP[2] != 0;
  BESTDIST[3] = both ? between(BESTSTOP[1], BESTSTOP[2]) : 0.0f;
  BESTDT = both ? std::fabs(BESTDEP[2] - BESTDEP[1]) : 0.0f;
}

void TIMEFIELDS(float minutes, std::string out[3]) {
  // Whole seconds first (to the nearest), so a time read from a file shows its own second and
  // not the one below it that single precision can give.
  const double secs = std::nearbyint(static_cast<double>(minutes) * 60.0);
  const double parts[3] = {std::trunc(secs / 3600.0), std::trunc((secs - 3600.0 * std::trunc(secs / 3600.0)) / 60.0),
                           secs - 60.0 * std::trunc(secs / 60.0)};
  for (int k = 0; k < 3; ++k) {
    const double v = parts[k];
    out[k] = v < 0.0 || v > 99.0 || !std::isfinite(v) ? "**" : fmt::I(static_cast<std::int64_t>(v), 2, 2);
  }
}

}  // namespace vm
