// The stop-time click modes of the map (Add, Edit and Delete Stop Times): the stops or stop times
// in the dragged box as a pick list, the deletion, and the "Stop Data" dialog with its anchor
// list, its checks and the estimate of a new stop time.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/runtime.h"
#include "core/units.h"
#include "feed/position.h"
#include "feed/tables.h"
#include "index/sellists.h"
#include "index/stoptimes.h"
#include "index/times.h"
#include "map/drawobjects.h"
#include "map/geometry.h"
#include "map/view.h"
#include "port/dialog.h"
#include "port/messages.h"
#include "port/ports.h"
#include "resource.h"
#include "ui/mapwindow/stoptime_edit.h"
#include "ui/mapwindow/candidate.h"
#include "ui/mapwindow/mapedit.h"
#include "ui/shared/clickmodes.h"
#include "ui/shared/currentrecords.h"
#include "ui/mapwindow/mouse.h"
#include "ui/shared/picklist.h"

namespace vm {

namespace {

const char* const JUSTTHIS = "Just this trip";
const char* const ALLTRIPS = "All trips in this group";

// A text without NULs (never-assigned bytes read as blanks).
std::string clean(std::string_view s) {
  std::string t(s);
  std::replace(t.begin(), t.end(), '\0', ' ');
  return t;
}
std::string idOf(RECNO s) { return std::string(TRIMBOTH(STOP[s].stop_id.raw())); }

void information(const std::string& text) {
  MESSAGE = text;
  SHOWBOX(MESSAGE, "Information", MsgIcon::Warning);
}
bool question(const std::string& text) {
  return SHOWBOX(text, "Question", MsgIcon::Warning, MsgButtons::YesNo) == MsgAnswer::Yes;
}

// The longitude and latitude range of the dragged box, widened by one pixel on every side:
// west, east, north, south. Empty before a paint has set the scale.
std::optional<std::array<float, 4>> boxRange() {
  if (!(MILES2XY > 0)) return std::nullopt;
  const std::int32_t x0 = std::min(DOWNPOINT.x, UPPOINT.x) - 1, x1 = std::max(DOWNPOINT.x, UPPOINT.x) + 1;
  const std::int32_t y0 = std::min(DOWNPOINT.y, UPPOINT.y) - CONTROLBARHEIGHT - 1;
  const std::int32_t y1 = std::max(DOWNPOINT.y, UPPOINT.y) - CONTROLBARHEIGHT + 1;
  const float m = MILES2XY;
  const float w = static_cast<float>(static_cast<std::int16_t>(x0 - MAPCENTERXY[0])) / m;
  const float e = static_cast<float>(static_cast<std::int16_t>(x1 - MAPCENTERXY[0])) / m;
  const float n = -static_cast<float>(static_cast<std::int16_t>(y0 - MAPCENTERXY[1])) / m;
  const float s = -static_cast<float>(static_cast<std::int16_t>(y1 - MAPCENTERXY[1])) / m;
  const float lat = STREETCENTER[1], lon = STREETCENTER[0];
  return std::array<float, 4>{static_cast<float>(DISTTOLONG(lat, lon, w)), static_cast<float>(DISTTOLONG(lat, lon, e)),
                              static_cast<float>(DISTTOLAT(lat, lon, n)), static_cast<float>(DISTTOLAT(lat, lon, s))};
}
// A stop without a position lies in the boxes that hold 0,0 (as in Edit Stop's pick list), not
// at a place one coordinate of its own would give it.
bool inBox(const std::array<float, 4>& b, RECNO s) {
  const bool placed = HASPOSITION(STOP[s].stop_lat, STOP[s].stop_lon);
  const double lon = placed ? STOP[s].stop_lon : 0.0, lat = placed ? STOP[s].stop_lat : 0.0;
  return lon >= b[0] && lon <= b[1] && lat >= b[3] && lat <= b[2];
}

std::string timeText(const StopTmRec& st) {
  if (st.STOPTM_TIMED == 1) return MIN2TIME(st.arrival_time).substr(0, 8);
  return "Old#" + fmt::I(st.STOPTM_SEQ, 4, 4);
}

// A number typed into a field, its whole text: blanks alone read as 0; nothing when it is not a
// number.
std::optional<double> readNumber(const std::string& text) {
  const std::string t(TRIMBOTH(text));
  if (t.empty()) return 0.0;
  const char* first = t.data();
  if (*first == '+') ++first;
  double v = 0;
  auto [p, ec] = std::from_chars(first, t.data() + t.size(), v);
  if (ec != std::errc() || p != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

const char* const DELAYMESSAGE =
    "Delay to downstream links must be a real number between -60.0 and +60.0. Returning to the stop_time "
    "dialogue for correction. ";

struct StopTimeDialog : DialogLogic {
  bool add;
  StopTimeEntry entry;
  StopTimeEstimate estimate;
  // The anchor-list item selected before the modal run, after it, and last handled on a change.
  std::int32_t ANCHORSELINIT = 0, ANCHORSEL = 0, ANCHORSELPREV = 0;
  bool accepted = false;
  bool allTrips = false;
  StopTimeDialog(bool a, const StopTimeEntry& e) : add(a), entry(e) {}

  // The selected trip's stop time before the entry's place (0 when none), and whether the entry's
  // departure is taken as the next day after it (as the store will take it).
  RECNO stopTimeBefore() const { return entry.DLGSEQ > 1 ? FINDSTOPTM(ITRIP, entry.DLGSEQ - 1) : 0; }
  bool takenAsNextDay() const {
    const RECNO before = stopTimeBefore();
    return before >= 1 && MOVESTONEXTDAY(entry.NEWDEP, STOPTM[before].departure_time);
  }

  // The proposed times and delay; empty boxes when the estimate has none to propose.
  void writeTimes(DialogView& v) {
    std::string a[3], d[3];
    TIMEFIELDS(entry.NEWARR, a);
    TIMEFIELDS(entry.NEWDEP, d);
    if (estimate.NOESTIMATE)
      for (std::string* f : {a, d}) f[0] = f[1] = f[2] = "";
    v.setText(IDC_STOPTM_ARR_HOUR, a[0]);
    v.setText(IDC_STOPTM_ARR_MIN, a[1]);
    v.setText(IDC_STOPTM_ARR_SEC, a[2]);
    v.setText(IDC_STOPTM_DEP_HOUR, d[0]);
    v.setText(IDC_STOPTM_DEP_MIN, d[1]);
    v.setText(IDC_STOPTM_DEP_SEC, d[2]);
    v.setText(IDC_STOPTM_DELAY, estimate.NOESTIMATE ? "" : fmt::F(entry.DownstreamDelay, 10, 2));
  }

  void init(DialogView& v) override {
    std::string trip = TRIPSELPOS >= 1 && TRIPSELPOS <= NTRIPSEL ? clean(TRIPSELLIST[TRIPSELPOS].raw()) : "";
    v.setText(IDC_STOPTM_TRIP_ID, std::string(TRIM(trip)));
    v.setEnabled(IDC_STOPTM_TRIP_ID, false);
    v.setText(IDC_STOPTM_STOP_ID,
              idOf(entry.NEWSTOPNO) + "--" + std::string(TRIMBOTH(STOP[entry.NEWSTOPNO].stop_name.raw())));
    v.setEnabled(IDC_STOPTM_STOP_ID, false);
    writeTimes(v);
    v.setText(IDC_STOPTM_SEQNO, fmt::I(entry.DLGSEQ, 10));
    v.setEnabled(IDC_STOPTM_SEQNO, false);
    v.listReset(IDC_STOPTM_APPLYTO);
    v.listAdd(IDC_STOPTM_APPLYTO, fmt::L(JUSTTHIS, 23));
    v.listAdd(IDC_STOPTM_APPLYTO, fmt::L(ALLTRIPS, 23));
    v.setText(IDC_STOPTM_PICKUP_TYPE, add ? "0" : fmt::I(STOPTM[entry.NEWSTOPTMREC].pickup_type, 1));
    v.setText(IDC_STOPTM_DROP_OFF_TYPE, add ? "0" : fmt::I(STOPTM[entry.NEWSTOPTMREC].drop_off_type, 1));
    v.listReset(IDC_STOPTM_SEQUENCE);
    bool all = !add;
    if (!add) {
      const StopTmRec& st = STOPTM[entry.NEWSTOPTMREC];
      v.listAdd(IDC_STOPTM_SEQUENCE, fmt::I(std::min<std::int64_t>(entry.DLGSEQ, 999), 3, 3) + ": Stop time " +
                                          timeText(st) + " Stop ID: " + idOf(st.STOPTM_STOPNO) + "-" +
                                          std::string(TRIM(STOP[st.STOPTM_STOPNO].stop_name.raw())));
      ANCHORSELINIT = 1;
    } else {
      // The item number is padded to the width of the largest one, so the sorted list keeps the
      // trip's order however long the trip is.
      std::vector<RECNO> recs;
      for (std::int32_t s = 1;; ++s) {
        const RECNO k = FINDSTOPTM(ITRIP, s);
        if (k < 1) break;
        recs.push_back(k);
      }
      const int w = recs.size() + 1 > 999 ? 4 : 3;
      v.listAdd(IDC_STOPTM_SEQUENCE, fmt::I(1, w, w) + ": New First Stop");
      for (std::size_t j = 0; j < recs.size(); ++j) {
        const StopTmRec& st = STOPTM[recs[j]];
        v.listAdd(IDC_STOPTM_SEQUENCE, fmt::I(static_cast<std::int64_t>(j + 2), w, w) + ": After stop at " +
                                            timeText(st) + " Stop ID: " + idOf(st.STOPTM_STOPNO) + "-" +
                                            std::string(TRIM(STOP[st.STOPTM_STOPNO].stop_name.raw())));
        all = true;
      }
      estimate.NANCHORITEMS = static_cast<std::int32_t>(recs.size()) + 1;
      estimate.INITIALANCHOR(entry);
      ANCHORSELINIT = entry.DLGSEQ;
      v.setText(IDC_STOPTM_SEQNO, fmt::I(entry.DLGSEQ, 10));
    }
    v.listSelect(IDC_STOPTM_APPLYTO, all ? 1 : 0);
    v.listSelect(IDC_STOPTM_SEQUENCE, ANCHORSELINIT - 1);
    ANCHORSELPREV = ANCHORSELINIT;
  }

  // The overlay entries for position `seq` of the new stop time: the stop before, the new stop,
  // the stop after (the latter only between two stop times).
  void candidatesAt(std::int32_t seq, bool after) const {
    const RECNO before = seq > 1 ? FINDSTOPTM(ITRIP, seq - 1) : 0;
    const RECNO next = after ? FINDSTOPTM(ITRIP, seq) : 0;
    ADDSTOPTMSTOPNOS[1] = before >= 1 ? STOPTM[before].STOPTM_STOPNO : 0;
    if (before >= 1) ADDSTOPTMSTOPIDS[1] = idOf(ADDSTOPTMSTOPNOS[1]).substr(0, 20);
    if (seq == 1) ADDSTOPTMSTOPIDS[1] = "No before stop";
    ADDSTOPTMSTOPNOS[2] = entry.NEWSTOPNO;
    ADDSTOPTMSTOPIDS[2] = idOf(entry.NEWSTOPNO).substr(0, 20);
    ADDSTOPTMSTOPNOS[3] = next >= 1 ? STOPTM[next].STOPTM_STOPNO : 0;
    if (next >= 1) ADDSTOPTMSTOPIDS[3] = idOf(ADDSTOPTMSTOPNOS[3]).substr(0, 20);
  }

  void changed(DialogView& v, int id, int event) override {
    if (id != IDC_STOPTM_SEQUENCE || event != DLGEV_SELCHANGE || !add || ADDSTOPTMMODE != 1) return;
    ANCHORSEL = v.listSelected(IDC_STOPTM_SEQUENCE) + 1;
    if (ANCHORSEL < 1 || ANCHORSEL == ANCHORSELPREV) return;
    ANCHORSELPREV = ANCHORSEL;
    estimate.ANCHORPLACES(ANCHORSEL, entry);
    v.setText(IDC_STOPTM_SEQNO, fmt::I(entry.DLGSEQ, 10));
    // The map shows the new position at once; a new first stop time is joined to the first one.
    candidatesAt(entry.DLGSEQ, estimate.AnchorState == 2 || entry.DLGSEQ == 1);
    PORTS().main->invalidate();
    LONGMESSAGE = "Postion of new stop_time has changed.  Do you want to update the estimated time and delay?";
    if (!question(LONGMESSAGE)) return;
    estimate.ESTIMATENEWARRDEPSEQ(entry);
    writeTimes(v);
  }

  // Hours 0 to 36, minutes and seconds 0 to 59 from three fields; nothing when a field cannot be
  // read or is out of range.
  static std::optional<float> readTime(DialogView& v, int h, int m, int s) {
    // Three empty boxes are no time (the estimate may have left them empty): never 00:00:00.
    if (TRIMBOTH(v.text(h)).empty() && TRIMBOTH(v.text(m)).empty() && TRIMBOTH(v.text(s)).empty()) return std::nullopt;
    const auto hh = BOXINTEGER(v.text(h)), mm = BOXINTEGER(v.text(m)), ss = BOXINTEGER(v.text(s));
    if (!hh || !mm || !ss || *hh < 0 || *hh > 36 || *mm < 0 || *mm > 59 || *ss < 0 || *ss > 59) return std::nullopt;
    return static_cast<float>(*hh * 60 + *mm) + static_cast<float>(*ss) / 60.0f;
  }

  bool closing(DialogView& v, int button) override {
    if (button != IDC_STOPTM_OK) {
      information(add ? "Canceled, new stop_time not saved" : "Canceled, stop_time not changed");
      return true;
    }
    if (add) {
      ANCHORSEL = v.listSelected(IDC_STOPTM_SEQUENCE) + 1;
      // The position shown is the position stored, also after a rejected entry.
      if (ANCHORSEL >= 1 && ANCHORSEL != entry.DLGSEQ) {
        entry.DLGSEQ = static_cast<std::int16_t>(ANCHORSEL);
        candidatesAt(entry.DLGSEQ, true);
        for (int k = 1; k <= 3; ++k) ADDSTOPTMDESC[k] += k == 1 ? "--line1892" : k == 2 ? "--line1898" : "--line1926";
      }
    }
    // 1. The delay, first reading.
    auto delay = readNumber(v.text(IDC_STOPTM_DELAY));
    if (!delay) {
      entry.DownstreamDelay = 999.0f;
      SHOWBOX(DELAYMESSAGE, "Error", MsgIcon::Error);
      return false;
    }
    entry.DownstreamDelay = static_cast<float>(*delay);
    // 2. Departure.
    const char* const DEPMESSAGE =
        "Improperly entered departure time.  Returning to the stop_time dialogue for correction.";
    auto dep = readTime(v, IDC_STOPTM_DEP_HOUR, IDC_STOPTM_DEP_MIN, IDC_STOPTM_DEP_SEC);
    if (!dep) {
      SHOWBOX(DEPMESSAGE, "Warning", MsgIcon::Warning);
      return false;
    }
    entry.NEWDEP = *dep;
    // 3. The following timed stop time must stay after this one (an untimed one only carries the
    // departure before it), arriving at least a second after it departs, in whole seconds. Where
    // the edited stop time stood closer to it than that, the edit asks only where it moves that
    // arrival further behind: an edit of the pickup or drop-off type, or of the arrival alone,
    // keeps the order as it stood and never asks for a delay. A departure the store will take as
    // the next day is compared a day later, with the following stop time as the store leaves it
    // (moved by the delay, and a day along where its departure would come before this one).
    RECNO next = 0;
    for (std::int32_t s = add ? entry.DLGSEQ : entry.DLGSEQ + 1; s >= 1; ++s) {
      next = FINDSTOPTM(ITRIP, s);
      if (next < 1 || STOPTM[next].STOPTM_TIMED != 0) break;
    }
    if (next >= 1) {
      const bool nextDay = takenAsNextDay();
      const float depStored = entry.NEWDEP + (nextDay ? MINUTESADAY : 0.0f);
      const float nextArr = STOPTM[next].arrival_time;
      float arrLeft = nextArr, depLeft = STOPTM[next].departure_time;
      FOLLOWSCHANGE(arrLeft, depLeft, entry.DownstreamDelay, nextDay, depStored);
      const std::int64_t gap = TIMEDIFF(arrLeft, depStored);
      const std::int64_t stood =
          add ? 1 : std::min<std::int64_t>(1, TIMEDIFF(nextArr, STOPTM[entry.NEWSTOPTMREC].departure_time));
      const float required = depStored + 1.0f / 60.0f - nextArr;
      if (gap < 1 && gap < stood) {
        LONGMESSAGE = " In order to maintain sequence with the coded time, the trip delay must be increased to " +
                      fmt::F(required, 7, 2) + " minutes OK to proceed?";
        if (!question(LONGMESSAGE)) return false;
        entry.DownstreamDelay = required;
        v.setText(IDC_STOPTM_DELAY, fmt::F(entry.DownstreamDelay, 10, 2));
      }
    }
    CLEARCANDIDATES();
    // 4. Arrival, then the departure once more.
    auto arr = readTime(v, IDC_STOPTM_ARR_HOUR, IDC_STOPTM_ARR_MIN, IDC_STOPTM_ARR_SEC);
    if (!arr) {
      SHOWBOX("Improperly entered arrival time.  Returning to the stop_time dialogue for correction.", "Warning",
              MsgIcon::Warning);
      return false;
    }
    entry.NEWARR = *arr;
    dep = readTime(v, IDC_STOPTM_DEP_HOUR, IDC_STOPTM_DEP_MIN, IDC_STOPTM_DEP_SEC);
    if (!dep) {
      SHOWBOX(DEPMESSAGE, "Warning", MsgIcon::Warning);
      return false;
    }
    entry.NEWDEP = *dep;
    // A stop time departs at or after its arrival; a departure after midnight is typed with hours
    // past 23.
    if (entry.NEWDEP < entry.NEWARR) {
      SHOWBOX("Departure time is earlier than the arrival time.  Returning to the stop_time dialogue for correction.",
              "Warning", MsgIcon::Warning);
      return false;
    }
    // 5. The delay, second reading.
    delay = readNumber(v.text(IDC_STOPTM_DELAY));
    entry.DownstreamDelay = delay ? static_cast<float>(*delay) : 999.0f;
    if (entry.DownstreamDelay < -60.0f || entry.DownstreamDelay > 60.0f) {
      SHOWBOX(DELAYMESSAGE, "Error", MsgIcon::Error);
      return false;
    }
    // 6. Apply to.
    const int applied = v.listSelected(IDC_STOPTM_APPLYTO);
    allTrips = applied >= 0 && TRIMBOTH(v.listItem(IDC_STOPTM_APPLYTO, applied)) == ALLTRIPS;
    // 7, 8. Pickup and drop-off types.
    auto type = [&](int id, const char* message, std::int16_t& out) {
      auto t = BOXINTEGER(v.text(id));
      if (!t || *t < 0 || *t > 3) {
        SHOWBOX(message, "Error", MsgIcon::Error);
        return false;
      }
      out = static_cast<std::int16_t>(*t);
      return true;
    };
    if (!type(IDC_STOPTM_PICKUP_TYPE,
              "Pickup must be between 0 and 3. Returning to the stop_time dialogue for correction. ", entry.NEWPICKUP))
      return false;
    if (!type(IDC_STOPTM_DROP_OFF_TYPE,
              "Drop_off_type must be between 0 and 3. Returning to the stop_time dialogue for correction. ",
              entry.NEWDROPOFF))
      return false;
    // A time before the departure of the stop time before it in the selected trip: the user says
    // whether that is meant. The question says whether the rebuild's next-day rule moves it or it
    // stays as typed.
    const RECNO before = stopTimeBefore();
    if (before >= 1) {
      const float last = STOPTM[before].departure_time;
      const bool nextDay = takenAsNextDay();
      if ((TIMEDIFF(entry.NEWARR, last) < 0 || TIMEDIFF(entry.NEWDEP, last) < 0) &&
          !question(nextDay ? "Time is earlier than the previous stop time and will be taken as the next day.  Yes to "
                              "keep it, No to return to the stop_time dialogue for correction."
                            : "Time is earlier than the previous stop time and is kept as entered.  Yes to keep it, No "
                              "to return to the stop_time dialogue for correction."))
        return false;
    }
    // 9. The trips the entry applies to: a change that would make one of them run backwards, or
    // any other change the store refuses, returns to the dialog with the typed values.
    entry.SECONDSTOP = 0;
    const std::string refused = STOPTIMEREFUSAL(entry, add, allTrips);
    if (!refused.empty()) {
      MESSAGE = refused;
      SHOWBOX(MESSAGE, "Error", MsgIcon::Error);
      return false;
    }
    accepted = true;
    return true;
  }
};

// Runs the stop-time dialog for the picked stop (Add) or stop time (Edit) and stores the result.
void stopTimeDialog(bool add, const StopTimeEntry& picked) {
  PORTS().main->enable(false);
  StopTimeDialog logic(add, picked);
  StopTimeEntry& e = logic.entry;
  if (add) {
    StopTimeEstimate& est = logic.estimate;
    est.NEARESTSTOPTIMES(e);
    CLEARCANDIDATES();
    // Overlay entry k from the stop of estimate place p (entry 1 before, 3 after the new stop).
    auto fromPlace = [&](int k, int p, const char* none) {
      std::string desc = "beststop(";  // built in steps: g++ 12 warns wrongly on "..." + to_string()
      desc += std::to_string(p);
      desc += ')';
      if (est.BESTSTOP[p] == 0) {
        ADDSTOPTMSTOPIDS[k] = none;
        ADDSTOPTMDESC[k] = desc + "=0";
        return;
      }
      ADDSTOPTMSTOPNOS[k] = est.BESTSTOP[p];
      ADDSTOPTMSTOPIDS[k] = idOf(est.BESTSTOP[p]).substr(0, 20);
      ADDSTOPTMDESC[k] = desc + "<>0";
    };
    fromPlace(1, 1, "No before stop");
    ADDSTOPTMSTOPNOS[2] = e.NEWSTOPNO;
    ADDSTOPTMSTOPIDS[2] = idOf(e.NEWSTOPNO).substr(0, 20);
    fromPlace(3, 2, "No after stop");
    PORTS().main->invalidate();
  } else {
    const StopTmRec& st = STOPTM[e.NEWSTOPTMREC];
    e.NEWARR = e.REFARR = st.arrival_time;
    e.NEWDEP = e.REFDEP = st.departure_time;
    e.DownstreamDelay = 0.0f;
    e.DLGSEQ = e.REFSEQ = st.STOPTM_SEQ;
  }
  PORTS().dialog->run(IDD_STOPTM, logic);
  if (add)
    WRITELINE(UNIT_REPORT, " Add stop seq=" + fmt::I(e.DLGSEQ, 6) + " " + ADDSTOPTMSTOPIDS[1] + " " +
                               ADDSTOPTMSTOPIDS[2] + " " + ADDSTOPTMSTOPIDS[3]);
  if (logic.accepted) STORESTOPTIME(e, add, logic.allTrips);
  CLEARCANDIDATES();
  PORTS().main->enable(true);
  PORTS().main->bringToTop();
}

}  // namespace

std::int32_t STOPVISITOF(RECNO rec) {
  const StopTmRec& st = STOPTM[rec];
  std::int32_t visit = 0;
  for (std::int32_t s = 1; s <= st.STOPTM_SEQ; ++s) {
    const RECNO k = FINDSTOPTM(st.STOPTM_TRIPNO, s);
    if (k < 1) break;
    if (STOPTM[k].STOPTM_STOPNO == st.STOPTM_STOPNO) ++visit;
  }
  return std::max(visit, 1);
}

void STOPTIMEBOX() {
  const bool add = ADDSTOPTMMODE == 1, del = !add && DELETESTOPTMMODE == 1;
  const auto box = boxRange();
  ITRIP = TRIPSELPOS >= 1 && TRIPSELPOS <= NTRIPSEL ? TRIPSELLISTNO[TRIPSELPOS] : 0;
  std::int32_t pick = 0;
  PickList list;
  // A trip longer than the longest pattern could not be saved: an addition to a trip that has
  // that many stop times already is refused before anything is shown or changed.
  std::int32_t live = 0;
  if (add && ITRIP != 0)
    while (live <= MAXPATTERN && FINDSTOPTM(ITRIP, live + 1) >= 1) ++live;
  if (ITRIP == 0) {
    information("No trip was selected for stop_time change.  Pick a trip before proceeding. ");
  } else if (live >= MAXPATTERN) {
    MESSAGE = "Trip " + TRIPS[ITRIP].trip_id.str() + " already has " + std::to_string(MAXPATTERN) +
              " stop_times, the most one trip can have.  No stop_time can be added to it.";
    SHOWBOX(MESSAGE, "Error", MsgIcon::Error);
  } else {
    // The record numbers travel beside the labels: a list line never has to hold them.
    std::vector<PickEntry> entries;
    if (add) {
      for (RECNO s = 1; box && s <= NSTOP; ++s)
        if (inBox(*box, s)) entries.push_back({fmt::A(idOf(s) + "--" + clean(STOP[s].stop_name.raw()), 100), s});
    } else {
      for (std::int32_t s = 1;; ++s) {
        const RECNO p = FINDSTOPTMPOS(ITRIP, s);
        WRITELINE(UNIT_REPORT, " line 1180" + fmt::I(s, 6) + std::string(STOPTMKEY(ITRIP, s).raw()));
        if (p < 1) break;
        const RECNO k = STOPTMLISTLOC[p];
        const StopTmRec& st = STOPTM[k];
        if (st.STOPTM_DELETED == 1) continue;
        const RECNO stop = st.STOPTM_STOPNO;
        if (stop < 1 || stop > NSTOP || !box || !inBox(*box, stop)) continue;
        if (entries.size() >= 100000) continue;
        entries.push_back(
            {fmt::A(idOf(stop) + " (" + MIN2TIME(st.arrival_time).substr(0, 8) + ") --" + clean(STOP[stop].stop_name.raw()),
                    108),
             k, stop});
      }
    }
    // The whole numbered entries (the delete question names one); the list shows 59 characters.
    const PickList whole = NUMBEREDPICKLIST(std::move(entries), add ? 100 : 108, std::string::npos);
    list = whole;
    for (std::string& line : list.lines)
      if (line.size() > 59) line.resize(59);
    if (list.size() == 0) {
      information(add ? "No stops in the selected area.  Please try again."
                      : "No existing stop_times in the selected area for this trip.  Please try again.");
    } else {
      const PickDialog dialog{IDD_STOPTMPICK, IDC_STOPTMPICK_LIST, IDC_STOPTMPICK_OK, IDC_STOPTMPICK_PROMPT,
                              add   ? "Select stop to add as new stop_time"
                              : del ? "Select stop_time to delete"
                                    : "Select stop_time to edit"};
      PORTS().main->enable(false);
      bool ok = false;
      pick = SHOWPICKDIALOG(dialog, list, &ok);
      if (del && ok) {
        if (pick == 0) {
          MESSAGE = " No stop_tm selected for deletion.";
          question(MESSAGE);
        } else {
          const RECNO rec = list.at(pick);
          MESSAGE = " OK to delete stoptm: " + fmt::I(rec, 7) + ": " + whole.lines[static_cast<std::size_t>(pick - 1)];
          if (question(MESSAGE)) {
            bool all = false;
            if (NTRIPSEL >= 2) {
              LONGMESSAGE =
                  " Do you want to delete this same stop for all trips in this trip group. Click Yes to delete this "
                  "stop for all trips in the trip group and No to delete just this stop_time ";
              all = question(LONGMESSAGE);
            }
            DELETESTOPTIMES(rec, all);
          }
        }
        pick = 0;
      }
      PORTS().main->enable(true);
      PORTS().main->bringToTop();
    }
  }
  if (pick >= 1) {
    const RECNO rec = list.at(pick);
    StopTimeEntry picked;  // no reference stop time yet (REFSEQ -99)
    if (add) {
      picked.NEWSTOPNO = rec;
      picked.NEWSTOPTMREC = 0;
      picked.STOPOCCURRENCE = 1;  // every stop is listed once
    } else {
      // The chosen line's own record; its visit of the stop, in sequence order, finds the same
      // stop time in the other trips of the group.
      picked.NEWSTOPTMREC = rec;
      picked.NEWSTOPNO = STOPTM[rec].STOPTM_STOPNO;
      picked.STOPOCCURRENCE = STOPVISITOF(rec);
    }
    stopTimeDialog(add, picked);
  }
  ADDSTOPTMMODE = EDITSTOPTMMODE = DELETESTOPTMMODE = 0;
  PORTS().main->setCursor(IDCUR_ARROW);
  BOXDRAWN = LINEDRAWN = 0;
  PORTS().main->invalidate();
}

namespace {
struct Install {
  Install() { STOPTIMEMODES = STOPTIMEBOX; }
} install;
}  // namespace

}  // namespace vm
