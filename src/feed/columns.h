// The known columns of each feed file, by slot: the loader reads a column into its slot and keeps
// the full text of a value cut to its field's width under that slot; the saver asks for it back by
// the same slot. A new column is a new name here (at the end of its table) and its entry in the
// loader's column list, which must have `count` entries in this order.
#pragma once

namespace vm {

struct AgencyCol {
  enum : int {
    agency_id = 1, agency_name, agency_url, agency_timezone, agency_lang, agency_phone,
    agency_fare_url, agency_email,
    count = agency_email
  };
};

struct CalendarCol {
  enum : int {
    service_id = 1, sunday, monday, tuesday, wednesday, thursday, friday, saturday, start_date,
    end_date,
    count = end_date
  };
};

struct CalendarDateCol {
  enum : int { service_id = 1, date, exception_type, count = exception_type };
};

struct RouteCol {
  enum : int {
    route_id = 1, route_short_name, route_long_name, route_desc, route_type, agency_id, route_url,
    route_color, route_text_color,
    count = route_text_color
  };
};

struct TripCol {
  enum : int {
    route_id = 1, service_id, trip_id, direction_id, block_id, trip_headsign, trip_short_name,
    shape_id, wheelchair_accessible, bikes_allowed,
    count = bikes_allowed
  };
};

struct FreqCol {
  enum : int { trip_id = 1, start_time, end_time, headway_secs, exact_times, count = exact_times };
};

struct TransferCol {
  enum : int {
    from_stop_id = 1, to_stop_id, transfer_type, min_transfer_time,
    count = min_transfer_time
  };
};

struct PnrCol {
  enum : int { PNRname = 1, latitude, longitude, PNRtype, PNRcost, count = PNRcost };
};

struct StopCol {
  enum : int {
    stop_id = 1, stop_name, stop_desc, stop_lat, stop_lon, stop_code, zone_id, stop_url,
    location_type, parent_station, stop_timezone, wheelchair_boarding,
    count = wheelchair_boarding
  };
};

struct StopTimeCol {
  enum : int {
    trip_id = 1, arrival_time, departure_time, stop_id, stop_sequence, pickup_type, drop_off_type,
    count = drop_off_type
  };
};

}  // namespace vm
