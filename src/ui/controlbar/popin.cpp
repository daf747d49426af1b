// Pop In: reads popout.csv back (as Pop Out wrote it and the user edited it), reviews every row,
// and only when the review found no error applies it: frequency actions, new, retimed and deleted
// trips, then the indexes, trip groups, selection lists and working copy are rebuilt.
//
// The file is read whole and once, record by record as the loader reads a table (a quoted value,
// a stop name, may hold line breaks), without a length limit; the review collects
// every error it can find (the first 500 are listed in report.prn); a fatal condition (a missing
// label row) ends Pop In at once. A file with errors changes nothing.
#include "ui/controlbar/popin.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/units.h"
#include "feed/fields.h"
#include "feed/tables.h"
#include "index/keys.h"
#include "load/loader.h"
#include "index/sellists.h"
#include "ui/controlbar/controlbar.h"
#include "index/stoptimes.h"
#include "index/times.h"
#include "index/tripgroups.h"
#include "port/commands.h"
#include "port/messages.h"
#include "port/ports.h"
#include "resource.h"
#include "save/savegtfs.h"
#include "save/workingcopy.h"
#include "ui/controlbar/controlbar.h"
#include "ui/controlbar/popout.h"

namespace vm {

namespace {

constexpr std::size_t MAXPOPERROR = 500;
constexpr int MAXFREQACTION = 5000;
constexpr int MAXSTOPROWS = 1500;

enum FreqAction { RETAIN = 1, DELETEREC = 2, CONVERT = 3, UPDATE = 4 };

struct FreqActionRec {
  int action = RETAIN;
  RECNO freqNo = 0;        // 0 also for a FREQ_# that is no number or out of range
  std::string freqListed;  // FREQ_# as the action list shows it: the number or text as typed
  bool freqZero = false;   // FREQ_# typed as 0 or left blank
  RECNO tripNo = 0;
  std::string tripId;
  float start = 0, end = 0, headwayMin = 0;
};

struct InColumn {
  int fno = 0;          // the field of its time cells; its code cells are the field after
  std::string tripId;   // as written in the Trip_ID row
  RECNO tripNo = 0;     // the trip of that trip_id, 0 for a new one
  std::string action;   // "RETAIN", "DELETE", "ADD   " or "INFO-O"
  std::string serviceId;
  RECNO serviceNo = 0;
  bool serviceChanged = false;  // an existing trip given another service
  RECNO freqNum = 0;
  int freqType = 1;     // 1 plain, 2 reference, 3 implied
  // The arrival and departure that the column's last stored timed cell gives its stop time.
  float lastArr = -999.0f, lastDep = -999.0f;
  RECNO lastRec = 0;      // the trip's stop time that cell was written for (0: a new one)
  std::string lastStop;   // and the stop_id of its row
};

// One cell pair of a stop row, as read.
struct InCell {
  bool hasTime = false;
  float time = 0;
  std::string code;  // seven characters, or blank
  bool untimed = false;
  int pd = 0;        // 0 PD, 1 PU, 2 DO, 3 XX
  int offsetSec = 0;
};

struct InRow {
  RECNO stop = 0;
  std::int64_t visit = 0;
  std::vector<InCell> cells;  // one per column
};

struct Fatal {
  std::string text;
};

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& ch : u) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return u;
}

bool begins(std::string_view s, std::string_view word) { return s.substr(0, word.size()) == word; }

std::string padded(std::string_view s, std::size_t n) {
  std::string p(s.substr(0, n));
  p.resize(n, ' ');
  return p;
}

std::string trimmed(std::string_view s) { return std::string(TRIMBOTH(s)); }

// An integer in which blanks count for nothing; false when it is no number.
bool blankInteger(std::string_view s, std::int64_t& v) {
  std::string d;
  for (char ch : s)
    if (ch != ' ') d += ch;
  v = 0;
  if (d.empty()) return true;
  std::size_t i = 0;
  bool neg = false;
  if (d[0] == '-' || d[0] == '+') neg = d[0] == '-', i = 1;
  if (i >= d.size() || d.size() - i > 9) return false;
  for (; i < d.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(d[i]))) return false;
    v = v * 10 + (d[i] - '0');
  }
  if (neg) v = -v;
  return true;
}

// The actions of a frequency row, in the order of their numbers (RETAIN is 1).
const char* const FREQACTIONS[] = {"RETAIN", "DELETE", "CONVERT", "UPDATE"};

// Identifier lookups: the first record, deleted ones included, whose identifier equals the text
// exactly (trailing blanks aside); for a text over a line break that none equals so, the first
// whose identifier equals it apart from its line ends (a spreadsheet saves a line break inside a
// cell as LF, the feed's value may hold CR LF).
struct Ids {
  std::unordered_map<std::string, RECNO> exact;
  std::unordered_map<std::string, RECNO> lines;  // the identifiers over a line break, by their LF form
  void add(std::string_view id, RECNO k, bool keepExact = true) {
    if (keepExact) exact.emplace(std::string(id), k);
    if (id.find('\n') != std::string_view::npos) lines.emplace(LFLINEENDS(id), k);
  }
};

template <class Get>
Ids firstRecords(RECNO n, Get get) {
  Ids m;
  m.exact.reserve(static_cast<std::size_t>(n) * 2);
  for (RECNO k = 1; k <= n; ++k) m.add(get(k), k);
  return m;
}

RECNO lookup(const Ids& m, std::string_view id) {
  id = TRIM(id);
  if (auto it = m.exact.find(std::string(id)); it != m.exact.end()) return it->second;
  if (id.find('\n') == std::string_view::npos) return 0;
  auto it = m.lines.find(LFLINEENDS(id));
  return it == m.lines.end() ? 0 : it->second;
}

// Where a trip_id cell is the label of an implied trip (its reference trip's trip_id, "-FRQ" and a
// serial), the position of "-FRQ"; npos elsewhere.
std::size_t impliedLabel(std::string_view cell) {
  const std::size_t frq = cell.rfind("-FRQ");
  return frq != std::string_view::npos && frq + 4 < cell.size() &&
                 cell.find_first_not_of("0123456789", frq + 4) == std::string_view::npos
             ? frq
             : std::string_view::npos;
}

class PopIn {
 public:
  std::vector<std::string> errors;
  std::size_t errorCount = 0;
  std::vector<std::string> notes;  // the report's lines on times taken as a later day
  std::vector<std::string> echo;
  std::vector<FreqActionRec> actions;
  std::string routeId;
  RECNO routeNo = 0;
  bool headRead = false;  // the Route_ID row was found: the frequency action list is complete
  std::vector<InColumn> cols;
  std::vector<InRow> rows;

  void error(const std::string& text) {
    ++errorCount;
    if (errors.size() < MAXPOPERROR) errors.push_back(text.substr(0, 200));
  }
  bool good() const { return errorCount == 0; }

  void read(const std::string& path);

 private:
  Ids trips_, routes_, services_;
  Ids stops_;  // the stop_ids over a line break alone: STOPBYID finds the others
  RECNO stopById(std::string_view id) const {
    const RECNO k = STOPBYID(id);
    return k != 0 || id.find('\n') == std::string_view::npos ? k : lookup(stops_, id);
  }
  // A trip_id cell as its column keeps it: where it holds a line break and is a trip_id of the feed
  // apart from its line ends, or the label of an implied trip of one, the feed's own bytes, so that
  // a trip added from it holds the trip_id that the feed's files hold.
  std::string tripIdCell(std::string_view cell) const {
    if (cell.find('\n') == std::string_view::npos) return std::string(cell);
    if (const RECNO t = lookup(trips_, cell)) return std::string(TRIPS[t].trip_id.view());
    const std::size_t frq = impliedLabel(cell);
    if (const RECNO t = frq == std::string_view::npos ? 0 : lookup(trips_, cell.substr(0, frq)))
      return std::string(TRIPS[t].trip_id.view()) + std::string(cell.substr(frq));
    return std::string(cell);
  }
  LineReader in_;
  // The next record; a quote that the file never closes, or whose closing quote is lost (a later
  // line's quote closes its value with text after it), ends Pop In, rather than the file there.
  bool next(std::string& line) {
    std::string_view v;
    int lines = 0;
    if (!in_.nextRecord(v, lines)) {
      if (in_.unclosed() != 0)
        throw Fatal{"Error: " + in_.quoteNotClosed("Pop Out file") +
                    ". Correct Pop Out file or re-generate using Pop Out."};
      return false;
    }
    line.assign(v);
    recordLine_ = in_.linesRead() - lines + 1;
    if (lines > 1) noLineBreak(line);
    noStrayQuote(line);
    return true;
  }
  std::int64_t recordLine_ = 0;  // the line of the file on which the last record read begins
  // A cell holds a line break only where Pop Out wrote a value of the feed that holds one (a stop
  // or route name, an identifier; a row's stop name may be another stop's where the user typed
  // another stop into the row). Any other that does holds a value whose closing quote was lost,
  // with the rows after it up to a later quote that closed it at a comma or a line end: read on,
  // the rows taken in would drop their stops from every trip, or a frequency row its action, and
  // the cell's own text would still pass for a time or a word. Pop In ends, naming the lines of the
  // cell, whatever row it is in (a row Pop In skips may have taken in one it reads).
  void noLineBreak(const std::string& record) {
    CsvLine f(record);
    int fno = 0, first = 0, last = 0;
    f.lineBreaks([&](int c, int a, int b) {
      if (fno == 0 && !fromFeed(f, c)) fno = c, first = a, last = b;
    });
    if (fno != 0)
      throw Fatal{"Error: " +
                  LineReader::quoteRunsOn("Pop Out file", recordLine_ + first - 1, cellName(f, fno),
                                          recordLine_ + last - 1) +
                  ". Correct Pop Out file or re-generate using Pop Out."};
  }
  // The feed's stop names that hold a line break, by their LF form.
  std::unordered_set<std::string> stopNames_;
  // A spreadsheet writes a quote only inside a quoted cell (CSV, RFC 4180), and Pop Out quotes every
  // value that holds one. A quote inside a cell that does not begin with one is what is left of a
  // cell whose opening quote was lost: a value over a line break so split makes a short row, whose
  // stop would go from every trip with its times and codes, and a row after it that Pop In skips.
  // Pop In ends, naming the line and the cell, whatever row it is in.
  void noStrayQuote(const std::string& record) {
    CsvLine f(record);
    const auto [fno, line] = f.firstStrayQuote();
    if (fno != 0)
      throw Fatal{"Error: " + LineReader::quoteInside("Pop Out file", recordLine_ + line - 1, cellName(f, fno)) +
                  ". Correct Pop Out file or re-generate using Pop Out."};
  }
  // Whether cell fno of a record is what Pop Out writes there from the feed.
  bool fromFeed(CsvLine& f, int fno) const {
    const std::string head(f.text(1)), cell = trimmed(f.text(fno));
    if (begins(upper(head), "STOP>")) {
      // The stop's name, or another stop's where the user typed another stop into the row.
      if (fno == 2) return stopNames_.count(LFLINEENDS(cell)) != 0;
      return fno == 1 && stopById(head.size() > 5 ? std::string_view(head).substr(5) : std::string_view()) != 0;
    }
    if (begins(upper(head), "ROUTE_ID-->")) {
      const RECNO route = lookup(routes_, f.textv(4));
      if (route == 0) return false;
      const RouteRec& r = ROUTES[route];
      return fno == 4 || (fno == 6 && SAMEAPARTFROMLINEENDS(cell, trimmed(r.route_short_name.view()) + "--" +
                                                                     trimmed(r.route_long_name.view())));
    }
    if (begins(upper(head), "TRIP_ID-->")) {
      // A trip of the feed, or one implied by its frequency record: its trip_id, "-FRQ" and a serial.
      const std::size_t frq = impliedLabel(cell);
      return fno > 1 &&
             (lookup(trips_, cell) != 0 || (frq != std::string::npos && lookup(trips_, cell.substr(0, frq)) != 0));
    }
    if (begins(upper(head), "SERVICE_ID-->")) return fno > 1 && lookup(services_, cell) != 0;
    return fno == 4 && actionRow(f) && lookup(trips_, cell) != 0;  // a frequency row's trip
  }
  // Whether the record is a frequency action row of the head: its second cell begins with an action.
  static bool actionRow(CsvLine& f) {
    const std::string w = upper(f.textv(2));
    for (const char* word : FREQACTIONS)
      if (begins(w, word)) return true;
    return false;
  }
  // How a message names cell fno of a record: by its part in a stop row or a frequency row, else
  // by its column.
  static std::string cellName(CsvLine& f, int fno) {
    if (begins(upper(f.textv(1)), "STOP>")) {
      if (fno > 2) return fno % 2 == 1 ? "time cell" : "stop code cell";
      return fno == 1 ? "stop id cell" : "stop name cell";
    }
    static const char* const FREQUENCYROW[] = {"action cell", "frequency number cell", "trip id cell", "time cell",
                                               "time cell", "headway cell"};
    if (fno >= 2 && fno <= 7 && actionRow(f)) return FREQUENCYROW[fno - 2];
    return "cell in column " + columnName(fno);
  }
  // A column's letters as a spreadsheet shows them: A for field 1, Z, AA for field 27.
  static std::string columnName(int fno) {
    std::string column;
    for (int c = fno; c > 0; c = (c - 1) / 26) column.insert(column.begin(), static_cast<char>('A' + (c - 1) % 26));
    return column;
  }
  // A trip column pair that holds a value where its trip_id cell is blank: named once, by its
  // column and the first cell found holding one.
  std::unordered_set<int> unnamedTrips_;
  void valueWithoutTrip(int fno, const std::string& where, std::string_view value) {
    if (unnamedTrips_.insert(fno % 2 == 1 ? fno : fno - 1).second)
      error("ERROR, trip column without a trip_id holds a value (type its trip_id, or empty both its columns to "
            "leave it out): column " + columnName(fno) + ", " + where + ": " + trimmed(value));
  }
  void freqAction(CsvLine& f, int action);
  bool readTime(std::string_view text, float& minutes) { return POPINTIME(text, minutes); }
  // Where a time cell that is no time stands, and the forms a time takes, for its error: the line
  // of the file it is on and its column as a spreadsheet names it.
  std::string timeCell(CsvLine& f, int fno) const {
    const std::string_view first = f.raw(1), cell = f.raw(fno);
    const auto before = std::count(first.data(), cell.data(), '\n');
    return " in line " + std::to_string(recordLine_ + before) + " of the Pop Out file, column " + columnName(fno) +
           ": times are " + TIMEFORMS;
  }
  void settle(InColumn& c);
  void readCode(std::string_view text, InCell& cell, const InColumn& c, const InRow& r);
  void dayRule(InColumn& c, const InRow& r, InCell& cell, RECNO existing, const std::string& typed);
};

void PopIn::freqAction(CsvLine& f, int action) {
  FreqActionRec r;
  r.action = action;
  std::int64_t n = 0;
  std::string numText = trimmed(f.textv(3));
  if (!blankInteger(numText, n)) {
    error("ERROR, non-numeric frequency number in frequency action record: " + numText);
    r.freqListed = std::string(numText.size() < 11 ? 11 - numText.size() : 0, ' ') + numText.substr(0, 11);
    n = 0;
  } else if (n < 0 || n > NFREQ) {
    r.freqListed = fmt::I(n, 11);
    error("ERROR, frequency action frequency number less than zero or greater than the number of existing "
          "frequency records " + fmt::I(n, 7));
    n = 0;
  }
  if (r.freqListed.empty()) {
    r.freqListed = fmt::I(n, 11);
    r.freqZero = n == 0;
  }
  r.freqNo = n;
  if (n >= 1) {
    r.start = FREQ[n].start_time;
    r.end = FREQ[n].end_time;
  }
  r.tripId = std::string(f.textv(4));
  r.tripNo = lookup(trips_, r.tripId);
  if (r.tripNo == 0) error("ERROR, trip_id in frequency action record not in database " + trimmed(r.tripId));
  // The row as Pop Out wrote it for record n: its trip, and its times to the second and headway in
  // whole seconds as the record holds them (however a spreadsheet rewrote the numbers).
  const FreqRec* held = n >= 1 ? &FREQ[n] : nullptr;
  bool unchanged = held && held->FREQ_TRIPNO >= 1 && held->FREQ_TRIPNO <= NTRIPS &&
                   SAMEAPARTFROMLINEENDS(trimmed(r.tripId), trimmed(TRIPS[held->FREQ_TRIPNO].trip_id.view()));
  for (int k = 5; k <= 6; ++k) {
    std::string t = trimmed(f.text(k));
    float v = 0;
    const bool blank = TRIMBOTH(t).empty(), read = !blank && readTime(t, v);
    if ((blank && action == UPDATE) || (!blank && !read))
      error("ERROR, unrecognizable time coded for a frequency action record" + (t.empty() ? "" : " " + t.substr(0, 20)) +
            timeCell(f, k));
    else if (read)
      (k == 5 ? r.start : r.end) = v;
    unchanged = unchanged && read &&
                std::fabs(static_cast<double>(v) - (k == 5 ? held->start_time : held->end_time)) * 60.0 < 0.5;
  }
  std::string hw = trimmed(f.textv(7));
  std::int64_t secs = 0;
  bool numeric = blankInteger(hw, secs);
  r.headwayMin = static_cast<float>(secs) / 60.0f;
  unchanged = unchanged && numeric && !hw.empty() &&
              secs == std::llround(static_cast<double>(held->FREQ_HDWYMIN) * 60.0);
  if (unchanged) {
    // A row the user did not change is taken as it stands, as a time cell left as shown is: its
    // record's own values, a headway of 0 (which the frequency editor accepts) too.
    r.tripNo = held->FREQ_TRIPNO;
    r.start = held->start_time;
    r.end = held->end_time;
    r.headwayMin = held->FREQ_HDWYMIN;
  } else if (!numeric || !(r.headwayMin > 0 && r.headwayMin < 1440)) {
    error("ERROR, non-numeric headway_sec value or less than 1 or greater than 86,400 seconds " + hw);
  }
  actions.push_back(r);
}

// Settles a column's action by the frequency action records: a CONVERT turns the implied trips of
// its frequency record into new trips, and deletes the reference trip when every record on it is
// CONVERT.
void PopIn::settle(InColumn& c) {
  if (actions.empty()) return;
  const RECNO t = c.tripNo;
  std::vector<bool> converts(actions.size(), false);
  for (std::size_t k = 0; k < actions.size(); ++k) {
    const FreqActionRec& a = actions[k];
    if (a.tripNo != t) {
      if (c.freqType == 3 && c.freqNum == a.freqNo && a.action == CONVERT) c.action = "ADD   ";
    } else if (a.action == CONVERT) {
      if (c.freqType == 3) {
        c.action = "ADD   ";
        if (lookup(trips_, c.tripId) != 0) c.action = "RETAIN";
      } else if (c.freqType == 2) {
        converts[k] = true;
      }
    }
  }
  if (c.freqType != 2) return;
  int verdict = -1;
  for (std::size_t k = 0; k < actions.size(); ++k) {
    if (converts[k]) {
      if (verdict != 0) verdict = 1;
    } else if (actions[k].tripNo == t) {
      verdict = 0;
    }
  }
  if (verdict == 1) c.action = "DELETE";
}

// A stop code is read whole: blank, XXXXXXX, or seven characters TTss999 (the seconds three
// digits); anything else is unreadable.
void PopIn::readCode(std::string_view text, InCell& cell, const InColumn& c, const InRow& r) {
  const std::string code = trimmed(text);
  cell.code = code;
  if (code.empty() || code == "XXXXXXX") return;
  if (code.size() != 7) {
    error("ERROR, stop code is not seven characters TTss999, XXXXXXX or blank: trip " + trimmed(c.tripId) + " stop " +
          (r.stop != 0 ? trimmed(STOP[r.stop].stop_id.view()) : std::string()) + " " + code);
    return;
  }
  const std::string tt = code.substr(0, 2), pd = code.substr(2, 2);
  if (tt == "ET")
    cell.untimed = true;
  else if (tt != "TP")
    error("ERROR, unrecognizable timepoint type (TP or ET) in first characters 1-2 of stop code: " + code);
  static const char* const PDS[] = {"PD", "PU", "DO", "XX"};
  auto it = std::find(std::begin(PDS), std::end(PDS), pd);
  if (it == std::end(PDS))
    error("ERROR, unrecognizable pickup/dropoff type (PD, PU, DO, or XX) in characters 3-4 of stop code: " + code);
  else
    cell.pd = static_cast<int>(it - std::begin(PDS));
  const std::string seconds = code.substr(4, 3);
  if (!std::all_of(seconds.begin(), seconds.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
    error("ERROR, unrecognizable departure later code (000-999) in characters 5-7 of stop code: " + code);
  else
    cell.offsetSec = std::stoi(seconds);
}

// Whether a cell of column c stores a stop time (a time, or an untimed code, not dropped).
bool storesStopTime(const InColumn& c, const InCell& cell) {
  return c.action != "INFO-O" && c.action != "DELETE" && cell.code != "XXXXXXX" && (cell.hasTime || cell.untimed);
}

// Whether a time read from a cell is the stop time's arrival to the second (what Pop Out wrote).
bool showsArrival(float time, const StopTmRec& st) {
  return std::fabs(static_cast<double>(time) - st.arrival_time) * 60.0 < 0.5;
}

// Whether the cell's code is what Pop Out wrote for stop time m (0: none), so that the stop time
// keeps its pickup, drop-off and dwell.
bool keepsCode(RECNO m, const InCell& cell) {
  return m != 0 && (TRIMBOTH(cell.code).empty() ? std::string("TPPD000") : cell.code) == POPSTOPCODE(m);
}

// The arrival and departure that a timed cell gives stop time m (0 for a new one): the stop time's
// own when the cell shows it as written, else the cell's time with the kept dwell or the code's,
// on the whole second a save writes.
void cellTimes(RECNO m, const InCell& cell, float& arr, float& dep) {
  if (keepsCode(m, cell)) {
    const StopTmRec& st = STOPTM[m];
    if (showsArrival(cell.time, st)) {
      arr = st.arrival_time;
      dep = st.departure_time;
    } else {
      arr = cell.time;
      dep = WHOLESECOND(cell.time + (st.departure_time - st.arrival_time));
    }
    return;
  }
  arr = cell.time;
  dep = WHOLESECOND(cell.time + static_cast<float>(cell.offsetSec) / 60.0f);
}

// How far the trip ran backwards from stop time p to stop time e before Pop In, in whole seconds:
// 0 unless both are timed and p came before e along the trip.
std::int64_t ranBehind(RECNO p, RECNO e) {
  if (p == 0 || e == 0) return 0;
  const StopTmRec &a = STOPTM[p], &b = STOPTM[e];
  if (a.STOPTM_TIMED != 1 || b.STOPTM_TIMED != 1 || a.STOPTM_SEQ >= b.STOPTM_SEQ) return 0;
  return SECONDSBEHIND(a.departure_time, b.arrival_time);
}

// The column's next-day rule and order check, down the stop rows in the file's order, in whole
// seconds. A cell that keeps its stop time as Pop Out wrote it (time and code) keeps its time. A
// changed or new time that comes 12 hours or more before the arrival above it is a trip over
// midnight (00:10 under 23:50): it is taken a day later where it lies within the service day and
// the next day puts it at or after that arrival, and the report lists it. Any other time stays as
// typed, and no time below it moves. Then every cell, touched or not: the trip may run backwards
// from the stop time above only where its stop times ran so before, in this order, and no further.
// Anything else is an error naming both stop times (a time typed a little before the one above, a
// row moved above another, sorted rows), or, where the time lies from the arrival above to below
// its departure, a slip into the dwell above. A rebuild of the trip moves nothing.
void PopIn::dayRule(InColumn& c, const InRow& r, InCell& cell, RECNO existing, const std::string& typed) {
  const bool kept = existing != 0 && STOPTM[existing].STOPTM_TIMED == 1 && showsArrival(cell.time, STOPTM[existing]) &&
                    keepsCode(existing, cell);
  const std::string trip = trimmed(c.tripId), stop = r.stop != 0 ? trimmed(STOP[r.stop].stop_id.view()) : "";
  const bool above = c.lastArr != -999.0f;
  constexpr std::int64_t HALFDAY = 12 * 3600;
  bool later = false;
  if (!kept && above && MOVESTONEXTDAY(cell.time, c.lastArr) && TIMEDIFF(c.lastArr, cell.time) >= HALFDAY) {
    cell.time = WHOLESECOND(cell.time + MINUTESADAY);
    later = true;
  }
  float arr = 0, dep = 0;
  cellTimes(existing, cell, arr, dep);
  // Named once: the cells below go on from this one (or, after a slip, from the one above it).
  if (above && SECONDSBEHIND(c.lastDep, arr) > ranBehind(c.lastRec, existing)) {
    if (TIMEDIFF(arr, c.lastArr) >= 0) {
      error("ERROR, time coded for a stop falls within the dwell of the stop before it (from its arrival to its "
            "departure): trip " + trip + " stop " + stop + " " + typed);
      return;
    }
    error("ERROR, time coded for a stop leaves the trip running backwards further than before: trip " + trip +
          " stop " + c.lastStop + " " + MIN2TIME(c.lastDep).substr(0, 8) + ", then stop " + stop + " " +
          MIN2TIME(arr).substr(0, 8));
  }
  c.lastArr = arr;
  c.lastDep = dep;
  c.lastRec = existing;
  c.lastStop = stop;
  if (later)
    notes.push_back("Time taken as a later day: trip " + trip + " stop " + stop + " stored as " +
                    MIN2TIME(c.lastArr).substr(0, 8));
}

void PopIn::read(const std::string& path) {
  trips_ = firstRecords(NTRIPS, [](RECNO k) { return TRIPS[k].trip_id.view(); });
  routes_ = firstRecords(NROUTES, [](RECNO k) { return ROUTES[k].route_id.view(); });
  services_ = firstRecords(NSERVICE, [](RECNO k) { return SERVICE[k].service_id.view(); });
  for (RECNO k = 1; k <= NSTOP; ++k) {
    if (STOP[k].stop_name.view().find('\n') != std::string_view::npos)
      stopNames_.insert(LFLINEENDS(trimmed(STOP[k].stop_name.view())));
    stops_.add(STOP[k].stop_id.view(), k, false);
  }
  if (!in_.open(path))
    throw Fatal{"Error: Could not open Pop Out file for reading: " + trimmed(path) +
                " Make sure that the file&directory exists and the file is not open in another program."};
  std::string line;
  CsvLine f;

  // The head: everything up to the Route_ID row; its frequency action records are kept. A record
  // is a row in the list under the FREQ_ACTION heading (up to a row whose cells 2 to 7 are blank),
  // or a row anywhere whose second cell begins with an action. Its action is read whole: any other
  // word is an error.
  bool route = false;
  bool tooManyActions = false;
  bool inList = false;
  for (int n = 1; n <= 9999; ++n) {
    if (!next(line))
      throw Fatal{"Error: Premature end of file prior to route identification. Correct Pop Out file or "
                  "re-generate using Pop Out"};
    // The report shows a record over several lines on one line.
    std::string shown = line.substr(0, 120);
    std::replace_if(shown.begin(), shown.end(), [](char ch) { return ch == '\r' || ch == '\n'; }, ' ');
    echo.push_back(fmt::I(n, 5) + ">" + shown);
    f.set(line);
    if (begins(upper(f.textv(1)), "ROUTE_ID-->")) {
      route = true;
      break;
    }
    const std::string typed = trimmed(f.text(2)), w = upper(typed);
    if (w == "FREQ_ACTION") {
      inList = true;
      continue;
    }
    bool blank = true;
    for (int k = 2; k <= 7; ++k) blank = blank && TRIMBOTH(f.text(k)).empty();
    if (inList && blank) inList = false;
    if (blank || (inList && w.find_first_not_of('=') == std::string::npos)) continue;  // its underline
    int a = 0;
    while (a < 4 && w != FREQACTIONS[a]) ++a;
    if (a == 4) {
      if (inList || actionRow(f))
        error("ERROR, frequency action not valid (RETAIN, DELETE, CONVERT, or UPDATE) in line " +
              std::to_string(recordLine_) + ": " + typed);
    } else if (actions.size() >= MAXFREQACTION) {
      if (!tooManyActions) error("ERROR, more than 5000 frequency action records in pop out file");
      tooManyActions = true;
    } else {
      freqAction(f, a + 1);
    }
  }
  if (!route)
    throw Fatal{"Error: Route_ID row does not exist. Correct Pop Out file or re-generate using Pop Out."};
  headRead = true;
  routeId = std::string(f.textv(4));
  routeNo = lookup(routes_, routeId);
  if (routeNo == 0) error("ERROR, route in pop out file does not exist in route database: " + trimmed(routeId));

  // The label rows, by position.
  std::string tripRow, actionRow, numRow = "No Frequency", typeRow = "No Frequency", serviceRow;
  if (!next(tripRow))
    throw Fatal{"Error: Trip_ID row does not exist. Correct Pop Out file or re-generate using Pop Out."};
  if (!next(actionRow))
    throw Fatal{"Error: Action row does not exist. Correct Pop Out file or re-generate using Pop Out."};
  const std::string serviceMissing =
      "Error: Service_ID row does not exist. Correct Pop Out file or re-generate using Pop Out.";
  if (!next(serviceRow)) throw Fatal{serviceMissing};
  if (begins(upper(CsvLine(serviceRow).textv(1)), "FREQUENCY_#-->")) {
    numRow = serviceRow;
    if (!next(typeRow))
      throw Fatal{"Error: Frequency Type row does not exist. Correct Pop Out file or re-generate using Pop Out."};
    if (!next(serviceRow)) throw Fatal{serviceMissing};
  }
  CsvLine trip(tripRow), act(actionRow), num(numRow), typ(typeRow), serv(serviceRow);
  auto label = [](CsvLine& l) { return upper(l.textv(1)); };
  if (!begins(label(trip), "TRIP_ID-->"))
    throw Fatal{"Error: Trip_ID row does not exist. Correct Pop Out file or re-generate using Pop Out."};
  if (!begins(label(act), "ACTION-->"))
    throw Fatal{"Error: Action row does not exist. Correct Pop Out file or re-generate using Pop Out."};
  const bool hasNum = begins(label(num), "FREQUENCY_#-->");
  if (!hasNum && !begins(label(num), "NO FREQUENCY"))
    throw Fatal{"Error: Frequency # row does not exist. Correct Pop Out file or re-generate using Pop Out."};
  const bool hasType = begins(label(typ), "FREQUENCY_TYPE-->");
  if (!hasType && !begins(label(typ), "NO FREQUENCY"))
    throw Fatal{"Error: Frequency Type row does not exist. Correct Pop Out file or re-generate using Pop Out."};

  // The trip columns, every pair up to the last cell of the label rows. A pair whose trip_id cell is
  // blank is a removed column, its trip left as it is, when it holds no value (the stop rows are
  // checked as they are read); the pairs after it are read as usual.
  std::unordered_map<std::string, int> seen;
  RECNO newTrips = 0;
  std::unordered_set<std::string> newIds;
  const int lastCell = std::max({trip.cells(), act.cells(), serv.cells()});
  for (std::int64_t j = 1; j <= MAXTRIPS && 2 * j + 1 <= lastCell; ++j) {
    const int fno = static_cast<int>(2 * j + 1);
    InColumn c;
    c.fno = fno;
    c.tripId = tripIdCell(trip.textv(fno));
    if (hasNum) {
      std::string v = upper(num.textv(fno));
      std::int64_t n = 0;
      if (v.substr(0, 3) != "N/A" && blankInteger(padded(v, 5), n) && n >= 0 && n <= NFREQ) c.freqNum = n;
    }
    if (hasType) {
      std::string v = padded(upper(typ.textv(fno)), 10);
      c.freqType = v == "REFERENCE " ? 2 : v == "REPEATED_T" ? 3 : 1;
    }
    if (TRIMBOTH(c.tripId).empty()) {
      if (!TRIMBOTH(act.text(fno)).empty())
        valueWithoutTrip(fno, "Action--> row", act.text(fno));
      else if (!TRIMBOTH(serv.text(fno)).empty())
        valueWithoutTrip(fno, "Service_ID--> row", serv.text(fno));
      continue;
    }
    // The action is read whole, in any letter case.
    const std::string typed = trimmed(act.text(fno)), word = upper(typed);
    c.action = word == "RETAIN" || word == "DELETE" ? word : word == "ADD" ? "ADD   " : word == "INFO-ONLY" ? "INFO-O" : "";
    if (c.action.empty()) error("ERROR, action not valid (RETAIN, DELETE, ADD, or INFO-ONLY): " + typed);
    c.tripNo = lookup(trips_, c.tripId);
    c.serviceId = std::string(serv.textv(fno)).substr(0, 50);
    c.serviceNo = lookup(services_, c.serviceId);
    if (c.serviceNo == 0)
      error("ERROR, service_id not defined in calendar or calendar_dates file " + trimmed(c.serviceId));
    // An existing trip given another service in its column is given that service.
    if (c.tripNo >= 1 && c.serviceNo >= 1) {
      const RECNO was = TRIPS[c.tripNo].TRIP_SERVICENO;
      c.serviceChanged = was != c.serviceNo && !(was >= 1 && was <= NSERVICE &&
                                                 SAMEAPARTFROMLINEENDS(trimmed(SERVICE[was].service_id.view()),
                                                                       trimmed(c.serviceId)));
    }
    if (good()) {
      settle(c);
      if (c.action != "INFO-O") {
        const std::string id = trimmed(c.tripId);
        if (c.tripNo == 0 && c.action != "ADD   ")
          error("ERROR, trip not found and action not coded as ADD: " + id + " trip no=" + fmt::I(c.tripNo, 6));
        if (c.tripNo == 0 && c.action == "ADD   " && newIds.insert(id).second && NTRIPS + ++newTrips > MAXTRIPS)
          error("ERROR, number of trips already at program maximum: " + fmt::I(MAXTRIPS, 7));
        if (c.tripNo >= 1 && TRIPS[c.tripNo].TRIP_ROUTENO != routeNo)
          error("ERROR, trip already exists but is assigned to another route: " + id);
        if (c.tripNo >= 1 && c.action == "ADD   ") error("ERROR, trip coded as ADD already exists: " + id);
        if (++seen[id] == 2) error("ERROR, trip_id appears in more than one column: " + id);
        // A trip pattern, and so the file, shows at most MAXPATTERN - 1 stops of a trip: the
        // clearing of a longer trip would drop the stop times the file cannot show.
        if (c.tripNo >= 1 && c.action != "DELETE" && FINDSTOPTM(c.tripNo, MAXPATTERN) != 0)
          error("ERROR, trip has more stop times than a pop out file can show, delete its column to leave it "
                "unchanged: " + id);
      }
    }
    cols.push_back(std::move(c));
  }

  // The heading row.
  const std::string stopIdMissing =
      "Error: STOP_ID row does not exist. Correct Pop Out file or re-generate using Pop Out.";
  if (!next(line)) throw Fatal{stopIdMissing};
  {
    std::string h = upper(line.substr(0, 100));
    if (h.substr(0, 7) != "STOP_ID" && h.substr(0, 7) != "\"STOP_I") {
      SHOWBOX("STOP_ID Row=" + line.substr(0, 7) + "<", "TEMPORARY", MsgIcon::Warning);
      throw Fatal{stopIdMissing};
    }
  }

  // The stop rows; every other line is skipped.
  std::int64_t stopRows = 0, newStopTimes = 0;
  while (next(line)) {
    if (TRIMBOTH(line).empty()) continue;
    std::string head = upper(line.substr(0, 6));
    if (head.substr(0, 5) != "STOP>" && head != "\"STOP>") continue;
    if (++stopRows == MAXSTOPROWS + 1) error("ERROR, more than 1500 stop rows in pop out file");
    f.set(line);
    std::string_view cell1 = f.text(1);
    std::string stopId(cell1.size() > 5 ? cell1.substr(5) : std::string_view());
    InRow r;
    r.stop = stopById(stopId);
    if (r.stop == 0)
      error("ERROR, stop_id in stop line " + fmt::I(stopRows, 7) + " not defined in stops file: " + trimmed(stopId));
    r.visit = 1 + std::count_if(rows.begin(), rows.end(), [&](const InRow& o) { return o.stop == r.stop; });
    r.cells.resize(cols.size());
    // A value in a cell of no trip column: a removed column's, or one after the last.
    for (int k = 3, j = 0; k <= f.cells(); ++k) {
      while (j < static_cast<int>(cols.size()) && cols[static_cast<std::size_t>(j)].fno + 1 < k) ++j;
      if (j < static_cast<int>(cols.size()) && cols[static_cast<std::size_t>(j)].fno <= k) continue;
      if (!TRIMBOTH(f.text(k)).empty()) valueWithoutTrip(k, "stop line " + std::to_string(stopRows), f.text(k));
    }
    for (std::size_t j = 0; j < cols.size(); ++j) {
      InColumn& c = cols[j];
      if (c.action == "INFO-O") continue;
      InCell& cell = r.cells[j];
      // The trip's stop time that Pop Out wrote in this cell, if any.
      const RECNO existing = c.tripNo >= 1 && r.stop != 0 ? FINDSTOPVISIT(c.tripNo, r.stop, r.visit) : 0;
      const int fno = c.fno;
      std::string t = trimmed(f.text(fno));
      const bool timeRead = !TRIMBOTH(t).empty() && readTime(t, cell.time);
      if (!TRIMBOTH(t).empty() && !timeRead)
        error("ERROR, unrecognizable time coded for a stop " + t.substr(0, 20) + timeCell(f, fno));
      readCode(f.text(fno + 1), cell, c, r);
      if (timeRead) {
        cell.hasTime = true;
        // A time that is not stored (untimed, dropped, or in a deleted trip) takes no part.
        if (!cell.untimed && cell.code != "XXXXXXX" && c.action != "DELETE") dayRule(c, r, cell, existing, trimmed(t));
      }
      if (storesStopTime(c, cell) && existing == 0) ++newStopTimes;
    }
    rows.push_back(std::move(r));
  }
  if (in_.failed()) throw Fatal{"Error: Could not read Pop Out file: " + trimmed(path)};
  if (NSTOPTM + newStopTimes > MAXSTOPTM)
    error("ERROR, number of stop_time records would exceed program limits: " + fmt::I(NSTOPTM + newStopTimes, 10));
  in_.close();
}

// Stores the cell of column c at row r into stop time m (reused or new). A reused stop time whose
// cell says what Pop Out wrote for it keeps its pickup, drop-off and dwell, and its time when the
// cell shows it to the second, so that an untouched round trip changes nothing.
void store(RECNO m, bool reused, const InCell& cell) {
  StopTmRec& st = STOPTM[m];
  const bool kept = reused && keepsCode(m, cell);
  float arr = 0, dep = 0;
  if (!cell.untimed) cellTimes(kept ? m : 0, cell, arr, dep);
  if (!cell.untimed || !kept) {
    st.arrival_time = arr;
    st.departure_time = dep;
  }
  st.STOPTM_TIMED = cell.untimed ? 0 : 1;
  st.STOPTM_DELETED = 0;
  if (kept) return;  // its pickup and drop-off stay
  static const std::int8_t PICKUP[] = {0, 0, 1, 1}, DROPOFF[] = {0, 1, 0, 1};
  st.pickup_type = PICKUP[cell.pd];
  st.drop_off_type = DROPOFF[cell.pd];
}

// The rebuilds after the tables changed, with the previously selected trip selected again when it
// still belongs to a trip group.
void rebuild() {
  const RECNO remembered = SELECTEDTRIP();
  INDEXTRIP();
  STOPTMINDEX();
  BUILDTRIPGROUPS();
  REFRESHSELECTORS(KeepSelection::RouteAndTrip, SHOWNROUTE, remembered);
  PORTS().main->invalidate();
  UNSAVEDEDITS = 1;
  SAVEGTFSBINARY(99, 0);
}

void apply(PopIn& p) {
  // The review made sure of the room for the new trips and stop times: nothing below stops part way.
  bool applied = false;
  if (!p.cols.empty()) {
    for (const FreqActionRec& a : p.actions) {
      if (a.freqNo < 1 || a.freqNo > NFREQ) continue;
      FreqRec& fr = FREQ[a.freqNo];
      if (a.action == DELETEREC || a.action == CONVERT) fr.FREQ_DELETED = 1;
      if (a.action == UPDATE) {
        fr.FREQ_DELETED = 0;
        fr.FREQ_TRIPNO = a.tripNo;
        fr.start_time = a.start;
        fr.end_time = a.end;
        fr.FREQ_HDWYMIN = a.headwayMin;
      }
    }
  }
  for (InColumn& c : p.cols) {
    if (c.action == "INFO-O") continue;
    if (!applied) SAVEGTFSBINARY(5, 0);
    applied = true;
    UNSAVEDEDITS = 1;
    if (c.tripNo != 0) {
      if (c.serviceChanged) TRIPS[c.tripNo].TRIP_SERVICENO = c.serviceNo;
      continue;
    }
    TripRec& t = TRIPS[++NTRIPS];
    c.tripNo = NTRIPS;
    t = TripRec{};
    t.trip_id = c.tripId;
    t.TRIP_ROUTENO = p.routeNo;
    t.TRIP_SERVICENO = c.serviceNo;
    t.direction_id = HAS_DIRECTION_ID == 1 ? 0 : -1;  // no direction_id column for a feed without one
    t.block_id = "";
    t.trip_headsign = "";
    t.trip_short_name = "";
    t.shape_id = "";
  }
  // Each trip's stop times in the order they stood, to tell whether the file changed that order.
  std::vector<std::vector<RECNO>> before(p.cols.size()), after(p.cols.size());
  for (std::size_t j = 0; j < p.cols.size(); ++j) {
    InColumn& c = p.cols[j];
    if (c.action == "INFO-O") continue;
    TripRec& t = TRIPS[c.tripNo];
    if (c.action == "DELETE") {
      t.TRIP_DELETED = 1;
      continue;
    }
    t.TRIP_DELETED = 0;
    for (std::int64_t s = 1; s <= 5000; ++s) {
      RECNO m = FINDSTOPTM(c.tripNo, s);
      if (m == 0) break;
      STOPTM[m].STOPTM_DELETED = 1;
      before[j].push_back(m);
    }
  }
  for (const InRow& r : p.rows) {
    for (std::size_t j = 0; j < p.cols.size(); ++j) {
      const InColumn& c = p.cols[j];
      const InCell& cell = r.cells[j];
      if (!storesStopTime(c, cell)) continue;
      RECNO m = FINDSTOPVISIT(c.tripNo, r.stop, r.visit);
      const bool reused = m != 0;
      if (!reused) {
        m = ++NSTOPTM;
        STOPTM[m] = StopTmRec{};
        STOPTM[m].STOPTM_TRIPNO = c.tripNo;
        STOPTM[m].STOPTM_STOPNO = r.stop;
      }
      store(m, reused, cell);
      after[j].push_back(m);
      STOPTM[m].STOPTM_SEQ = static_cast<std::int16_t>(after[j].size());
    }
  }
  // A trip whose stop times changed in number or order is numbered afresh; one that keeps them
  // keeps the stop_sequence values it was loaded with.
  for (std::size_t j = 0; j < p.cols.size(); ++j) {
    if (before[j] == after[j]) continue;
    for (RECNO m : after[j]) STOPTM[m].STOPTM_LOADSEQ = STOPTM[m].STOPTM_SEQ;
  }
  rebuild();
}

}  // namespace

bool POPINTIME(std::string_view text, float& minutes) {
  std::int32_t h = 0;
  int m = 0, s = 0, digits = 0;
  if (!TIMEPARTS(text, h, m, s, digits) || digits > 2 || h > MAXPOPHOURS) return false;
  minutes = WHOLESECOND(static_cast<float>(h * 60 + m) + static_cast<float>(s) / 60.0f);
  return true;
}

namespace {

// The head of the file echoed into the report, then, once the head was read through, the list of
// its frequency action records: before any fatal label-row error or review summary.
void writeHead(const PopIn& p) {
  const int u = UNIT_REPORT;
  for (const std::string& e : p.echo) WRITELINE(u, e);
  if (!p.headRead || p.actions.empty()) return;
  WRITELINE(u, "Frequency Action Records");
  WRITELINE(u, " Actions: 1=RETAIN, 2=DELETE, 3=CONVERT, 4=UPDATE");
  WRITELINE(u, "  #   ACTION# FREQUENCY# TRIP_NO       TRIP_ID                   START     END    HDWYMIN");
  WRITELINE(u, "===== ======= ========== ======= ============================== ======== ======== =======");
  for (std::size_t k = 0; k < p.actions.size(); ++k) {
    const FreqActionRec& a = p.actions[k];
    WRITELINE(u, fmt::I(static_cast<std::int64_t>(k + 1), 5) + fmt::I(a.action, 8) + a.freqListed +
                     fmt::I(a.tripNo, 8) + " " +
                     fmt::L(a.tripNo == 0 ? std::string("Unknown trip") : std::string(TRIPS[a.tripNo].trip_id.view()), 30) +
                     " " + MIN2TIME(a.start).substr(0, 8) + " " + MIN2TIME(a.end).substr(0, 8) +
                     fmt::F(a.headwayMin, 8, 2));
  }
  for (std::size_t k = 0; k < p.actions.size(); ++k)
    if (p.actions[k].freqZero)
      WRITELINE(u, "Frequency action record " + std::to_string(k + 1) + ": FREQ_# 0 - no frequency record created");
}

}  // namespace

void POPIN() {
  std::string path = JOINPATH(GTFSDIR.view(), "popout.csv");
  FULL_FILE_NAME = path;
  PopIn p;
  try {
    p.read(path);
  } catch (const Fatal& f) {
    writeHead(p);
    LONGMESSAGE = f.text;
    SHOWBOX(LONGMESSAGE, "Error", MsgIcon::Error);
    return;
  }
  const int u = UNIT_REPORT;
  writeHead(p);
  if (!p.good()) {
    WRITELINE(u, " ");
    WRITELINE(u, "Pop Out error summary");
    for (const std::string& e : p.errors) WRITELINE(u, TRIM(e));
    const std::size_t n = std::min(p.errorCount, MAXPOPERROR);
    LONGMESSAGE = fmt::I(static_cast<std::int64_t>(n), 6) +
                  " errors found in pop in file.  Report file will open and errors are shown at end. Please "
                  "correct pop out file and try to pop in again.";
    SHOWBOX(LONGMESSAGE, "ERROR", MsgIcon::Error);
    FLUSHUNITS();
    PORTS().shell->showInEditor(std::string(TRIMBOTH(REPORTFILENAME.view())));
    return;
  }
  WRITELINE(u, " ");
  WRITELINE(u, "Pop Out summary");
  WRITELINE(u, " ");
  WRITELINE(u, "Route:" + fmt::I(p.routeNo, 5) + ": " + trimmed(p.routeId));
  WRITELINE(u, "Number of trips to process:" + fmt::I(static_cast<std::int64_t>(p.cols.size()), 5));
  WRITELINE(u, " ");
  WRITELINE(u, " No.    trip_no  trip_id                                            service_id");
  WRITELINE(u, "====== ========= ================================================== =========================");
  for (std::size_t j = 0; j < p.cols.size(); ++j) {
    const InColumn& c = p.cols[j];
    if (c.action == "INFO-O") continue;
    std::string line = fmt::I(static_cast<std::int64_t>((c.fno - 1) / 2), 6);
    if (c.tripNo != 0)
      line += fmt::I(c.tripNo, 10) + " " + fmt::L(TRIPS[c.tripNo].trip_id.view(), 50);
    else
      line += " TBD-added " + fmt::L(c.tripId, 50);
    WRITELINE(u, line + " " + fmt::L(c.serviceId, 25));
  }
  bool serviceLines = false;
  for (const InColumn& c : p.cols) {
    if (c.action == "INFO-O" || !c.serviceChanged) continue;
    if (!serviceLines) WRITELINE(u, " ");
    serviceLines = true;
    const RECNO was = TRIPS[c.tripNo].TRIP_SERVICENO;
    WRITELINE(u, "Service_id changed: trip " + trimmed(TRIPS[c.tripNo].trip_id.view()) + " from " +
                     (was >= 1 && was <= NSERVICE ? trimmed(SERVICE[was].service_id.view()) : std::string()) + " to " +
                     trimmed(c.serviceId));
  }
  if (!p.notes.empty()) {
    WRITELINE(u, " ");
    for (const std::string& n : p.notes) WRITELINE(u, n);
  }
  for (const std::string& e : p.echo) WRITELINE(u, e);
  // Everything Pop In applies is one edit of the working copy; a limit that ends it part way is told
  // once what it applied is written.
  std::string stopped;
  WCEDIT([&] {
    WCEDITKIND(WcEditKind::PopIn);
    try {
      apply(p);
    } catch (const Fatal& f) {
      stopped = f.text;
    }
  });
  if (!stopped.empty()) {
    MESSAGE = stopped;
    SHOWBOX(MESSAGE, "Error", MsgIcon::Error);
  }
}

namespace {
CommandHandler popInHandler(IDC_POPIN, POPIN);
}  // namespace

}  // namespace vm
