// The feed tables: the whole in-memory model of one GTFS feed, as global 1-based tables.
#pragma once
#include <cstdint>

#include "core/config.h"
#include "core/runtime.h"

namespace vm {

using i8 = std::int8_t;
using i16 = std::int16_t;
using i32 = std::int32_t;
using i64 = std::int64_t;

// Records are packed: field order and widths are those of the working copy, so a record is also
// its working-copy image (without the record number in front and the trailer behind).
#pragma pack(push, 1)

struct StopRec {
  Text<80> stop_id;
  Text<80> stop_name;
  Text<80> stop_desc;
  double stop_lat;
  double stop_lon;
  Text<20> stop_code;
  Text<25> zone_id;
  Text<100> stop_url;
  i8 location_type;
  Text<100> parent_station;
  Text<50> stop_timezone;
  i8 wheelchair_boarding;
  i16 STOP_SPARE;
  Text<80> STOP_NEWID;
  Text<80> STOP_NEWNAME;
  i8 STOP_KEEP;
};

struct RouteRec {
  Text<100> route_id;
  Text<80> route_short_name;
  Text<80> route_long_name;
  Text<80> route_desc;
  i16 route_type;  // two bytes, so extended route types (700, 1100, ...) are kept whole
  i8 ROUTE_HASACTIVETRIP;
  Text<100> route_url;
  Text<100> agency_id;
  Text<6> route_color;
  Text<6> route_text_color;
  i8 ROUTE_DELETED;
  i8 ROUTE_KEEP;
  Text<100> ROUTE_NEWID;
  Text<80> ROUTE_NEWSHORTNAME;
  Text<80> ROUTE_NEWLONGNAME;
  i16 ROUTE_NEWTYPE;
};

struct TripRec {
  RECNO TRIP_ROUTENO;
  RECNO TRIP_SERVICENO;
  Text<100> trip_id;
  i8 direction_id;
  i32 TRIP_GROUP;
  Text<20> block_id;
  Text<100> trip_headsign;
  Text<100> trip_short_name;
  Text<100> shape_id;
  i8 wheelchair_accessible;
  i8 bikes_allowed;
  i8 TRIP_ACTIVE;
  i8 TRIP_DELETED;
  i8 TRIP_POPOUT;
};

struct StopTmRec {
  RECNO STOPTM_TRIPNO;
  RECNO STOPTM_STOPNO;
  i8 STOPTM_TIMED;
  float departure_time;
  float arrival_time;
  i8 pickup_type;
  i8 drop_off_type;
  i16 STOPTM_SEQ;
  i16 STOPTM_LOADSEQ;
  i32 stop_sequence;
  i8 STOPTM_DELETED;
};

struct CalendarRec {
  Text<50> service_id;
  i8 sunday, monday, tuesday, wednesday, thursday, friday, saturday;  // weekday w = (&sunday)[w]
  i64 start_date;
  i64 end_date;
  i8 CALENDAR_DELETED;

  i8 runsOn(int weekday) const { return (&sunday)[weekday]; }
};

struct CalendarDateRec {
  Text<50> service_id;
  i64 date;
  i64 CALENDARDATE_END;
  i8 exception_type;
  i8 CALENDARDATE_DELETED;
};

struct ServiceRec {
  Text<50> service_id;
  i8 SERVICE_ACTIVE;
};

struct FreqRec {
  RECNO FREQ_TRIPNO;
  float start_time;
  float end_time;
  float FREQ_HDWYMIN;
  i16 exact_times;
  i8 FREQ_DELETED;
};

struct XferRec {
  RECNO XFER_FROMSTOPNO;
  RECNO XFER_TOSTOPNO;
  i8 transfer_type;
  i8 XFER_SPARE1;  // 1: loaded with an empty min_transfer_time, saved empty while the time stays 0
  float min_transfer_time;
  i16 XFER_DELETED;
  RECNO XFER_SPARE2;
};

struct PnrRec {
  Text<40> PNRname;
  double latitude;
  double longitude;
  i8 PNRtype;
  float PNRcost;
  i8 PNR_DELETED;
};

#pragma pack(pop)

static_assert(sizeof(StopRec) == 716);
static_assert(sizeof(RouteRec) == 819);  // 817 + one byte for each widened route type
static_assert(sizeof(CalendarRec) == 74);
static_assert(sizeof(CalendarDateRec) == 68);
static_assert(sizeof(PnrRec) == 62);
static_assert(sizeof(TripRec) == (BUILD32 ? 438 : 446));
static_assert(sizeof(StopTmRec) == (BUILD32 ? 28 : 36));
static_assert(sizeof(FreqRec) == (BUILD32 ? 19 : 23));
static_assert(sizeof(XferRec) == (BUILD32 ? 20 : 32));

// The tables and their counts.
extern Table<StopRec, MAXSTOP> STOP;
extern RECNO NSTOP;
extern Table<RouteRec, MAXROUTES> ROUTES;
extern RECNO NROUTES;
extern Table<TripRec, MAXTRIPS> TRIPS;
extern RECNO NTRIPS;
extern Table<StopTmRec, MAXSTOPTM> STOPTM;
extern RECNO NSTOPTM;
extern Table<CalendarRec, MAXCALENDAR> CALENDAR;
extern i16 NCALENDAR;
extern Table<CalendarDateRec, MAXCALENDARDATES> CALENDAR_DATES;
extern i32 NCALENDAR_DATES;
extern Table<ServiceRec, MAXSERVICE> SERVICE;
extern RECNO NSERVICE;
extern Table<FreqRec, MAXFREQ> FREQ;
extern RECNO NFREQ;
extern Table<XferRec, MAXXFER> CODEDTRANSFER;
extern i32 NCODEDTRANSFER;
extern Table<PnrRec, MAXPNR> PNR;
extern i32 NPNR;

// Agency column arrays: position k belongs to agency k.
extern Table<Text<100>, MAXAGENCY> AGENCYID, AGENCYNAME, AGENCYURL, AGENCYTIMEZONE, AGENCYLANG,
    AGENCYPHONE, AGENCYFAREURL, AGENCYEMAIL;
extern Table<i8, MAXAGENCY> AGENCY_DELETED;
extern i16 NAGENCY;

// Column presence flags (1 = the column is present and the saver writes it).
extern i8 HAS_AGENCY_ID, HAS_AGENCY_LANG, HAS_AGENCY_PHONE, HAS_AGENCY_FARE_URL, HAS_AGENCY_EMAIL;
extern i16 HAS_ROUTE_DESC, HAS_ROUTE_URL, HAS_ROUTE_AGENCY_ID, HAS_ROUTE_COLOR, HAS_ROUTE_TEXT_COLOR;
extern i8 HAS_DIRECTION_ID, HAS_BLOCK_ID, HAS_TRIP_HEADSIGN, HAS_TRIP_SHORT_NAME, HAS_SHAPE_ID,
    HAS_WHEELCHAIR_ACCESSIBLE, HAS_BIKES_ALLOWED;
extern i16 HAS_STOP_DESC, HAS_STOP_CODE, HAS_ZONE_ID, HAS_STOP_URL, HAS_LOCATION_TYPE,
    HAS_PARENT_STATION, HAS_STOP_TIMEZONE, HAS_WHEELCHAIR_BOARDING;
extern i16 HAS_EXACT_TIMES;
extern i16 HAS_MIN_TRANSFER_TIME;
extern i16 HAS_PNRCOST;
extern i32 HAS_DROP_OFF_TYPE, HAS_PICKUP_TYPE;

// Optional files found.
extern i16 FREQFILEFOUND, XFERFILEFOUND, PNRFILEFOUND;

// Values shared by the whole load.
extern Text<300> GTFSFILENAME;
extern Text<400> GTFSDIR;
extern Text<400> FULL_FILE_NAME;
extern i16 CURRENTYEAR;
extern i64 OPERATINGDAY;
extern i32 MAXSTOPSEQUENCE;
extern float STOPLATMIN, STOPLATMAX, STOPLONMIN, STOPLONMAX;

}  // namespace vm
