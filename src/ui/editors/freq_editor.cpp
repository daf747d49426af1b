// The frequency editor: the time window, headway and exact-times mark of one frequency record.
// Its trip is fixed; every failed check gets its own box before the dialog is shown again.
#include <string>

#include "feed/tables.h"
#include "port/messages.h"
#include "resource.h"
#include "ui/editors/editor.h"
#include "ui/editors/editors.h"

namespace vm {
namespace {

// Hours run to 47, as GTFS allows for trips past midnight.
Field timeField(int hours, int minutes, int seconds, float FreqRec::*m, const char* which) {
  // The member pointer selects which time of the record the field works on, so the start and end
  // times share the same limits and message form.
  Field f{FieldKind::Time, hours, minutes, seconds};
  f.get = [m](RECNO i) { return static_cast<double>(FREQ[i].*m); };
  f.set = [m](RECNO i, double v) { FREQ[i].*m = static_cast<float>(v); };
  f.lo = 0;
  f.hi = 47;
  f.required = true;  // a blank box is no time (not 00)
  std::string text = std::string("Bad ") + which +
                     " Time.  Hour must be >=0 and <=47. Minutes and Seconds must be >=0 and <=59. ";
  // The text is captured by value because the closure outlives this call. The number passed in is
  // ignored.
  f.rangeMessage = [text](std::int64_t) { return text; };
  return f;
}

std::string cut(std::string_view s, std::size_t n) { return std::string(TRIM(s.substr(0, n))); }

}  // namespace

void ADDEDITFREQ() {
  RECNO t = ITRIP2;
  // Trips are numbered from 1. This test precedes any use of t as an index and any change to the
  // frequency record.
  if (t < 1 || t > NTRIPS) {
    MESSAGE = "No Frequency Record was specified.  Please contact Kelvane for assistance";
    SHOWBOX(MESSAGE, "Error", MsgIcon::Error);
    return;
  }
  RECNO f = IFREQ;
  if (FREQACTION == ACTIONADD) {
    FreqRec& r = FREQ[f];
    // Set only here: no field of the dialog writes the trip number, so editing cannot move the
    // record to another trip.
    r.FREQ_TRIPNO = t;
    // The engine fills the dialog from the record even when adding, so a new one opens with
    // 00:00:00 times and a headway of 0.
    r.start_time = r.end_time = r.FREQ_HDWYMIN = 0;
    r.exact_times = 0;
    r.FREQ_DELETED = 0;
  }

  Field headway{FieldKind::Seconds, IDC_FREQ_HEADWAY};
  headway.get = [](RECNO i) { return static_cast<double>(FREQ[i].FREQ_HDWYMIN); };
  headway.set = [](RECNO i, double v) { FREQ[i].FREQ_HDWYMIN = static_cast<float>(v); };
  headway.lo = 0;
  // The limits are in seconds while the record holds minutes: 86400 is stored as 1440.
  headway.hi = 86400;
  headway.showWidth = 6;
  headway.required = true;  // a blank box is no headway (not 0)
  headway.rangeMessage = [](std::int64_t) {
    return std::string("Bad Headway Seconds.  Value must be >=0 and <=86400. ");
  };

  // Built by hand because FLAGFIELD works on an 8-bit mark and this one is stored as 16 bits.
  Field exact{FieldKind::Flag, IDC_FREQ_EXACT};
  exact.get = [](RECNO i) { return static_cast<double>(FREQ[i].exact_times); };
  exact.set = [](RECNO i, double v) { FREQ[i].exact_times = static_cast<std::int16_t>(v); };

  Editor e{IDD_FREQ, IDC_FREQ_OK, "Error", MsgIcon::Error, 5};
  // A bad start time and a bad headway give two boxes, then the closing message.
  e.reportAll = true;
  e.closingMessage = "Errors found in edited frequency record. Correct errors and try again. ";
  e.fields = {timeField(IDC_FREQ_STARTHOUR, IDC_FREQ_STARTMIN, IDC_FREQ_STARTSEC, &FreqRec::start_time, "Starting"),
              timeField(IDC_FREQ_ENDHOUR, IDC_FREQ_ENDMIN, IDC_FREQ_ENDSEC, &FreqRec::end_time, "Ending"),
              headway, exact};
  e.setCount = [](RECNO i) { NFREQ = i; };
  // These texts are for display only. They belong to no field, so they are neither checked nor
  // stored.
  e.fill = [t](DialogView& v, const Entry&) {
    const TripRec& trip = TRIPS[t];
    v.setText(IDC_FREQ_TRIPID, cut(trip.trip_id.raw(), 25));
    RECNO r = trip.TRIP_ROUTENO;
    // Guards the ROUTES lookups below; a trip without a valid route number shows "no coded route"
    // instead.
    bool coded = r >= 1 && r <= NROUTES;
    v.setText(IDC_FREQ_ROUTEID, coded ? cut(ROUTES[r].route_id.raw(), 25) : "no coded route");
    v.setText(IDC_FREQ_SHORTNAME, coded ? cut(ROUTES[r].route_short_name.raw(), 50) : "no coded route");
    v.setText(IDC_FREQ_LONGNAME, coded ? cut(ROUTES[r].route_long_name.raw(), 50) : "no coded route");
  };
  RUNEDITOR(e, FREQACTION, f);
}

}  // namespace vm
