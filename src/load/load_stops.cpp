// The stops step: stops.txt into the stop table, with the extent of all stop coordinates.
#include "load/load_steps.h"

#include "core/units.h"
#include "feed/position.h"
#include "load/load_table.h"
#include "load/loader.h"
#include "index/keys.h"

namespace vm {
namespace {

const KnownColumn stopCols[] = {
    {"STOP_ID", "***Error: No stop_id field in stop file"},
    {"STOP_NAME", "***Error: stop_name field in stop file"},
    {"STOP_DESC", nullptr},
    {"STOP_LAT", "***Error: No stop_lat field in stop file"},
    {"STOP_LON", "***Error: No stop_lon field in stop file"},
    {"STOP_CODE", nullptr},
    {"ZONE_ID", nullptr},
    {"STOP_URL", nullptr},
    {"LOCATION_TYPE", nullptr},
    {"PARENT_STATION", nullptr},
    {"STOP_TIMEZONE", nullptr},
    {"WHEELCHAIR_BOARDING", nullptr},
};
const TableLayout stopLayout{"stops.txt", "Reading Stops File: ", "Processing stops file: ", "stops", 12,
                         stopCols, 12, 1};

}  // namespace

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
  HAS_STOP_DESC = HAS_STOP_CODE = HAS_ZONE_ID = HAS_STOP_URL = HAS_LOCATION_TYPE = 1;
  HAS_PARENT_STATION = HAS_STOP_TIMEZONE = HAS_WHEELCHAIR_BOARDING = 1;
  tf.processingLine();
  if (tf.columns()) {
    HAS_STOP_DESC = tf.has(3);
    HAS_STOP_CODE = tf.has(6);
    HAS_ZONE_ID = tf.has(7);
    HAS_STOP_URL = tf.has(8);
    HAS_LOCATION_TYPE = tf.has(9);
    HAS_PARENT_STATION = tf.has(10);
    HAS_STOP_TIMEZONE = tf.has(11);
    HAS_WHEELCHAIR_BOARDING = tf.has(12);
    while (tf.next()) {
      ++NSTOP;
      if (NSTOP > MAXSTOP) {
        ADDERRORMESSAGE("***Error: Number of stop records exceeds program dimensions" +
                        ATLEAST(MAXSTOP, 5));
        LOADFATAL();
      }
      StopRec& s = STOP[NSTOP];
      tf.store(s.stop_id, 1);
      tf.store(s.stop_name, 2);
      s.stop_lat = tf.coordinate(4);
      s.stop_lon = tf.coordinate(5);
      if (HASPOSITION(s.stop_lat, s.stop_lon)) WIDENSTOPEXTENT(s.stop_lat, s.stop_lon);
      tf.storeIf(HAS_STOP_DESC, s.stop_desc, 3);
      tf.storeIf(HAS_STOP_CODE, s.stop_code, 6);
      tf.storeIf(HAS_ZONE_ID, s.zone_id, 7);
      tf.storeIf(HAS_STOP_URL, s.stop_url, 8);
      s.location_type = HAS_LOCATION_TYPE ? LOWBYTE(tf.integer(9)) : i8{0};
      tf.storeIf(HAS_PARENT_STATION, s.parent_station, 10);
      tf.storeIf(HAS_STOP_TIMEZONE, s.stop_timezone, 11);
      s.wheelchair_boarding = HAS_WHEELCHAIR_BOARDING ? LOWBYTE(tf.integer(12)) : i8{0};
      // Generic nodes and boarding areas may leave their position empty; stops, stations and
      // entrances need one.
      if ((tf.view(4).empty() || tf.view(5).empty()) && s.location_type >= 0 && s.location_type <= 2)
        WRITELINE(UNIT_REPORT, "Warning: Stop " + std::string(TRIMBOTH(s.stop_id.raw())) +
                                   " has an empty stop_lat or stop_lon; it has no position and is not shown on the map");
    }
  }
  tf.close();
  INDEXSTOP();
}

}  // namespace vm
