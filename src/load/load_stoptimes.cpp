// The stop-times step: stop_times.txt, each row resolved to its trip and stop, with progress shown;
// at its end the stop-time orders, trip groups and the feed listing are built.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "feed/columns.h"
#include "core/units.h"
#include "load/load_steps.h"
#include "load/load_table.h"
#include "load/loader.h"
#include "index/feedlisting.h"
#include "index/keys.h"
#include "index/stoptimes.h"
#include "index/tripgroups.h"
#include "index/times.h"
#include "port/messages.h"

namespace vm {
namespace {

constexpr KnownColumn stopTimeCols[] = {
    {"TRIP_ID", "***Error: No trip_id field in stop_times file"},
    {"ARRIVAL_TIME", "***Error: arrival_time field in stop_times file", Held::Time},
    {"DEPARTURE_TIME", "***Error: No departure_time field in stop_times file", Held::Time},
    {"STOP_ID", "***Error: No stop_id field in stop_times file"},
    {"STOP_SEQUENCE", "***Error: No stop_sequence field in stop_times file", Held::Number},
    {"PICKUP_TYPE", nullptr, Held::Number},
    {"DROP_OFF_TYPE", nullptr, Held::Number},
};
static_assert(std::size(stopTimeCols) == StopTimeCol::count);
const TableLayout stopTimeLayout{"stop_times.txt", nullptr, "Processing stop_times file: ", "stop_times",
                                 7, stopTimeCols, StopTimeCol::count, 0};

// A field's text without the blanks around it.
std::string_view unblanked(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

// A trip pattern holds 1,499 stops and the save writes at most 1,500 stop times of a trip. A
// longer trip could never be saved, so it ends the load with every such trip listed; a trip of
// exactly 1,500 stops loads whole, and the report and a box say that its pattern (the map, the
// trip groups) leaves out its last stop.
void checkTripLengths() {
  std::vector<std::int32_t> stops(static_cast<std::size_t>(NTRIPS) + 1, 0);
  for (RECNO k = 1; k <= NSTOPTM; ++k) {
    const StopTmRec& st = STOPTM[k];
    if (st.STOPTM_DELETED != 1 && st.STOPTM_TRIPNO >= 1 && st.STOPTM_TRIPNO <= NTRIPS) ++stops[st.STOPTM_TRIPNO];
  }
  bool tooLong = false;
  std::int64_t cut = 0;
  for (RECNO t = 1; t <= NTRIPS; ++t) {
    const std::string id(TRIPS[t].trip_id.view());
    if (stops[t] > MAXPATTERN) {
      ADDERRORMESSAGE("***Error: Trip " + id + " has " + std::to_string(stops[t]) + " stops, more than the " +
                      std::to_string(MAXPATTERN) + " a trip can hold");
      tooLong = true;
    } else if (stops[t] == MAXPATTERN) {
      WRITELINE(UNIT_REPORT, "Warning: Trip " + id + " has " + std::to_string(stops[t]) +
                                 " stops; its trip pattern holds the first " + std::to_string(MAXPATTERN - 1) +
                                 ", so the map and the trip groups leave out its last stop");
      ++cut;
    }
  }
  if (tooLong) LOADFATAL();
  if (cut > 0)
    SHOWBOX(std::to_string(cut) + (cut == 1 ? " trip has " : " trips have ") + std::to_string(MAXPATTERN) +
                " stops, one more than a trip pattern holds: the map and the trip groups leave out the last "
                "stop. The report file lists " + (cut == 1 ? "it." : "them."),
            "Warning", MsgIcon::Warning);
}

// The end of the file: working sequences, the stop-time orders, the trip groups, the listing.
void stopTimeChain(bool bar) {
  FIXSTOPTMSEQ();
  STATUS("Indexing Stop_times File: " + std::string(FULL_FILE_NAME.raw().substr(0, 70)));
  if (bar) PORTS().progress->close();
  STOPTMINDEXLOADED();
  STATUS("Building Trip Groups...");
  BUILDTRIPGROUPS();
  STATUS("Preparing report...");
  PRINTGTFS();
  STATUS(" ");
}

}  // namespace

void LOADSTOPTIMES() {
  NSTOPTM = 0;
  HAS_PICKUP_TYPE = HAS_DROP_OFF_TYPE = 1;
  TableFile tf(stopTimeLayout);
  tf.begin();
  std::string path(TRIM(FULL_FILE_NAME.view()));
  STATUS("Reading Stop_times File: " + path + std::string(1, '\0'));
  OPENREQUIRED(tf, "trip_id,arrival_time,departure_time,stop_id,stop_sequence", "stop_times");
  tf.processingLine();
  bool bar = false;
  if (tf.columns()) {
    HAS_PICKUP_TYPE = tf.has(StopTimeCol::pickup_type);
    HAS_DROP_OFF_TYPE = tf.has(StopTimeCol::drop_off_type);
    // A feed beyond the capacity is refused before its rows are read: counting lines is cheap.
    if (MOREDATALINES(TRIM(FULL_FILE_NAME.view()), MAXSTOPTM)) {
      ADDERRORMESSAGE("***Error: Number of stop_time records exceeds program dimensions" + fmt::I(MAXSTOPTM, 10));
      LOADFATAL();
    }
    PORTS().progress->open(100);
    bar = true;
    int shown = -1;
    MAXSTOPSEQUENCE = 0;
    // Rows of one trip follow one another: its lookup is kept for the next row.
    std::string lastTrip;
    RECNO lastTripNo = 0;
    while (tf.next()) {
      ++NSTOPTM;
      if (NSTOPTM % 10000 == 0) STATUS("Stop_time record: " + fmt::I(NSTOPTM, 10));
      int pos = static_cast<int>(static_cast<float>(NSTOPTM) / 100000.0f * 100.0f) % 100;
      if (pos != shown) PORTS().progress->set(shown = pos);
      if (NSTOPTM > MAXSTOPTM) {
        ADDERRORMESSAGE("***Error: Number of stop_time records exceeds program dimensions" +
                        fmt::I(MAXSTOPTM, 10));
        LOADFATAL();
      }
      StopTmRec& st = STOPTM[NSTOPTM];
      std::string_view id = tf.view(StopTimeCol::trip_id);
      if (lastTripNo == 0 || id != lastTrip) {
        lastTripNo = TRIPBYID(TRIM(id));
        lastTrip.assign(id);
        if (lastTripNo == 0) {
          ADDERRORMESSAGE("***Error: stop_times.txt file has trip_id not in trips.txt file: " +
                          tf.unknownId(TRIM(id), 60, StopTimeCol::trip_id));
          LOADFATAL();
        }
      }
      st.STOPTM_TRIPNO = lastTripNo;
      id = TRIM(tf.view(StopTimeCol::stop_id));
      st.STOPTM_STOPNO = STOPBYID(id);
      if (st.STOPTM_STOPNO == 0) {
        ADDERRORMESSAGE("***Error: stop_times.txt file has stop_id not in stops.txt file: " +
                        tf.unknownId(id, 40, StopTimeCol::stop_id));
        LOADFATAL();
      }
      st.stop_sequence = tf.integer(StopTimeCol::stop_sequence);
      if (st.stop_sequence > MAXSTOPSEQUENCE) MAXSTOPSEQUENCE = st.stop_sequence;
      st.pickup_type = HAS_PICKUP_TYPE ? LOWBYTE(tf.integer(StopTimeCol::pickup_type)) : i8{0};
      st.drop_off_type = HAS_DROP_OFF_TYPE ? LOWBYTE(tf.integer(StopTimeCol::drop_off_type)) : i8{0};
      // A blank time takes the other one; with both blank the stop is untimed. Equal texts give
      // equal minutes: most rows convert one time. The arrival is read, and kept, before the
      // departure's field is read (a quoted field's text lies in a buffer the next one reuses).
      std::string_view a = unblanked(tf.whole(StopTimeCol::arrival_time));
      const float arr = a.empty() ? 0.0f : tf.minutes(a, " Illegal arrival time in stop_time file:>");
      char kept[16];  // a time is at most 15 characters (nine hour digits and ":MM:SS")
      const std::size_t keptSize = std::min(a.size(), sizeof kept);
      std::memcpy(kept, a.data(), keptSize);
      const std::string_view d = unblanked(tf.whole(StopTimeCol::departure_time));
      st.STOPTM_TIMED = a.empty() && d.empty() ? 0 : 1;
      st.arrival_time = st.departure_time = arr;
      if (!d.empty() && std::string_view(kept, keptSize) != d) {
        st.departure_time = tf.minutes(d, " Illegal departure time in stop_time file:>");
        if (keptSize == 0) st.arrival_time = st.departure_time;
      }
      st.STOPTM_DELETED = 0;
    }
  }
  tf.close();
  checkTripLengths();
  stopTimeChain(bar);
}

}  // namespace vm
