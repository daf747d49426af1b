// A feed folder written by the test, loaded with READGTFS through the scripted ports.
#include "loader_support.h"

#include <algorithm>
#include <sstream>

namespace vmtest {

// Supplies the feed text the load tests start from, writes it to a folder, runs the load and reads
// back what it left. QuirkyFeed() maps file name to content, and a test may change its own copy
// before calling load(). The load leaves its results in vm globals and in the report file, so
// errors(), hasError() and reportLines() are meant to be called after it.
std::map<std::string, std::string> QuirkyFeed() {
  return {
      {"agency.txt",
       "\xEF\xBB\xBF"
       "agency_id,agency_name,agency_url,agency_timezone,agency_lang,agency_extra\r\n"
       "A1,\"Metro, Transit \"\"Best\"\"\",http://metro.example,America/Chicago,en,zz\r\n"},
      {"calendar_dates.txt",
       "service_id,date,exception_type\n"
       "WK,20240306,1\n"
       "WK,20240307,1\n"
       "\n"
       "SAT,20240309,1\n"},
      {"routes.txt",
       "route_long_name,route_id,agency_id,route_type,route_short_name,route_color,network_id\r\n"
       "Main Street,R1,A1, 700 ,1,FF0000,n1\r\n"
       "\"Airport, Express\",R2,A1,3,2,,n1\r\n"},
      {"trips.txt",
       "trip_id,route_id,service_id,direction_id,shape_id\n"
       "T1,R1,WK,0,S1\n"
       "T2,R1,WK,,S1\n"
       "T3,R2,SAT,1,\n"},
      {"stops.txt",
       "stop_id,stop_name,stop_lat,stop_lon,location_type,wheelchair_boarding,platform_code\r\n"
       "S1,First,41.5,-87.6,0,1,A\n"
       "S2,\"Second \"\"B\"\"\",41.6,-87.5,,,\r\n"
       "S3,Third,  41.7 ,-87.4,,,\n"},
      {"stop_times.txt",
       "trip_id,arrival_time,departure_time,stop_id,stop_sequence,pickup_type,drop_off_type,"
       "shape_dist_traveled,timepoint\n"
       "T1,7:33:00,7:33:00,S1,1,0,0,,1\n"
       "T1,,,S2,2,,,,0\n"
       "T1,7:50:00,7:51:00,S3,3,,,,1\n"
       "T2,23:50:00,23:50:00,S1,1,,,,\r\n"
       "T2,24:30:00,24:31:00,S3,2,,,,\r\n"
       "T3,8:00:00,,S3,1,,,,\n"
       "T3,,8:20:00,S1,2,,,,\n"},
      {"frequencies.txt", "trip_id,start_time,end_time,headway_secs\nT1,6:00:00,25:30:00,90\n"},
      {"transfers.txt", "from_stop_id,to_stop_id,transfer_type\nS1,S3,2\n"},
  };
}

bool LoaderTest::load() {
  for (auto& [name, content] : files) dir.write(name, content);
  vm::GTFSFILENAME = dir.path();
  // A run that ends early arrives here as vm::RunEnd and becomes false plus its code. A load that
  // returns leaves endCode as it was, and other exceptions pass on to the test.
  try {
    vm::READGTFS();
    return true;
  } catch (const vm::RunEnd& e) {
    endCode = e.code;
    return false;
  }
}

std::vector<std::string> LoaderTest::errors() const {
  std::vector<std::string> r;
  // ERRMESS counts from 1, so NERRMESS is also the last index used.
  for (int i = 1; i <= vm::NERRMESS; ++i) r.push_back(vm::ERRMESS[i].str());
  return r;
}

bool LoaderTest::hasError(const std::string& text) const {
  auto e = errors();
  // The whole entry must match, not a part of it.
  return std::find(e.begin(), e.end(), text) != e.end();
}

std::vector<std::string> LoaderTest::reportLines() const {
  std::vector<std::string> lines;
  std::istringstream in(report());
  std::string l;
  while (std::getline(in, l)) {
    // getline cuts at the line feed only, so a CRLF line still ends in a carriage return. Blank
    // lines are kept, so indexes match the report's line positions.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

}  // namespace vmtest
