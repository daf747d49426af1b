// Every box of a record dialog is read whole: a code, a type or a number with characters its field
// does not take is refused with the field's box and nothing is stored, where its first characters
// were once read as another value; a box the record needs is refused blank. The edges of each
// range are taken or refused as before.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "feed/position.h"
#include "map/geometry.h"
#include "map/view.h"
#include "resource.h"
#include "ui/editor_fixture.h"
#include "ui/mapwindow/mouse.h"
#include "ui/shared/clickmodes.h"
#include "ui/stoptime_flow_fixture.h"

using namespace vm;
using vmtest::DialogScript;

namespace {

template <class T>
std::string bytes(const T& r) {
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// One value typed into one box, and the boxes shown for it (none: it is stored).
struct Typed {
  int control;
  std::string value;
  std::vector<std::string> boxes;
};

// One dialog's flow: the dialog, its OK and Cancel; `fill` types what the case does not (before
// the typed value), `go` scripts the dialogs before it, pushes it and starts the flow; `state` is
// what a refusal leaves as it was, `stored` checks a value that was taken.
struct Flow {
  int templateId, ok, cancel;
  std::function<void(DialogScript&)> fill;
  std::function<void(const DialogScript&)> go;
  std::function<std::string()> state;
  std::function<void(const Typed&)> stored;
};

// Runs each case through the flow: the value typed, OK, and after a refusal its boxes answered
// and Cancel.
void RUNCASES(vmtest::ScriptedMessageBox& msg, vmtest::ScriptedDialogs& dialogs, const std::vector<Typed>& cases,
              const Flow& f) {
  for (const Typed& c : cases) {
    SCOPED_TRACE("\"" + c.value + "\"");
    DialogScript d(f.templateId);
    if (f.fill) f.fill(d);
    d.type(c.control, c.value).click(f.ok);
    if (!c.boxes.empty()) d.click(f.cancel);
    msg.answers.assign(c.boxes.size(), MsgAnswer::OK);
    UNSAVEDEDITS = 0;
    const std::string before = f.state();
    f.go(d);
    std::vector<std::string> shown;
    for (const auto& b : msg.shown) shown.push_back(b.text);
    msg.shown.clear();
    EXPECT_EQ(shown, c.boxes);
    if (!c.boxes.empty()) {
      EXPECT_EQ(f.state(), before);
      EXPECT_EQ(UNSAVEDEDITS, 0);
    } else {
      EXPECT_EQ(UNSAVEDEDITS, 1);
      f.stored(c);
    }
    dialogs.verifyDone();
  }
}

class DialogValuesTest : public vmtest::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    VIEWMAINANDSHORE();
  }
  // A box of +-3 pixels dragged about a place on the map.
  void boxAround(double lat, double lon) {
    const float clon = STREETCENTER[0], clat = STREETCENTER[1];
    const double perMileLon = DISTTOLONG(clat, clon, 1.0f) - clon, perMileLat = DISTTOLAT(clat, clon, 1.0f) - clat;
    const int x = static_cast<int>(std::lround(MAPCENTERXY[0] + (lon - clon) / perMileLon * MILES2XY));
    const int y = static_cast<int>(std::lround(MAPCENTERXY[1] - (lat - clat) / perMileLat * MILES2XY)) + CONTROLBARHEIGHT;
    MAPBUTTONDOWN(static_cast<std::int16_t>(x - 3), static_cast<std::int16_t>(y - 3));
    MAPMOUSEMOVE(static_cast<std::int16_t>(x + 3), static_cast<std::int16_t>(y + 3));
    MAPBUTTONUP(static_cast<std::int16_t>(x + 3), static_cast<std::int16_t>(y + 3));
  }
};

// ---- The record editors of the control bar ----

TEST_F(DialogValuesTest, TripDataReadsEveryBoxWhole) {
  const std::string dir = "Direction_id must be between 0 and 1. Returning to the trip dialogue for correction. ";
  const std::string wheel = "Wheelchair_accessible must be between 0 and 2. Returning to the trip dialogue for correction. ";
  const std::string bikes = "Bikes_allowed must be between 0 and 2. Returning to the trip dialogue for correction. ";
  const std::string start = "Improperly entered new start time.  Returning to the trip dialogue for correction.";
  const std::vector<Typed> cases = {
      {IDC_TRIP_DIRECTION_ID, "10", {dir}},     {IDC_TRIP_DIRECTION_ID, "1.5", {dir}},
      {IDC_TRIP_DIRECTION_ID, "1x", {dir}},     {IDC_TRIP_DIRECTION_ID, "2", {dir}},
      {IDC_TRIP_DIRECTION_ID, " 1 ", {}},       {IDC_TRIP_DIRECTION_ID, "0", {}},
      {IDC_TRIP_WHEELCHAIR, "21", {wheel}},     {IDC_TRIP_WHEELCHAIR, "2", {}},
      {IDC_TRIP_BIKES, "12x", {bikes}},         {IDC_TRIP_BIKES, "0", {}},
      {IDC_TRIP_START_HOUR, "2345", {start}},   {IDC_TRIP_START_HOUR, "7x", {start}},
      {IDC_TRIP_START_HOUR, "37", {start}},     {IDC_TRIP_START_MIN, "115", {start}},
      {IDC_TRIP_START_SEC, "1.5", {start}},
  };
  selectTrip("R1-WKDY-0610-N");
  const RECNO t = TRIPBYID("R1-WKDY-0610-N");
  RUNCASES(msg, dialogs, cases,
           {IDD_TRIP, IDC_TRIP_OK, IDC_TRIP_CANCEL,
            [](DialogScript& d) {  // a start time, whose hours make it a new start
              d.type(IDC_TRIP_START_HOUR, "6").type(IDC_TRIP_START_MIN, "10").type(IDC_TRIP_START_SEC, "00");
            },
            [&](const DialogScript& d) {
              dialogs.script.push_back(d);
              press(IDC_EDITTRIP);
            },
            [&] { return bytes(TRIPS[t]) + bin("trips") + bin("stop_times") + std::to_string(TRIPSTART(t)); },
            [&](const Typed& c) {
              const TripRec& r = TRIPS[t];
              const int want = std::stoi(c.value);
              if (c.control == IDC_TRIP_DIRECTION_ID) {
                EXPECT_EQ(r.direction_id, want);
              }
              if (c.control == IDC_TRIP_WHEELCHAIR) {
                EXPECT_EQ(r.wheelchair_accessible, want);
              }
              if (c.control == IDC_TRIP_BIKES) {
                EXPECT_EQ(r.bikes_allowed, want);
              }
            }});
  EXPECT_FLOAT_EQ(TRIPSTART(t), 370.0f);  // never moved
}

TEST_F(DialogValuesTest, RouteDataRefusesABlankOrUnreadableType) {
  const std::string bad = "Route_type must be between 0 and 7. Returning to the route dialogue for correction. ";
  const std::vector<Typed> cases = {
      {IDC_ROUTE_TYPE, "", {bad}},    {IDC_ROUTE_TYPE, "   ", {bad}}, {IDC_ROUTE_TYPE, "1.5", {bad}},
      {IDC_ROUTE_TYPE, "12x", {bad}}, {IDC_ROUTE_TYPE, "8", {bad}},   {IDC_ROUTE_TYPE, "-1", {bad}},
      {IDC_ROUTE_TYPE, "7", {}},      {IDC_ROUTE_TYPE, " 0 ", {}},
  };
  int n = 0;
  RUNCASES(msg, dialogs, cases,
           {IDD_ROUTE, IDC_ROUTE_OK, IDC_ROUTE_CANCEL,
            [&](DialogScript& d) { d.type(IDC_ROUTE_ID, "RN" + std::to_string(++n)).type(IDC_ROUTE_AGENCY, "BMT"); },
            [&](const DialogScript& d) {
              dialogs.script.push_back(d);
              press(IDC_ADDROUTE);
            },
            [&] { return std::to_string(NROUTES) + bin("routes"); },
            [&](const Typed& c) { EXPECT_EQ(ROUTES[NROUTES].route_type, std::stoi(c.value)); }});
}

TEST_F(DialogValuesTest, FrequencyRefusesABlankOrUnreadableTimeOrHeadway) {
  const std::string start = "Bad Starting Time.  Hour must be >=0 and <=47. Minutes and Seconds must be >=0 and <=59. ";
  const std::string end = "Bad Ending Time.  Hour must be >=0 and <=47. Minutes and Seconds must be >=0 and <=59. ";
  const std::string headway = "Bad Headway Seconds.  Value must be >=0 and <=86400. ";
  const std::string closing = "Errors found in edited frequency record. Correct errors and try again. ";
  const std::vector<Typed> cases = {
      {IDC_FREQ_STARTHOUR, "", {start, closing}},     {IDC_FREQ_STARTMIN, " ", {start, closing}},
      {IDC_FREQ_STARTSEC, "", {start, closing}},      {IDC_FREQ_ENDHOUR, "", {end, closing}},
      {IDC_FREQ_STARTMIN, "115", {start, closing}},   {IDC_FREQ_ENDHOUR, "2345", {end, closing}},
      {IDC_FREQ_ENDSEC, "1.5", {end, closing}},       {IDC_FREQ_HEADWAY, "", {headway, closing}},
      {IDC_FREQ_HEADWAY, "1.5", {headway, closing}},  {IDC_FREQ_HEADWAY, "12x", {headway, closing}},
      {IDC_FREQ_HEADWAY, "86401", {headway, closing}}, {IDC_FREQ_ENDHOUR, "48", {end, closing}},
      {IDC_FREQ_ENDHOUR, "47", {}},                   {IDC_FREQ_HEADWAY, "86400", {}},
      {IDC_FREQ_HEADWAY, "0", {}},
  };
  RUNCASES(msg, dialogs, cases,
           {IDD_FREQ, IDC_FREQ_OK, IDC_FREQ_CANCEL, nullptr,
            [&](const DialogScript& d) {
              dialogs.script.push_back(DialogScript(IDD_FREQPICK).select(IDC_FREQPICK_LIST, 0).click(IDC_FREQPICK_SELECT));
              dialogs.script.push_back(d);
              press(IDC_EDITFREQ);
            },
            [&] { return bytes(FREQ[1]) + bin("frequencies"); },
            [&](const Typed& c) {
              if (c.control == IDC_FREQ_ENDHOUR) {
                EXPECT_EQ(TIMESECONDS(FREQ[1].end_time) / 3600, std::stoi(c.value));
              }
              if (c.control == IDC_FREQ_HEADWAY) {
                EXPECT_FLOAT_EQ(FREQ[1].FREQ_HDWYMIN * 60.0f, std::stof(c.value));
              }
            }});
}

TEST_F(DialogValuesTest, CalendarDateReadsTheWholeExceptionType) {
  const std::string bad = "The exception type (***) must either be 1 or 2.  Please correct the exception type and try again";
  const std::vector<Typed> cases = {
      {IDC_CALDATE_TYPE, "1.5", {bad}},
      {IDC_CALDATE_TYPE, "1         2", {bad}},  // past the ten columns the box shows
      {IDC_CALDATE_TYPE, "         2", {}},
  };
  RUNCASES(msg, dialogs, cases,
           {IDD_CALENDARDATE, IDC_CALDATE_OK, IDC_CALDATE_CANCEL,
            [](DialogScript& d) { d.type(IDC_CALDATE_SERVICEID, "SAT").date(IDC_CALDATE_DATE, {2026, 11, 27}); },
            [&](const DialogScript& d) {
              dialogs.script.push_back(d);
              press(IDC_ADDCALENDARDATE);
            },
            [&] { return std::to_string(NCALENDAR_DATES) + bin("calendar_dates"); },
            [&](const Typed&) { EXPECT_EQ(CALENDAR_DATES[NCALENDAR_DATES].exception_type, 2); }});
}

// ---- The map's record dialogs ----

TEST_F(DialogValuesTest, StopDataReadsItsCodesAndCoordinatesWhole) {
  const std::string loc = "Location_type must be between 0 and 1. Returning to the stop dialogue for correction.";
  const std::string wheel = "Wheelchair_boarding must be between 0 and 2. Returning to the stop dialogue for correction.";
  const std::string lat = "Latitude must be a real number between -90.0 and +90.0. Returning to the stop dialogue for correction.";
  const std::vector<Typed> cases = {
      {IDC_STOP_LOCTYPE, "10", {loc}},   {IDC_STOP_LOCTYPE, "1.5", {loc}}, {IDC_STOP_LOCTYPE, "2", {loc}},
      {IDC_STOP_WHEELCHAIR, "21", {wheel}}, {IDC_STOP_WHEELCHAIR, "3", {wheel}},
      {IDC_STOP_LAT, "45.5x", {lat}},    {IDC_STOP_LAT, "45 .5", {lat}},
      {IDC_STOP_LOCTYPE, "1", {}},       {IDC_STOP_WHEELCHAIR, "2", {}}, {IDC_STOP_WHEELCHAIR, "0", {}},
  };
  const RECNO s = STOPBYID("MN_SHORE");
  const double la = STOP[s].stop_lat, lo = STOP[s].stop_lon;
  RUNCASES(msg, dialogs, cases,
           {IDD_STOP, IDC_STOP_OK, IDC_STOP_CANCEL, nullptr,
            [&](const DialogScript& d) {
              EDITSTOPMODE = 1;
              dialogs.script.push_back(DialogScript(IDD_STOPPICK).select(IDC_PICK_LIST, 0).click(IDC_PICK_OK));
              dialogs.script.push_back(d);
              boxAround(la, lo);
            },
            [&] { return bytes(STOP[s]) + bin("stops"); },
            [&](const Typed& c) {
              if (c.control == IDC_STOP_LOCTYPE) {
                EXPECT_EQ(STOP[s].location_type, std::stoi(c.value));
              }
              if (c.control == IDC_STOP_WHEELCHAIR) {
                EXPECT_EQ(STOP[s].wheelchair_boarding, std::stoi(c.value));
              }
            }});
  // A typed 0 still takes the stop's position away.
  EDITSTOPMODE = 1;
  dialogs.script.push_back(DialogScript(IDD_STOPPICK).select(IDC_PICK_LIST, 0).click(IDC_PICK_OK));
  dialogs.script.push_back(DialogScript(IDD_STOP).type(IDC_STOP_LAT, "0").type(IDC_STOP_LON, " 0 ").click(IDC_STOP_OK));
  boxAround(la, lo);
  EXPECT_TRUE(boxes().empty());
  EXPECT_FALSE(HASPOSITION(STOP[s].stop_lat, STOP[s].stop_lon));
}

TEST_F(DialogValuesTest, PnrDefinitionReadsItsTypeAndCostWhole) {
  const std::string type = "PNR_type must be between 1 and 4. Returning to the PNR dialogue for correction. ";
  const std::string cost = "Non numeric entry in pnr_cost. Returning to the PNR dialogue for correction. ";
  const std::vector<Typed> cases = {
      {IDC_PNR_TYPE, "4.9", {type}}, {IDC_PNR_TYPE, "1x", {type}}, {IDC_PNR_TYPE, "0", {type}},
      {IDC_PNR_TYPE, "5", {type}},   {IDC_PNR_COST, "12x", {cost}}, {IDC_PNR_COST, "1 2", {cost}},
      {IDC_PNR_TYPE, "4", {}},       {IDC_PNR_TYPE, "1", {}},
  };
  const std::int32_t p = 1;
  const double la = PNR[p].latitude, lo = PNR[p].longitude;
  RUNCASES(msg, dialogs, cases,
           {IDD_PNR, IDC_PNR_OK, IDC_PNR_CANCEL, nullptr,
            [&](const DialogScript& d) {
              FULLCLICKRESET();
              EDITPNRMODE = 1;
              dialogs.script.push_back(DialogScript(IDD_PNRPICK).select(IDC_PICK_LIST, 0).click(IDC_PICK_OK));
              dialogs.script.push_back(d);
              boxAround(la, lo);
            },
            [&] { return bytes(PNR[p]) + bin("pnr"); },
            [&](const Typed& c) { EXPECT_EQ(PNR[p].PNRtype, std::stoi(c.value)); }});
}

TEST_F(DialogValuesTest, TransferReadsItsTypeWhole) {
  const std::string type = "transfer_type must be between 0 and 3. Returning to the transfer dialogue for correction. ";
  const std::string time = "Non numeric entry in min_transfer time field. Returning to the transfer dialogue for correction. ";
  const std::vector<Typed> cases = {
      {IDC_XFER_TYPE, "-0.5", {type}}, {IDC_XFER_TYPE, "10", {type}}, {IDC_XFER_TYPE, "1x", {type}},
      {IDC_XFER_TYPE, "4", {type}},    {IDC_XFER_TIME, "12x", {time}},
      {IDC_XFER_TYPE, "3", {}},        {IDC_XFER_TYPE, "0", {}},
  };
  const RECNO mkt = STOPBYID("MN_MKT");
  RUNCASES(msg, dialogs, cases,
           {IDD_TRANSFER, IDC_XFER_OK, IDC_XFER_CANCEL, nullptr,
            [&](const DialogScript& d) {
              press(IDC_EDITTRANSFER);
              dialogs.script.push_back(
                  DialogScript(IDD_TRANSFERPICK).select(IDC_TRANSFERPICK_LIST, 0).click(IDC_TRANSFERPICK_OK));
              dialogs.script.push_back(d);
              boxAround(STOP[mkt].stop_lat, STOP[mkt].stop_lon);
            },
            [&] { return bytes(CODEDTRANSFER[1]) + bin("transfers"); },
            [&](const Typed& c) { EXPECT_EQ(CODEDTRANSFER[1].transfer_type, std::stoi(c.value)); }});
}

// ---- The stop-time dialog ----

class StopTimeValuesTest : public vmtest::StopTimeFlowTest {};

TEST_F(StopTimeValuesTest, StopDataReadsItsTimesAndTypesWhole) {
  const std::string cancelled = "Canceled, stop_time not changed";
  const std::string arr = "Improperly entered arrival time.  Returning to the stop_time dialogue for correction.";
  const std::string dep = "Improperly entered departure time.  Returning to the stop_time dialogue for correction.";
  const std::string pickup = "Pickup must be between 0 and 3. Returning to the stop_time dialogue for correction. ";
  const std::string dropOff = "Drop_off_type must be between 0 and 3. Returning to the stop_time dialogue for correction. ";
  const std::vector<Typed> cases = {
      {IDC_STOPTM_ARR_MIN, "115", {arr, cancelled}},    {IDC_STOPTM_DEP_MIN, "115", {dep, cancelled}},
      {IDC_STOPTM_ARR_HOUR, "2345", {arr, cancelled}},  {IDC_STOPTM_DEP_SEC, "1.5", {dep, cancelled}},
      {IDC_STOPTM_PICKUP_TYPE, "3.9", {pickup, cancelled}}, {IDC_STOPTM_PICKUP_TYPE, "4", {pickup, cancelled}},
      {IDC_STOPTM_PICKUP_TYPE, "-1", {pickup, cancelled}},  {IDC_STOPTM_DROP_OFF_TYPE, "10", {dropOff, cancelled}},
      {IDC_STOPTM_DROP_OFF_TYPE, "-0.5", {dropOff, cancelled}},
      {IDC_STOPTM_PICKUP_TYPE, "3", {}},                {IDC_STOPTM_DROP_OFF_TYPE, "0", {}},
  };
  selectTrip("T1");
  const RECNO b = at("T1", "B");
  RUNCASES(msg, dialogs, cases,
           {IDD_STOPTM, IDC_STOPTM_OK, IDC_STOPTM_CANCEL, [](DialogScript& d) { d.select(IDC_STOPTM_APPLYTO, 0); },
            [&](const DialogScript& d) {
              dialogs.script.push_back(
                  DialogScript(IDD_STOPTMPICK).select(IDC_STOPTMPICK_LIST, 0).click(IDC_STOPTMPICK_OK));
              dialogs.script.push_back(d);
              auto [x, y] = pixel("B");
              box(IDC_EDITSTOPTIMES, x, y);
            },
            [&] {
              std::string s;
              for (RECNO k = 1; k <= NSTOPTM; ++k) s += bytes(STOPTM[k]);
              return s + dir.read("stop_times.bin");
            },
            [&](const Typed& c) {
              if (c.control == IDC_STOPTM_PICKUP_TYPE) {
                EXPECT_EQ(STOPTM[b].pickup_type, std::stoi(c.value));
              }
              if (c.control == IDC_STOPTM_DROP_OFF_TYPE) {
                EXPECT_EQ(STOPTM[b].drop_off_type, std::stoi(c.value));
              }
            }});
  EXPECT_FLOAT_EQ(STOPTM[b].arrival_time, vmtest::hms(8, 10));
}

}  // namespace
