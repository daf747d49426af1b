// A large, realistic GTFS feed made up on the spot for the benchmarks: a few hundred routes in two
// directions with short-turn variants, tens of thousands of trips from early morning until past
// midnight, millions of stop times (some untimed), calendars with exception dates, frequencies
// and transfers. Deterministic for a given shape. It writes the GTFS text files into a folder or
// fills the feed tables directly.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "feed/tables.h"

namespace vmbench {

// Builds a repeatable synthetic transit network and hands it out either as text files or as table
// records. The FeedGen constructor does all the random work: it walks each route across a stop
// grid, derives four stop patterns from the walk and works out how many daily rounds reach the
// wanted number of stop times. Trips are never stored; trips() computes them on the fly and passes
// each to a callback. Both writeGtfs and fillTables run through that method and the same time,
// sequence and id helpers, so they agree on trips and times.
struct FeedShape {
  int routes = 320;
  int stops = 18000;
  std::int64_t stopTimes = 2500000;  // at least this many
  // Must not be 0: the xorshift generator in next() never leaves a zero state.
  std::uint64_t seed = 20261212;
  bool extraStopTimeColumn = false;  // stop_times.txt also carries a timepoint column
};

class FeedGen {
 public:
  struct Pattern {
    int route;  // 1-based
    int dir, variant;
    std::vector<int> stops;  // 1-based stop numbers
  };
  // One run of a pattern. The pointer leads into the generator's own pattern list, so a Trip must
  // not outlive its FeedGen.
  struct Trip {
    std::int64_t no;  // 1-based
    const Pattern* pattern;
    int service;  // 1 weekday, 2 saturday, 3 sunday
    int start;    // seconds after midnight
  };

  explicit FeedGen(FeedShape s = {}) : shape_(s), rng_(s.seed) {
    // Set before the first walk(), which needs the grid width; 18,000 stops give 167 columns.
    gridCols_ = static_cast<int>(std::sqrt(static_cast<double>(s.stops)) * 1.25);
    for (int r = 1; r <= s.routes; ++r) {
      int len = 30 + static_cast<int>(next() % 40);
      std::vector<int> path = walk(len);
      for (int dir = 0; dir < 2; ++dir) {
        std::vector<int> full(path);
        if (dir == 1) full.assign(path.rbegin(), path.rend());
        patterns_.push_back({r, dir, 0, full});
        // The short turn skips the first fifth of the stops: a 30-stop path starts at its seventh
        // stop and keeps 24.
        std::vector<int> shortTurn(full.begin() + static_cast<long>(full.size() / 5), full.end());
        patterns_.push_back({r, dir, 1, shortTurn});
      }
    }
    std::int64_t perRound = 0;
    for (auto& p : patterns_) perRound += static_cast<std::int64_t>(p.stops.size());
    // Rounds up so that the total is not below the request: with 120,000 stop times a round,
    // 2,500,000 needs 21 rounds. At least one route is required, or the divisor is zero.
    rounds_ = static_cast<int>((s.stopTimes + perRound - 1) / perRound);
  }

  const std::vector<Pattern>& patterns() const { return patterns_; }

  // Every trip in record order: each pattern runs `rounds` times a day, spread from 04:30 to 25:30.
  template <class F>
  void trips(F f) const {
    std::int64_t no = 0;
    for (int k = 0; k < rounds_; ++k)
      for (const Pattern& p : patterns_) {
        // The 64-bit product keeps large round numbers from overflowing. With 20 rounds, round 1
        // begins 3,780 s after 04:30, at 05:33:00; route 100 adds 100 s, giving 05:34:40. The
        // offset spreads the routes within ten minutes.
        int start = 270 * 60 + static_cast<int>(static_cast<std::int64_t>(k) * 1260 * 60 / rounds_) + p.route * 7 % 600;
        // Of every five rounds, three are weekday, one Saturday and one Sunday. Numbers run from 1
        // without gaps, which fillTables relies on.
        f(Trip{++no, &p, k % 5 < 3 ? 1 : k % 5 == 3 ? 2 : 3, start});
      }
  }
  // Seconds after midnight at stop i of a trip, and whether that stop time is untimed.
  // Some routes write times after midnight as 00:10 rather than 24:10, as some feeds do.
  static int timeAt(const Trip& t, std::size_t i) {
    // Stops are 102 s apart, so times with a fraction of a minute occur too.
    int s = t.start + static_cast<int>(i) * 102;
    return t.pattern->route % 7 == 0 ? s % 86400 : s;
  }
  // Leaves the 3rd, 7th, 11th stop and so on without a time. The first stop never matches, and the
  // second test keeps the last one timed, as in a 31-stop pattern where i = 30 would match.
  static bool untimed(const Trip& t, std::size_t i) { return i % 4 == 2 && i + 1 < t.pattern->stops.size(); }
  // Every third route numbers its stops 10, 20, 30, so sequences with gaps are covered as well.
  static int sequenceAt(const Trip& t, std::size_t i) {
    return t.pattern->route % 3 == 0 ? static_cast<int>(i + 1) * 10 : static_cast<int>(i + 1);
  }

  // Ids are built by appending: "text" + std::string&& trips GCC 12's false -Wrestrict at -O3.
  static std::string id(const char* prefix, long long n) {
    std::string s(prefix);
    s += std::to_string(n);
    return s;
  }
  std::string routeId(int r) const { return id("R", 1000 + r); }
  std::string stopId(int s) const { return id("STP", 100000 + s); }
  // Route 12, direction 1, variant 0, trip 345 gives "T12_10_345"; the running number alone makes
  // it unique.
  static std::string tripId(const Trip& t) {
    std::string s = id("T", t.pattern->route);
    s += '_';
    s += std::to_string(t.pattern->dir);
    s += std::to_string(t.pattern->variant);
    s += '_';
    s += std::to_string(t.no);
    return s;
  }
  static const char* serviceId(int s) { return s == 1 ? "WKDY" : s == 2 ? "SAT" : "SUN"; }
  // Stops fill the grid row by row, the same numbering walk() uses. The integer division gives the
  // row: with 167 columns, stop 168 is the first of the second row, at latitude 45.4021.
  double lat(int s) const { return 45.40 + ((s - 1) / gridCols_) * 0.0021; }
  double lon(int s) const { return -73.80 + ((s - 1) % gridCols_) * 0.0029; }

  // Writes the GTFS text files into dir; returns the number of stop times written.
  std::int64_t writeGtfs(const std::string& dir) const {
    namespace fs = std::filesystem;
    fs::create_directories(dir);
    auto path = [&](const char* name) { return (fs::path(dir) / name).string(); };
    Out agency(path("agency.txt"));
    agency << "agency_id,agency_name,agency_url,agency_timezone,agency_lang\n";
    agency << "BM,Bench Metro Transit,https://transit.example/,America/Montreal,en\n";
    Out cal(path("calendar.txt"));
    cal << "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n";
    cal << "WKDY,1,1,1,1,1,0,0,20260105,20261231\n";
    cal << "SAT,0,0,0,0,0,1,0,20260105,20261231\n";
    cal << "SUN,0,0,0,0,0,0,1,20260105,20261231\n";
    Out dates(path("calendar_dates.txt"));
    dates << "service_id,date,exception_type\n";
    // On each of these days the weekday service is removed (2) and the Sunday service added (1).
    for (const char* d : {"20260216", "20260403", "20260518", "20260624", "20260701", "20260907", "20261012", "20261225"}) {
      dates << "WKDY," << d << ",2\n";
      dates << "SUN," << d << ",1\n";
    }
    Out routes(path("routes.txt"));
    routes << "route_id,agency_id,route_short_name,route_long_name,route_type,route_color\n";
    // The long name holds a comma and is therefore quoted. The colour's middle part stays between
    // 10 and 89, so the value always has six digits.
    for (int r = 1; r <= shape_.routes; ++r)
      routes << routeId(r) << ",BM," << std::to_string(r) << ",\"Line " << std::to_string(r) << " - Downtown, Terminal "
             << std::to_string(r % 17) << "\"," << (r % 10 == 0 ? "1" : "3") << ",00" << std::to_string(10 + r % 80) << "AA\n";
    Out stops(path("stops.txt"));
    stops << "stop_id,stop_code,stop_name,stop_lat,stop_lon,location_type,wheelchair_boarding\n";
    char num[64];
    for (int s = 1; s <= shape_.stops; ++s) {
      std::snprintf(num, sizeof num, "%.6f,%.6f", lat(s), lon(s));
      stops << stopId(s) << "," << std::to_string(50000 + s) << ",Street " << std::to_string(s / 97) << " / Avenue "
            << std::to_string(s % 97) << "," << num << ",0," << std::to_string(s % 3) << "\n";
    }
    Out trips(path("trips.txt"));
    trips << "route_id,service_id,trip_id,trip_headsign,direction_id,block_id,shape_id\n";
    Out times(path("stop_times.txt"));
    times << "trip_id,arrival_time,departure_time,stop_id,stop_sequence,pickup_type,drop_off_type"
          << (shape_.extraStopTimeColumn ? ",timepoint\n" : "\n");
    Out freq(path("frequencies.txt"));
    freq << "trip_id,start_time,end_time,headway_secs,exact_times\n";
    std::int64_t n = 0;
    // The local file named trips hides the method, hence the explicit this.
    this->trips([&](const Trip& t) {
      std::string id = tripId(t);
      trips << routeId(t.pattern->route) << "," << serviceId(t.service) << "," << id << ",Terminal "
            << std::to_string(t.pattern->dir) << "," << std::to_string(t.pattern->dir) << ",BLK" << std::to_string(t.no % 4000)
            << ",SHP" << std::to_string(t.pattern->route * 4 + t.pattern->dir * 2 + t.pattern->variant) << "\n";
      if (t.no % 120 == 0)
        freq << id << "," << hms(t.start) << "," << hms(t.start + 3 * 3600) << "," << std::to_string(600 + t.no % 5 * 60)
             << ",0\n";
      const auto& st = t.pattern->stops;
      for (std::size_t i = 0; i < st.size(); ++i) {
        times << id << ",";
        // Both time fields stay empty, but their commas are still written so that the stop id
        // keeps its column.
        if (untimed(t, i)) {
          times << ",,";
        } else {
          std::string h = hms(timeAt(t, i));
          times << h << "," << h << ",";
        }
        times << stopId(st[i]) << "," << std::to_string(sequenceAt(t, i)) << ",0,0";
        times << (!shape_.extraStopTimeColumn ? "\n" : untimed(t, i) ? ",0\n" : ",1\n");
        ++n;
      }
    });
    Out xfer(path("transfers.txt"));
    xfer << "from_stop_id,to_stop_id,transfer_type,min_transfer_time\n";
    // Multiplying and wrapping scatters the pairs over the stops; k = 1 links stops 38 and 65.
    // Every third row has a minimum time of 180 s, the others leave that field empty.
    for (int k = 1; k <= 600; ++k) {
      int a = 1 + (k * 37) % shape_.stops, b = 1 + (k * 53 + 11) % shape_.stops;
      xfer << stopId(a) << "," << stopId(b) << "," << (k % 3 == 0 ? "2,180" : "0,") << "\n";
    }
    return n;
  }

  // Fills the feed tables as a load would leave them before the stop-time chain runs; the
  // weekday service runs on the operating day.
  void fillTables() const {
    using namespace vm;
    // Records are filled in place from index 1, and only the fields named here are set. Others
    // keep their earlier values, so the tables should be reset first.
    NROUTES = shape_.routes;
    for (int r = 1; r <= shape_.routes; ++r) {
      ROUTES[r].route_id = routeId(r);
      ROUTES[r].route_short_name = std::to_string(r);
      ROUTES[r].route_long_name = "Line " + std::to_string(r);
      ROUTES[r].route_type = 3;
    }
    NSTOP = shape_.stops;
    for (int s = 1; s <= shape_.stops; ++s) {
      STOP[s].stop_id = stopId(s);
      STOP[s].stop_name = "Street " + std::to_string(s / 97) + " / Avenue " + std::to_string(s % 97);
      STOP[s].stop_lat = lat(s);
      STOP[s].stop_lon = lon(s);
    }
    NSERVICE = 3;
    for (int s = 1; s <= 3; ++s) {
      SERVICE[s].service_id = serviceId(s);
      SERVICE[s].SERVICE_ACTIVE = s == 1;
    }
    NTRIPS = 0;
    NSTOPTM = 0;
    MAXSTOPSEQUENCE = 0;
    this->trips([&](const Trip& t) {
      TripRec& tr = TRIPS[++NTRIPS];
      tr.trip_id = tripId(t);
      tr.TRIP_ROUTENO = t.pattern->route;
      tr.TRIP_SERVICENO = t.service;
      tr.direction_id = static_cast<std::int8_t>(t.pattern->dir);
      const auto& st = t.pattern->stops;
      for (std::size_t i = 0; i < st.size(); ++i) {
        StopTmRec& s = STOPTM[++NSTOPTM];
        // The trip number equals the record index, because NTRIPS started at 0 and both rise by
        // one per trip.
        s.STOPTM_TRIPNO = t.no;
        s.STOPTM_STOPNO = st[i];
        s.stop_sequence = sequenceAt(t, i);
        MAXSTOPSEQUENCE = std::max(MAXSTOPSEQUENCE, s.stop_sequence);
        bool timed = !untimed(t, i);
        s.STOPTM_TIMED = timed;
        // The tables hold minutes: 20,082 s becomes 334.7. An untimed stop gets 0, which is also
        // midnight, so STOPTM_TIMED is what tells them apart.
        s.departure_time = s.arrival_time = timed ? static_cast<float>(timeAt(t, i)) / 60.0f : 0.0f;
      }
    });
  }

 private:
  // A buffered text file.
  class Out {
   public:
    // If the file can't be opened, the error is printed and later output is dropped; the caller
    // isn't told.
    explicit Out(const std::string& p) : f_(std::fopen(p.c_str(), "wb")) {
      if (!f_) std::perror(p.c_str());
      buf_.reserve(1 << 20);
    }
    ~Out() {
      flush();
      if (f_) std::fclose(f_);
    }
    Out& operator<<(const std::string& s) { return add(s.data(), s.size()); }
    Out& operator<<(const char* s) { return add(s, std::strlen(s)); }

   private:
    Out& add(const char* s, std::size_t n) {
      buf_.append(s, n);
      if (buf_.size() >= (1u << 20)) flush();
      return *this;
    }
    // The buffer is emptied even without an open file, so it can't grow without limit.
    void flush() {
      if (f_ && !buf_.empty()) std::fwrite(buf_.data(), 1, buf_.size(), f_);
      buf_.clear();
    }
    std::FILE* f_;
    std::string buf_;
  };

  // Hours are not wrapped at midnight: 91,800 s gives 25:30:00.
  static std::string hms(int sec) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d:%02d:%02d", sec / 3600, sec / 60 % 60, sec % 60);
    return b;
  }
  // Xorshift step. Only the constructor's work draws from it, so writing or filling repeatedly
  // yields the same feed.
  std::uint64_t next() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 7;
    rng_ ^= rng_ << 17;
    return rng_;
  }
  // A path of len stops through the street grid, never standing still.
  std::vector<int> walk(int len) {
    // Rounded up, so the last row may be only partly filled.
    int rows = (shape_.stops + gridCols_ - 1) / gridCols_;
    int r = static_cast<int>(next() % rows), c = static_cast<int>(next() % gridCols_);
    std::vector<int> out;
    while (static_cast<int>(out.size()) < len) {
      int s = r * gridCols_ + c + 1;
      // Skips cells past the last stop and moves blocked by the grid's edge, which would repeat
      // the stop. The loop therefore counts stops kept, not moves; a path may still return to a
      // stop later.
      if (s <= shape_.stops && (out.empty() || out.back() != s)) out.push_back(s);
      switch (next() % 4) {
        case 0: r = std::min(r + 1, rows - 1); break;
        case 1: r = std::max(r - 1, 0); break;
        case 2: c = std::min(c + 1, gridCols_ - 1); break;
        default: c = std::max(c - 1, 0); break;
      }
    }
    return out;
  }

  FeedShape shape_;
  std::uint64_t rng_;
  int gridCols_;
  std::vector<Pattern> patterns_;
  int rounds_ = 1;
};

}  // namespace vmbench
