// The trip editor: a trip's fields and service, and a new start time that shifts the edited
// trip's stop times or, for a new trip, copies a source trip's stop times moved to that start.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "feed/sidevalues.h"
#include "feed/tables.h"
#include "index/keys.h"
#include "index/sellists.h"
#include "index/stoptimes.h"
#include "index/times.h"
#include "index/tripgroups.h"
#include "port/messages.h"
#include "port/ports.h"
#include "resource.h"
#include "save/savegtfs.h"
#include "save/sidefile.h"
#include "save/workingcopy.h"
#include "ui/editors/editor.h"
#include "ui/editors/editors.h"
#include "ui/mapwindow/mapedit.h"

namespace vm {

float TRIPSTART(RECNO t) {
  RECNO k = t >= 1 ? FINDSTOPTM(t, 1) : 0;
  return k >= 1 ? STOPTM[k].departure_time : -99.0f;
}

namespace {

constexpr float NONE = -99.0f;
const char* const NOSOURCE = "No trip selected";

// A selection-list entry as its combo box shows it: up to its NUL, without surrounding blanks.
std::string entryText(const SelEntry& e) {
  std::string_view s(e.c, 80);
  s = s.substr(0, s.find('\0'));
  return std::string(TRIMBOTH(s));
}

// The text of a list's chosen entry, "" when none is chosen.
std::string chosen(DialogView& v, int id) {
  int k = v.listSelected(id);
  return k >= 0 ? v.listItem(id, k) : std::string();
}

Field tripText(int control, Text<100> TripRec::*m) {
  return TEXTFIELD(control, [m](RECNO i) { return TextRef(TRIPS[i].*m); });
}

Field digit(int control, std::int8_t TripRec::*m, std::int64_t hi, std::string message) {
  Field f{FieldKind::Number, control};
  f.get = [m](RECNO i) { return static_cast<double>(TRIPS[i].*m); };
  f.set = [m](RECNO i, double v) { TRIPS[i].*m = static_cast<std::int8_t>(v); };
  f.lo = 0;
  f.hi = hi;
  f.rangeMessage = [message](std::int64_t) { return message; };
  return f;
}

bool yes(const std::string& text) {
  return SHOWBOX(text, "Question", MsgIcon::Warning, MsgButtons::YesNo) == MsgAnswer::Yes;
}

// Moves the timed stop times of trip t by `offset` minutes and appends them to the stop-time
// working copy, so that a restore after a crash keeps the shift. An untimed stop time carries the
// departure before it (as the stop-time order gives it), so it follows the moved one. Their order
// and stop_sequence values stay as they are. The trip is indexed again, so that every stop time of
// it, a deleted untimed one included, holds what a whole build (after a restore) gives it.
void shiftStopTimes(RECNO t, float offset) {
  SAVEGTFSBINARY(11, 0);
  float lastDep = 0.0f;
  for (std::int64_t s = 1;; ++s) {
    RECNO k = FINDSTOPTM(t, s);
    if (k < 1) break;
    StopTmRec& st = STOPTM[k];
    if (st.STOPTM_TIMED != 0) {
      st.arrival_time = SHIFTTIME(st.arrival_time, offset);
      st.departure_time = SHIFTTIME(st.departure_time, offset);
    } else {
      st.arrival_time = st.departure_time = lastDep;
    }
    lastDep = st.departure_time;
    SAVEGTFSBINARY(10, k);
  }
  SAVEGTFSBINARY(12, 0);
  STOPTMINDEXTRIPS({t});
}

// Copies the live stop times of trip `source` to the new trip t, moved by `offset` minutes, with
// the values of the columns the table does not hold, then indexes the new trip and its stop times
// and rebuilds the trip groups. Those values go to the working copy after the records (code 12).
// The editor's check made sure that the stop-time table has room for them all.
void copyStopTimes(RECNO source, RECNO t, float offset) {
  SAVEGTFSBINARY(11, 0);
  for (std::int64_t s = 1;; ++s) {
    RECNO k = FINDSTOPTM(source, s);
    if (k < 1) break;
    const StopTmRec src = STOPTM[k];  // a copy: growing the table may move it
    StopTmRec& st = STOPTM[++NSTOPTM];
    st = src;
    st.STOPTM_TRIPNO = t;  // the order and stop_sequence values are the source's
    if (src.STOPTM_TIMED == 1) {
      st.arrival_time = SHIFTTIME(src.arrival_time, offset);
      st.departure_time = SHIFTTIME(src.departure_time, offset);
    }
    if (SIDEVALUES[SIDE_STOPTIMES].copyRecord(k, NSTOPTM)) SIDEFILEPENDING = 1;
    UNSAVEDEDITS = 1;
    SAVEGTFSBINARY(10, NSTOPTM);
  }
  SAVEGTFSBINARY(12, 0);
  INDEXTRIP();
  STOPTMINDEX();
  BUILDTRIPGROUPS();
}

// The trip and the stop times a shift or a copy gives it are one edit of the working copy: a
// restore takes them all or none.
void addEditTrip() {
  const bool adding = TRIPACTION == ACTIONADD;
  const RECNO trip = ITRIP;
  ICOPYTRIPNO = 0;
  float sourceStart = adding ? NONE : TRIPSTART(trip);
  float newStart = NONE;
  RECNO service = 0;

  // The source trips of a copy: the trip selected in the Trip selector, else every listed trip.
  std::vector<std::int32_t> sources;
  if (adding) {
    if (TRIPSELPOS >= 1 && TRIPSELPOS <= NTRIPSEL) sources.push_back(TRIPSELPOS);
    else
      for (std::int32_t j = 1; j <= NTRIPSEL; ++j) sources.push_back(j);
  }

  Field id = tripText(IDC_TRIP_ID, &TripRec::trip_id);
  id.key = true;
  id.check = [](const Entry& e) -> std::optional<std::string> {
    const std::string& typed = e[IDC_TRIP_ID];
    std::string trimmed(TRIMBOTH(typed));
    if (trimmed.empty()) return "Trip_id cannot be left blank. Please try again with an non-blank, unused trip_id";
    if (TRIPBYID(typed) > 0)  // compared as it will be stored: cut to 100 characters
      return "Trip_id: " + trimmed + " already exists. Please try again with an unused trip_id";
    return std::nullopt;
  };

  Field direction = digit(IDC_TRIP_DIRECTION_ID, &TripRec::direction_id, 1,
                          "Direction_id must be between 0 and 1. Returning to the trip dialogue for correction. ");
  direction.blankValue = -1;
  Field block = TEXTFIELD(IDC_TRIP_BLOCK_ID, [](RECNO i) { return TextRef(TRIPS[i].block_id); });

  Editor e{IDD_TRIP, IDC_TRIP_OK, "Error", MsgIcon::Error, 4};
  e.fields = {id,
              direction,
              block,
              tripText(IDC_TRIP_HEADSIGN, &TripRec::trip_headsign),
              tripText(IDC_TRIP_SHORT_NAME, &TripRec::trip_short_name),
              tripText(IDC_TRIP_SHAPE_ID, &TripRec::shape_id),
              digit(IDC_TRIP_WHEELCHAIR, &TripRec::wheelchair_accessible, 2,
                    "Wheelchair_accessible must be between 0 and 2. Returning to the trip dialogue for correction. "),
              digit(IDC_TRIP_BIKES, &TripRec::bikes_allowed, 2,
                    "Bikes_allowed must be between 0 and 2. Returning to the trip dialogue for correction. ")};
  e.setCount = [](RECNO i) { NTRIPS = i; };

  e.fill = [&](DialogView& v, const Entry&) {
    const TripRec& r = TRIPS[trip];
    // The route is shown only: the selected route's entry, or the trip's own route without one.
    std::string route;
    for (std::int32_t k = 1; k <= NROUTESEL; ++k)
      if (ROUTESELLISTNO[k] == r.TRIP_ROUTENO && r.TRIP_ROUTENO != 0) route = entryText(ROUTESELLIST[k]);
    if (ROUTESELPOS >= 1 && ROUTESELPOS <= NROUTESEL && ROUTESELLISTNO[ROUTESELPOS] == r.TRIP_ROUTENO)
      route = entryText(ROUTESELLIST[ROUTESELPOS]);
    if (route.empty() && r.TRIP_ROUTENO >= 1 && r.TRIP_ROUTENO <= NROUTES) route = ROUTES[r.TRIP_ROUTENO].route_id.str();
    v.listAdd(IDC_TRIP_ROUTE, route);
    v.listSelect(IDC_TRIP_ROUTE, 0);
    v.setEnabled(IDC_TRIP_ROUTE, false);

    // The trip's service; for a new trip the first that runs on the operating day, else the first.
    RECNO pick = 0;
    for (RECNO s = 1; s <= NSERVICE && pick == 0; ++s)
      if (s == r.TRIP_SERVICENO) pick = s;
    for (RECNO s = 1; s <= NSERVICE && pick == 0 && r.TRIP_SERVICENO == 0; ++s)
      if (SERVICE[s].SERVICE_ACTIVE == 1) pick = s;
    if (pick == 0 && NSERVICE >= 1) pick = 1;
    for (RECNO s = 1; s <= NSERVICE; ++s) v.listAdd(IDC_TRIP_SERVICE, SERVICE[s].service_id.str());
    if (pick >= 1) {
      std::string want = SERVICE[pick].service_id.str();
      for (int k = 0; k < v.listCount(IDC_TRIP_SERVICE); ++k)
        if (v.listItem(IDC_TRIP_SERVICE, k) == want) v.listSelect(IDC_TRIP_SERVICE, k);
    }

    if (adding) {
      v.listAdd(IDC_TRIP_SOURCE, NOSOURCE);
      for (std::int32_t j : sources) v.listAdd(IDC_TRIP_SOURCE, entryText(TRIPSELLIST[j]));
      v.listSelect(IDC_TRIP_SOURCE, 0);
      v.setText(IDC_TRIP_SOURCE_LABEL, " ");
      v.setText(IDC_TRIP_SOURCE_START, " ");
    } else {
      v.setEnabled(IDC_TRIP_SOURCE, false);
      v.setText(IDC_TRIP_SOURCE_START, sourceStart == NONE ? std::string("99:99:99") : MIN2TIME(sourceStart));
    }
  };

  e.read = [](DialogView& v, Entry& en) {
    en.text[IDC_TRIP_SERVICE] = chosen(v, IDC_TRIP_SERVICE);
    en.text[IDC_TRIP_SOURCE] = std::to_string(v.listSelected(IDC_TRIP_SOURCE));
    for (int c : {IDC_TRIP_START_HOUR, IDC_TRIP_START_MIN, IDC_TRIP_START_SEC}) en.text[c] = v.text(c);
  };

  // The service: one of the listed ids, compared exactly; a feed without services cannot take a
  // trip, so the entry is refused until a calendar record or date is added.
  e.checks.push_back([&service](const Entry& en) -> std::optional<std::string> {
    // Trailing blanks only are ignored: a leading blank is part of the id.
    std::string typed(TRIM(std::string_view(en[IDC_TRIP_SERVICE]).substr(0, 100)));
    service = 0;
    for (RECNO s = 1; s <= NSERVICE && service == 0; ++s)
      if (SERVICE[s].service_id.str() == typed) service = s;
    if (service == 0) {
      MESSAGE = "No service id, was entered.  Temporarily resetting service id to " +
                (NSERVICE >= 1 ? SERVICE[1].service_id.str() : std::string());
      SHOWBOX(MESSAGE, "Warning", MsgIcon::Warning);
      if (NSERVICE < 1) return std::string();
      service = 1;
      return std::nullopt;
    }
    if (SERVICE[service].SERVICE_ACTIVE == 1) return std::nullopt;
    if (SHOWBOX("Service id specified for this trip does not run on the operating day.  Is this OK? Click Yes to "
                "Accept or No to change the service id",
                "Warning", MsgIcon::Warning, MsgButtons::YesNo) == MsgAnswer::Yes)
      return std::nullopt;
    return std::string();
  });

  // The new start time: none when the hours are blank; hours 0 to 36 reach into the next day.
  e.checks.push_back([&newStart](const Entry& en) -> std::optional<std::string> {
    newStart = NONE;
    if (TRIMBOTH(en[IDC_TRIP_START_HOUR]).empty()) return std::nullopt;
    auto h = BOXINTEGER(en[IDC_TRIP_START_HOUR]), m = BOXINTEGER(en[IDC_TRIP_START_MIN]),
         s = BOXINTEGER(en[IDC_TRIP_START_SEC]);
    if (!h || !m || !s || *h < 0 || *h > 36 || *m < 0 || *m > 59 || *s < 0 || *s > 59) {
      SHOWBOX("Improperly entered new start time.  Returning to the trip dialogue for correction.", "Warning",
              MsgIcon::Warning);
      return std::string();
    }
    newStart = static_cast<float>(*h * 60 + *m) + static_cast<float>(*s) / 60.0f;
    return std::nullopt;
  });

  // A copy takes every live stop time of its source or none: with no room for them all in the
  // stop-time table the entry is refused before the trip is stored.
  // The trip a new one copies, as chosen in the source list (0: none, or not adding).
  auto sourceOf = [&](const Entry& en) -> RECNO {
    const int k = adding ? std::stoi(en[IDC_TRIP_SOURCE]) : 0;
    if (k < 1 || k > static_cast<int>(sources.size())) return 0;
    return TRIPSELLISTNO[sources[static_cast<std::size_t>(k - 1)]];
  };
  e.checks.push_back([&](const Entry& en) -> std::optional<std::string> {
    const RECNO source = sourceOf(en);
    if (source == 0) return std::nullopt;
    std::int64_t copies = 0;
    while (FINDSTOPTM(source, copies + 1) >= 1) ++copies;
    if (NSTOPTM + copies <= MAXSTOPTM) return std::nullopt;
    MESSAGE = "Error: stop times exceeds limit of " + fmt::I(MAXSTOPTM, 10) + "  Contact Kelvane for assistance";
    SHOWBOX(MESSAGE, "Error", MsgIcon::Warning);
    return std::string();
  });

  // Stored before the trips' working copy is written: the service, the source of a copy and the
  // confirmed offset.
  e.stored = [&](const Entry& en) {
    TripRec& r = TRIPS[trip];
    r.TRIP_SERVICENO = service;
    if (const RECNO source = sourceOf(en); source != 0) {
      ICOPYTRIPNO = source;
      sourceStart = TRIPSTART(ICOPYTRIPNO);
      if (sourceStart == NONE) sourceStart = 0;
    }
    TRIPTIMEOFFSET = 0;
    if (sourceStart != NONE && newStart != NONE) TRIPTIMEOFFSET = newStart - sourceStart;
    if (std::fabs(TRIPTIMEOFFSET) < 0.5f / 60.0f) TRIPTIMEOFFSET = 0;  // float noise below half a second
    std::string offset = fmt::F(TRIPTIMEOFFSET, 8, 2);
    if (!adding && TRIPTIMEOFFSET != 0) {
      MESSAGE = "Stop times from will be adjusted by " + offset +
                " minutes. Click Yes to Confirm or No to not adjust stop times.";
      if (!yes(MESSAGE)) TRIPTIMEOFFSET = 0;
    } else if (adding && ICOPYTRIPNO >= 1) {
      LONGMESSAGE = "Stop times from " + TRIPS[ICOPYTRIPNO].trip_id.str() +
                    " will be added to this trip with a time offset of " + offset +
                    " minutes.  Click Yes to Confirm or No to not copy stop times.";
      if (!yes(LONGMESSAGE)) {
        ICOPYTRIPNO = 0;
        TRIPTIMEOFFSET = 0;
      }
    }
  };

  TRIPTIMEOFFSET = 0;
  if (!RUNEDITOR(e, TRIPACTION, trip)) {
    TRIPEDITCANCEL = 1;
    return;
  }
  if (!adding && TRIPTIMEOFFSET != 0) shiftStopTimes(trip, TRIPTIMEOFFSET);
  if (adding && ICOPYTRIPNO >= 1) copyStopTimes(ICOPYTRIPNO, trip, TRIPTIMEOFFSET);
}

}  // namespace

void ADDEDITTRIP() { WCEDIT(addEditTrip); }

}  // namespace vm
