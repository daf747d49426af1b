// The routes and trips steps: routes.txt and trips.txt, each trip resolved to its route and
// service by their key indexes.
#include <cstdint>
#include <iterator>

#include "feed/columns.h"
#include "load/load_steps.h"
#include "load/load_table.h"
#include "load/loader.h"
#include "index/keys.h"

namespace vm {

// Counts trips whose route_id is unknown. LOADTRIPS reads on past them and ends the load after the
// last row if the count is not 0.
i32 NTRIPERRORS;
namespace { ResetHook hook([] { NTRIPERRORS = 0; }); }

namespace {

constexpr KnownColumn routeCols[] = {
    {"ROUTE_ID", "***Error: No route_id field in route file", Held::Text, false, true},
    {"ROUTE_SHORT_NAME", "***Error: No route_short_name field in route file", Held::Text, false, true},
    {"ROUTE_LONG_NAME", "***Error: No route_long_name field in route file", Held::Text, false, true},
    {"ROUTE_DESC", nullptr},
    {"ROUTE_TYPE", "***Error: No route_type field in route file", Held::Number, false, true},
    {"AGENCY_ID", nullptr},
    {"ROUTE_URL", nullptr},
    {"ROUTE_COLOR", nullptr},
    {"ROUTE_TEXT_COLOR", nullptr},
};
static_assert(std::size(routeCols) == RouteCol::count);
const TableLayout routeLayout{"routes.txt", "Reading Route File: ", "Processing route file: ", "Route File",
                              9, routeCols, RouteCol::count, RouteCol::route_id};

// The order must match the TripCol slots; the assertion below compares only the number of rows.
// The columns with a null message are those that have a HAS_ flag in LOADTRIPS.
constexpr KnownColumn tripCols[] = {
    {"ROUTE_ID", "***Error: No route_id field in trip file"},
    {"SERVICE_ID", "***Error: No service_id field in trip file"},
    {"TRIP_ID", "***Error: No trip_id field in trip file"},
    {"DIRECTION_ID", nullptr, Held::Number},
    {"BLOCK_ID", nullptr},
    {"TRIP_HEADSIGN", nullptr},
    {"TRIP_SHORT_NAME", nullptr},
    {"SHAPE_ID", nullptr},
    {"WHEELCHAIR_ACCESSIBLE", nullptr, Held::Number},
    {"BIKES_ALLOWED", nullptr, Held::Number},
};
static_assert(std::size(tripCols) == TripCol::count);
const TableLayout tripLayout{"trips.txt", "Reading Trip File: ", "Processing trip file: ", "Trips File", 11,
                             tripCols, TripCol::count, TripCol::trip_id};

// The route type, kept whole (extended types run to 1702); a value beyond two bytes is refused
// like a number that does not convert, never stored wrapped.
i16 routeType(TableFile& tf) {
  i32 v = tf.integer(RouteCol::route_type);
  // A plain cast would turn 70000 into 70000 - 65536 = 4464, a believable but false type. Such a
  // value takes the error path instead and is stored as 0.
  if (v >= INT16_MIN && v <= INT16_MAX) return static_cast<i16>(v);
  IOK = 0;
  ADDERRORMESSAGE("*** Error Reading " + fmt::L(CURRENTFILE, 20) + ", Integer field" +
                  fmt::L(TRIM(tf.text(RouteCol::route_type).view()), 20) + "*** Replacing with 0");
  return 0;
}

}  // namespace

// Opens a required table file; a new feed gets a placeholder with its header line, any other
// folder without the file ends the load.
void OPENREQUIRED(TableFile& tf, std::string_view placeholder, std::string_view what) {
  // An existing file is used as it is, also in a new feed. The placeholder is tried only after the
  // open fails and only if LOADAGENCY has set NEWGTFSFILES; if it cannot be created, the step ends
  // with the same error as a missing file.
  if (tf.open()) return;
  if (NEWGTFSFILES == 1 && tf.createPlaceholder({placeholder})) return;
  ADDERRORMESSAGE("Error: GTFS " + std::string(what) + " file: " +
                  std::string(TRIM(FULL_FILE_NAME.view())) + " does not exist");
  LOADFATAL();
}

// Runs after LOADAGENCY, whose ids it checks against, and before LOADTRIPS, which resolves route
// ids through the index built at the end.
void LOADROUTES() {
  NROUTES = 0;
  TableFile tf(routeLayout);
  tf.begin();
  OPENREQUIRED(tf, "route_id,route_short_name,route_long_name,route_type", "routes");
  tf.processingLine();
  if (tf.columns()) {
    // Taken once from the header before the first row, because each storeIf below tests its flag
    // to know whether the column is there.
    HAS_ROUTE_DESC = tf.has(RouteCol::route_desc);
    HAS_ROUTE_AGENCY_ID = tf.has(RouteCol::agency_id);
    HAS_ROUTE_URL = tf.has(RouteCol::route_url);
    HAS_ROUTE_COLOR = tf.has(RouteCol::route_color);
    HAS_ROUTE_TEXT_COLOR = tf.has(RouteCol::route_text_color);
    while (tf.next()) {
      ++NROUTES;
      if (NROUTES > MAXROUTES) {
        ADDERRORMESSAGE("***Error: Number of routes exceeds program dimensions" + fmt::I(MAXROUTES, 5));
        LOADFATAL();
      }
      RouteRec& r = ROUTES[NROUTES];
      tf.store(r.route_id, RouteCol::route_id);
      tf.store(r.route_short_name, RouteCol::route_short_name);
      tf.store(r.route_long_name, RouteCol::route_long_name);
      tf.storeIf(HAS_ROUTE_DESC, r.route_desc, RouteCol::route_desc);
      r.route_type = routeType(tf);
      tf.storeIf(HAS_ROUTE_AGENCY_ID, r.agency_id, RouteCol::agency_id);
      tf.storeIf(HAS_ROUTE_URL, r.route_url, RouteCol::route_url);
      tf.storeIf(HAS_ROUTE_COLOR, r.route_color, RouteCol::route_color);
      tf.storeIf(HAS_ROUTE_TEXT_COLOR, r.route_text_color, RouteCol::route_text_color);
      // A route may leave its agency blank, so only a filled id is looked up. An unknown one is
      // reported but the route is kept and the load continues, unlike an unknown route or service
      // in trips.txt.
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
  // Built after the last row, so that the index covers all routes. It is also built when the
  // header was refused, with NROUTES then 0.
  INDEXROUTE();
}

// Stores each trip with the numbers of its route and service instead of their ids, so both indexes
// must exist first. The trip index comes last, for lookups such as the one in LOADFREQUENCIES.
void LOADTRIPS() {
  NTRIPS = 0;
  TableFile tf(tripLayout);
  tf.begin();
  OPENREQUIRED(tf, "route_id,service_id,trip_id", "trips");
  tf.processingLine();
  if (tf.columns()) {
    HAS_DIRECTION_ID = tf.has(TripCol::direction_id);
    HAS_BLOCK_ID = tf.has(TripCol::block_id);
    HAS_TRIP_HEADSIGN = tf.has(TripCol::trip_headsign);
    HAS_TRIP_SHORT_NAME = tf.has(TripCol::trip_short_name);
    HAS_SHAPE_ID = tf.has(TripCol::shape_id);
    HAS_WHEELCHAIR_ACCESSIBLE = tf.has(TripCol::wheelchair_accessible);
    HAS_BIKES_ALLOWED = tf.has(TripCol::bikes_allowed);
    NTRIPERRORS = 0;
    while (tf.next()) {
      ++NTRIPS;
      if (NTRIPS > MAXTRIPS) {
        ADDERRORMESSAGE("***Error: Number of trips exceeds program dimensions" + fmt::I(MAXTRIPS, 8));
        LOADFATAL();
      }
      TripRec& t = TRIPS[NTRIPS];
      Text<100> id = tf.text(TripCol::route_id);
      t.TRIP_ROUTENO = ROUTEBYID(id.view());
      // An unknown route does not stop the reading: the trip keeps route number 0 and is counted,
      // so one run lists the bad route ids of the whole file. Trips with number 0 go no further,
      // because the load ends after the loop.
      if (t.TRIP_ROUTENO == 0) {
        ADDERRORMESSAGE("***Error: trips.txt file has route_id not in routes.txt file: " +
                        tf.unknownId(TRIM(id.view()), 60, TripCol::route_id));
        ++NTRIPERRORS;
      }
      id = tf.text(TripCol::service_id);
      t.TRIP_SERVICENO = SERVICEBYID(id.view());
      // Unlike an unknown route, an unknown service ends the load at the first trip that has one.
      if (t.TRIP_SERVICENO == 0) {
        ADDERRORMESSAGE(
            "***Error: trips.txt file has service_id not in calendar or calendar_dates.txt file: " +
            tf.unknownId(TRIM(id.view()), 40, TripCol::service_id));
        LOADFATAL();
      }
      tf.store(t.trip_id, TripCol::trip_id);
      // No direction (-1) also for an empty cell, so that a save writes it empty again.
      t.direction_id = HAS_DIRECTION_ID && !tf.text(TripCol::direction_id).blank() ? LOWBYTE(tf.integer(TripCol::direction_id)) : i8{-1};
      tf.storeIf(HAS_BLOCK_ID, t.block_id, TripCol::block_id);
      tf.storeIf(HAS_TRIP_HEADSIGN, t.trip_headsign, TripCol::trip_headsign);
      tf.storeIf(HAS_TRIP_SHORT_NAME, t.trip_short_name, TripCol::trip_short_name);
      tf.storeIf(HAS_SHAPE_ID, t.shape_id, TripCol::shape_id);
      // A missing column gives 0, which in GTFS means that nothing is known about wheelchair
      // access; the same holds for bikes_allowed below.
      t.wheelchair_accessible = HAS_WHEELCHAIR_ACCESSIBLE ? LOWBYTE(tf.integer(TripCol::wheelchair_accessible)) : i8{0};
      t.bikes_allowed = HAS_BIKES_ALLOWED ? LOWBYTE(tf.integer(TripCol::bikes_allowed)) : i8{0};
      t.TRIP_DELETED = 0;
      t.TRIP_POPOUT = 0;
    }
  }
  tf.close();
  // Comes before INDEXTRIP, so no trip index is built over trips without a route.
  if (NTRIPERRORS != 0) LOADFATAL();
  INDEXTRIP();
}

}  // namespace vm
