// The stops step: stops.txt into the stop table, with the extent of all stop coordinates.
#include <iterator>

#include "feed/columns.h"
#include "load/load_steps.h"

#include "core/units.h"
#include "feed/position.h"
#include "load/load_table.h"
#include "load/loader.h"
#include "index/keys.h"

namespace vm {
namespace {

// Reads each record of stops.txt into the next STOP entry, counted from 1 by NSTOP, and stretches
// the map limits as positions come in. The column table drives this: TableFile matches the header
// against it, ends the load if a column with a message is absent, and then serves fields by slot.
// Entries must therefore stand in StopCol order. The stop index is built last, once the rows are
// in.
constexpr KnownColumn stopCols[] = {
    {"STOP_ID", "***Error: No stop_id field in stop file"},
    {"STOP_NAME", "***Error: stop_name field in stop file"},
    {"STOP_DESC", nullptr},
    {"STOP_LAT", "***Error: No stop_lat field in stop file", Held::Number},
    {"STOP_LON", "***Error: No stop_lon field in stop file", Held::Number},
    {"STOP_CODE", nullptr},
    {"ZONE_ID", nullptr},
    {"STOP_URL", nullptr},
    {"LOCATION_TYPE", nullptr, Held::Number},
    {"PARENT_STATION", nullptr},
    {"STOP_TIMEZONE", nullptr},
    {"WHEELCHAIR_BOARDING", nullptr, Held::Number},
};
// Catches an entry added or dropped on one side only; two swapped entries would still pass.
static_assert(std::size(stopCols) == StopCol::count);
// The last value makes the report name a shortened value's record by its stop_id.
const TableLayout stopLayout{"stops.txt", "Reading Stops File: ", "Processing stops file: ", "stops", 12,
                             stopCols, StopCol::count, StopCol::stop_id};

}  // namespace

// The four tests are independent because one stop can move both ends of a range.
void WIDENSTOPEXTENT(double lat, double lon) {
  if (lat < double(STOPLATMIN)) STOPLATMIN = static_cast<float>(lat);
  if (lat > double(STOPLATMAX)) STOPLATMAX = static_cast<float>(lat);
  if (lon < double(STOPLONMIN)) STOPLONMIN = static_cast<float>(lon);
  if (lon > double(STOPLONMAX)) STOPLONMAX = static_cast<float>(lon);
}

void LOADSTOPS() {
  NSTOP = 0;
  TableFile tf(stopLayout);
  tf.begin();
  OPENREQUIRED(tf, "stop_id,stop_name,stop_lat,stop_lon", "stops");
  // These values stay only when the file has no header record; otherwise the header decides each
  // flag below.
  HAS_STOP_DESC = HAS_STOP_CODE = HAS_ZONE_ID = HAS_STOP_URL = HAS_LOCATION_TYPE = 1;
  HAS_PARENT_STATION = HAS_STOP_TIMEZONE = HAS_WHEELCHAIR_BOARDING = 1;
  tf.processingLine();
  if (tf.columns()) {
    HAS_STOP_DESC = tf.has(StopCol::stop_desc);
    HAS_STOP_CODE = tf.has(StopCol::stop_code);
    HAS_ZONE_ID = tf.has(StopCol::zone_id);
    HAS_STOP_URL = tf.has(StopCol::stop_url);
    HAS_LOCATION_TYPE = tf.has(StopCol::location_type);
    HAS_PARENT_STATION = tf.has(StopCol::parent_station);
    HAS_STOP_TIMEZONE = tf.has(StopCol::stop_timezone);
    HAS_WHEELCHAIR_BOARDING = tf.has(StopCol::wheelchair_boarding);
    while (tf.next()) {
      ++NSTOP;
      // Tested before STOP is indexed: record MAXSTOP still loads, and the next one ends the load.
      if (NSTOP > MAXSTOP) {
        ADDERRORMESSAGE("***Error: Number of stop records exceeds program dimensions" +
                        ATLEAST(MAXSTOP, 5));
        LOADFATAL();
      }
      StopRec& s = STOP[NSTOP];
      tf.store(s.stop_id, StopCol::stop_id);
      tf.store(s.stop_name, StopCol::stop_name);
      // An empty cell loads as 0. A value that six decimals cannot give back, such as 47.1234567,
      // also keeps its text under the record's number, which advances in step with NSTOP.
      s.stop_lat = tf.coordinate(StopCol::stop_lat);
      s.stop_lon = tf.coordinate(StopCol::stop_lon);
      // Without this test, a stop with empty coordinates would drag the extent towards 0,0.
      if (HASPOSITION(s.stop_lat, s.stop_lon)) WIDENSTOPEXTENT(s.stop_lat, s.stop_lon);
      tf.storeIf(HAS_STOP_DESC, s.stop_desc, StopCol::stop_desc);
      tf.storeIf(HAS_STOP_CODE, s.stop_code, StopCol::stop_code);
      tf.storeIf(HAS_ZONE_ID, s.zone_id, StopCol::zone_id);
      tf.storeIf(HAS_STOP_URL, s.stop_url, StopCol::stop_url);
      // Must be set before the position warning below, which depends on it; an absent column
      // counts as 0, so its stops are checked too.
      s.location_type = HAS_LOCATION_TYPE ? LOWBYTE(tf.integer(StopCol::location_type)) : i8{0};
      tf.storeIf(HAS_PARENT_STATION, s.parent_station, StopCol::parent_station);
      tf.storeIf(HAS_STOP_TIMEZONE, s.stop_timezone, StopCol::stop_timezone);
      s.wheelchair_boarding = HAS_WHEELCHAIR_BOARDING ? LOWBYTE(tf.integer(StopCol::wheelchair_boarding)) : i8{0};
      // Generic nodes and boarding areas may leave their position empty; stops, stations and
      // entrances need one.
      if ((tf.view(StopCol::stop_lat).empty() || tf.view(StopCol::stop_lon).empty()) && s.location_type >= 0 && s.location_type <= 2)
        WRITELINE(UNIT_REPORT, "Warning: Stop " + std::string(TRIMBOTH(s.stop_id.raw())) +
                                   " has an empty stop_lat or stop_lon; it has no position and is not shown on the map");
    }
  }
  tf.close();
  // Also runs when no rows were read, so the index is rebuilt for an empty table.
  INDEXSTOP();
}

}  // namespace vm
