// The frequencies step: frequencies.txt, each headway schedule resolved to its trip.
#include <iterator>

#include "feed/columns.h"
#include "load/load_steps.h"
#include "load/load_table.h"
#include "load/loader.h"
#include "index/keys.h"
#include "index/times.h"

namespace vm {
namespace {

constexpr KnownColumn freqCols[] = {
    {"TRIP_ID", "***Error: No trip_id field in frequencies file"},
    {"START_TIME", "***Error: No start_time field in frequencies file", Held::Time},
    {"END_TIME", "***Error: No end_time field in frequencies file", Held::Time},
    {"HEADWAY_SECS", "***Error: No headway_secs field in frequencies file", Held::Number},
    {"EXACT_TIMES", nullptr, Held::Number},
};
static_assert(std::size(freqCols) == FreqCol::count);
const TableLayout freqLayout{"frequencies.txt", "Reading Frequencies File: ",
                             "Processing frequencies file: ", "Frequencies File", 10, freqCols, FreqCol::count, 0};

}  // namespace

void LOADFREQUENCIES() {
  // Cleared before the file is opened, so a feed without frequencies.txt ends with no schedules
  // instead of those of an earlier load.
  NFREQ = 0;
  TableFile tf(freqLayout);
  if (!tf.openOptional(FREQFILEFOUND) || !tf.columns()) return;
  HAS_EXACT_TIMES = tf.has(FreqCol::exact_times);
  while (tf.next()) {
    ++NFREQ;
    if (NFREQ > MAXFREQ) {
      ADDERRORMESSAGE("***Error: Number of frequency records exceeds program dimensions" +
                      fmt::I(MAXFREQ, 5));
      LOADFATAL();
    }
    FreqRec& f = FREQ[NFREQ];
    Text<100> id = tf.text(FreqCol::trip_id);
    // Needs the trip index that LOADTRIPS builds at its end, so this step comes after it. The
    // result is a trip number, with 0 for an id that is not found; the first such id ends the
    // load.
    f.FREQ_TRIPNO = TRIPBYID(id.view());
    if (f.FREQ_TRIPNO == 0) {
      ADDERRORMESSAGE("***Error: frequencies.txt file has trip_id not in trips.txt file: " +
                      tf.unknownId(TRIM(id.view()), 60, FreqCol::trip_id));
      LOADFATAL();
    }
    // A blank time reads as 0.
    f.start_time = tf.minutes(tf.whole(FreqCol::start_time), " Illegal start time in frequency time file:>");
    f.end_time = tf.minutes(tf.whole(FreqCol::end_time), " Illegal end time in frequency data file:>");
    // The file gives seconds and the record holds minutes. Dividing by a float keeps the fraction:
    // 600 becomes 10 and 90 becomes 1.5.
    f.FREQ_HDWYMIN = tf.real(FreqCol::headway_secs) / 60.0f;
    // Without the exact_times column each schedule gets 0, the same value as a row that states 0;
    // HAS_EXACT_TIMES keeps the two cases apart.
    f.exact_times = HAS_EXACT_TIMES ? static_cast<i16>(tf.integer(FreqCol::exact_times)) : i16{0};
    f.FREQ_DELETED = 0;
  }
}

}  // namespace vm
