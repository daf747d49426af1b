// The routes and trips steps: routes.txt and trips.txt, each trip resolved to its route and
// service by their key indexes.
#include <cstdint>

#include "load/load_steps.h"
#include "load/load_table.h"
#include "load/loader.h"
#include "index/keys.h"

namespace vm {

i32 NTRIPERRORS;
namespace { ResetHook hook([] { NTRIPERRORS = 0; }); }

namespace {

const KnownColumn routeCols[] = {
    {"ROUTE_ID", "***Error: No route_id field in route file", false, true},
    {"ROUTE_SHORT_NAME", "***Error: No route_short_name field in route file", false, true},
    {"ROUTE_LONG_NAME", "***Error: No route_long_name field in route file", false, true},
    {"ROUTE_DESC", nullptr},
    {"ROUTE_TYPE", "***Error: No route_type field in route file", false, true},
    {"AGENCY_ID", nullptr},
    {"ROUTE_URL", nullptr},
    {"ROUTE_COLOR", nullptr},
    {"ROUTE_TEXT_COLOR", nullptr},
};
const TableLayout routeLayout{"routes.txt", "Reading Route File: ", "Processing route file: ", "Route File",
                          9, routeCols, 9, 1};

const KnownColumn tripCols[] = {
    {"ROUTE_ID", "***Error: No route_id field in trip file"},
    {"SERVICE_ID", "***Error: No service_id field in trip file"},
    {"TRIP_ID", "***Error: No trip_id field in trip file"},
    {"DIRECTION_ID", nullptr},
    {"BLOCK_ID", nullptr},
    {"TRIP_HEADSIGN", nullptr},
    {"TRIP_SHORT_NAME", nullptr},
    {"SHAPE_ID", nullptr},
    {"WHEELCHAIR_ACCESSIBLE", nullptr},
    {"BIKES_ALLOWED", nullptr},
};
const TableLayout tripLayout{"trips.txt", "Reading Trip File: ", "Processing trip file: ", "Trips File", 11,
                         tripCols, 10, 3};

// The route type, kept whole (extended types run to 1702); a value beyond two bytes is refused
// like a number that does not convert, never stored wrapped.
i16 routeType(TableFile& tf) {
  i32 v = tf.integer(5);
  if (v >= INT16_MIN && v <= INT16_MAX) return static_cast<i16>(v);
  IOK = 0;
  ADDERRORMESSAGE("*** Error Reading " + fmt::L(CURRENTFILE, 20) + ", Integer field" +
                  fmt::L(TRIM(tf.text(5).view()), 20) + "*** Replacing with 0");
  return 0;
}

}  // namespace

// Opens a required table file; a new feed gets a placeholder with its header line, any other
// folder without the file ends the load.
void OPENREQUIRED(TableFile& tf, std::string_view placeholder, std::string_view what) {
  if (tf.open()) return;
  if (NEWGTFSFILES == 1 && tf.createPlaceholder({placeholder})) return;
  ADDERRORMESSAGE("Error: GTFS " + std::string(what) + " file: " +
                  std::string(TRIM(FULL_FILE_NAME.view())) + " does not exist");
  LOADFATAL();
}

void LOADROUTES() {
  NROUTES = 0;
  TableFile tf(routeLayout);
  tf.begin();
  OPENREQUIRED(tf, "route_id,route_short_name,route_long_name,route_type", "routes");
  tf.processingLine();
  if (tf.columns()) {
    HAS_ROUTE_DESC = tf.has(4);
    HAS_ROUTE_AGENCY_ID = tf.has(6);
    HAS_ROUTE_URL = tf.has(7);
    HAS_ROUTE_COLOR = tf.has(8);
    HAS_ROUTE_TEXT_COLOR = tf.has(9);
    while (tf.next()) {
      ++NROUTES;
      if (NROUTES > MAXROUTES) {
        ADDERRORMESSAGE("***Error: Number of routes exceeds program dimensions" + fmt::I(MAXROUTES, 5));
        LOADFATAL();
      }
      RouteRec& r = ROUTES[NROUTES];
      tf.store(r.route_id, 1);
      tf.store(r.route_short_name, 2);
      tf.store(r.route_long_name, 3);
      tf.storeIf(HAS_ROUTE_DESC, r.route_desc, 4);
      r.route_type = routeType(tf);
      tf.storeIf(HAS_ROUTE_AGENCY_ID, r.agency_id, 6);
      tf.storeIf(HAS_ROUTE_URL, r.route_url, 7);
      tf.storeIf(HAS_ROUTE_COLOR, r.route_color, 8);
      tf.storeIf(HAS_ROUTE_TEXT_COLOR, r.route_text_color, 9);
      if (HAS_ROUTE_AGENCY_ID && !r.agency_id.blank()) {
        bool found = false;
        for (i16 a = 1; a <= NAGENCY && !found; ++a) found = AGENCYID[a] == r.agency_id;
        if (!found)
          ADDERRORMESSAGE("***Error: Route " + r.route_id.str() +
                          " contains an agency_id not in agency file: " + r.agency_id.str());
      }
    }
  }
  tf.close();
  INDEXROUTE();
}

void LOADTRIPS() {
  NTRIPS = 0;
  TableFile tf(tripLayout);
  tf.begin();
  OPENREQUIRED(tf, "route_id,service_id,trip_id", "trips");
  tf.processingLine();
  if (tf.columns()) {
    HAS_DIRECTION_ID = tf.has(4);
    HAS_BLOCK_ID = tf.has(5);
    HAS_TRIP_HEADSIGN = tf.has(6);
    HAS_TRIP_SHORT_NAME = tf.has(7);
    HAS_SHAPE_ID = tf.has(8);
    HAS_WHEELCHAIR_ACCESSIBLE = tf.has(9);
    HAS_BIKES_ALLOWED = tf.has(10);
    NTRIPERRORS = 0;
    while (tf.next()) {
      ++NTRIPS;
      if (NTRIPS > MAXTRIPS) {
        ADDERRORMESSAGE("***Error: Number of trips exceeds program dimensions" + fmt::I(MAXTRIPS, 8));
        LOADFATAL();
      }
      TripRec& t = TRIPS[NTRIPS];
      Text<100> id = tf.text(1);
      t.TRIP_ROUTENO = ROUTEBYID(id.view());
      if (t.TRIP_ROUTENO == 0) {
        ADDERRORMESSAGE("***Error: trips.txt file has route_id not in routes.txt file: " +
                        fmt::L(id.view(), 60));
        ++NTRIPERRORS;
      }
      id = tf.text(2);
      t.TRIP_SERVICENO = SERVICEBYID(id.view());
      if (t.TRIP_SERVICENO == 0) {
        ADDERRORMESSAGE(
            "***Error: trips.txt file has service_id not in calendar or calendar_dates.txt file: " +
            fmt::L(id.view(), 40));
        LOADFATAL();
      }
      tf.store(t.trip_id, 3);
      // No direction (-1) also for an empty cell, so that a save writes it empty again.
      t.direction_id = HAS_DIRECTION_ID && !tf.text(4).blank() ? LOWBYTE(tf.integer(4)) : i8{-1};
      tf.storeIf(HAS_BLOCK_ID, t.block_id, 5);
      tf.storeIf(HAS_TRIP_HEADSIGN, t.trip_headsign, 6);
      tf.storeIf(HAS_TRIP_SHORT_NAME, t.trip_short_name, 7);
      tf.storeIf(HAS_SHAPE_ID, t.shape_id, 8);
      t.wheelchair_accessible = HAS_WHEELCHAIR_ACCESSIBLE ? LOWBYTE(tf.integer(9)) : i8{0};
      t.bikes_allowed = HAS_BIKES_ALLOWED ? LOWBYTE(tf.integer(10)) : i8{0};
      t.TRIP_DELETED = 0;
      t.TRIP_POPOUT = 0;
    }
  }
  tf.close();
  if (NTRIPERRORS != 0) LOADFATAL();
  INDEXTRIP();
}

}  // namespace vm
