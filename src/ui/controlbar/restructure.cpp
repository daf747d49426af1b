// The restructure buttons: "Define GTFS Restructure" writes the definition file and opens it in the
// spreadsheet program; "Apply/Save GTFS Restructure" reads it back, checks every row it knows,
// asks for the output folder, lists the restructure in the report file and has the restructured
// save write the reduced feed there.
//
// The definition file (comma-separated, CRLF lines, cells in double quotes with inner quotes
// doubled; a value may hold a line break, and the reader takes such a row whole):
//   1. rows 1 to 27: title, instructions, the "Allstops?" row (key, ">>>>", ALL or IN-USE) and
//      the route headings;
//   2. one row per live route: "Rte#" + record number in 4, "'" + route_id, short and long name,
//      route_type in 1, ">>>>", "KEEP", then the four cells the user fills (new route_id, short
//      name, long name, type);
//   3. the stop headings, then one row per stop: "Stp#" + record number in 6, stop_id, stop_name,
//      "lat,lon", ">>>>", then the new stop_id and stop_name cells and five unused ones.
// The reader knows rows by their first cell alone; every other row is ignored, but for the headings
// of the route and stop rows, which give the cells those rows must have.
#include "ui/controlbar/restructure.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/units.h"
#include "feed/fields.h"
#include "feed/position.h"
#include "feed/tables.h"
#include "port/commands.h"
#include "port/messages.h"
#include "resource.h"
#include "save/savegtfs.h"
#include "ui/controlbar/controlbar.h"
#include "ui/mapwindow/startup.h"

namespace vm {

namespace {

using fmt::I;
using fmt::L;

constexpr std::size_t LINELIMIT = 32000;  // a longer row is cut
constexpr std::size_t CELLTEXT = 80;      // new ids and names are cut to this
constexpr std::size_t KEYTEXT = 15;       // the key cell
constexpr std::size_t TYPETEXT = 20;      // the new route type cell
constexpr std::size_t LONGLIMIT = 450;    // a box text with a variable part is cut to this

// ---- writing

// A cell in double quotes, inner double quotes doubled, so that every value (a line break in it
// too) stays in its cell.
std::string q(std::string_view text) { return QUOTEFIELD(text, true); }
std::string commas(int n) { return std::string(static_cast<std::size_t>(n), ','); }

const std::string RULE210(210, '=');
const std::string DASHES = "------------";

}  // namespace

std::string RESTRUCTUREFILENAME() {
  std::string folder(TRIMBOTH(GTFSDIR.view()));
  const char* name = "GTFS_Restructure_Definitions.csv";
  return folder.empty() ? std::string(name) : JOINPATH(folder, name);
}

void WRITERESTRUCTUREFILE(fio::Writer& out) {
  auto row = [&](const std::string& s) { out.line(s); };
  auto text10 = [&](std::string_view t) { row(q(t) + commas(10)); };
  text10("Velomark GTFS Restructure Definition File");
  row(commas(10));
  text10("This file has three sections in which the user indicates how to adjust the new GTFS file:");
  text10("  1. Specify whether the \"Apply\" step will save all stops or only those stops that are used in the "
         "selected set of routes");
  row(q("  2. Revise  routes:"));
  text10("    a. Specify how to change route_ids (used in in cases where other software packages have assigned "
         "random IDs rather than regular, established IDs maintained by scheduling software packages)");
  text10("    b. Designate which routes to be are saved (used to split a single GTFS file in mulitple files)");
  text10("  3. Specify how stop_ids should be changed (used in cases where other software packages have created "
         "stop_ids that are long, awkward, or inconsistent with an agency's stop IDs)");
  row(commas(10) + " ");
  text10("In each of the following lines, users should only edit columns that follow the characters \">>>>\".  The "
         "columns before the \">>>>\" are used by Velomark as keys to the database and changes there will have "
         "unpredictable results.");
  row(commas(10) + " ");
  text10("When editing is complete, this file must be saved with its original name to its original location (the "
         "folder where the original GTFS file is located).   In cases where multiple new files are to be saved "
         "with different sets of routes,");
  text10("it is not necessary to push the \"Define GTFS Restructure\" button each time.  Instead, the user can "
         "simply change the routes selected to be saved, re-save this file and push the \"Apply/Save\" button.");
  row(commas(10));
  text10(RULE210);
  text10("SECTION 1");
  text10("Should the \"Apply\" step save all stops or just the stops used in the selected set of routes. (Type "
         "\"ALL\" or \"IN-USE\") in the line below.");
  row(q("Allstops?") + "," + q(">>>>") + "," + q("ALL") + commas(8));
  row(q(RULE210));
  row(q("SECTION 2"));
  text10("Route identifier update");
  row(commas(6));
  row(q("Existing route identifiers") + commas(6) +
      q("New route identifiers (empty or blank field means leave original identifies intact)") + commas(4));
  const std::string routeDashes = q(DASHES) + "," + q(DASHES) + "," + q(DASHES) + "," + q(DASHES) + "," + q(DASHES) +
                                  ",," + q(DASHES) + "," + q(DASHES) + "," + q(DASHES) + "," + q(DASHES) + "," + q(DASHES);
  row(routeDashes);
  row(commas(6) + "\"\"\"KEEP\"\"\" or" + commas(4));
  row(q("RouteNo.") + "," + q("route_id") + "," + q("route_short_name") + "," + q("route_long_name") + "," +
      q("route_type") + ",,\"\"\"DROP\"\"\"," + q("route_id") + "," + q("route_short_name") + "," +
      q("route_long_name") + "," + q("route_type"));
  row(routeDashes);
  for (RECNO k = 1; k <= NROUTES; ++k) {
    const RouteRec& r = ROUTES[k];
    if (r.ROUTE_DELETED == 1) continue;
    row(q("Rte#" + I(k, 4)) + "," + q("'" + r.route_id.str()) + "," + q(r.route_short_name.view()) + "," +
        q(r.route_long_name.view()) + "," + q(I(r.route_type, 1)) + "," + q(">>>>") + "," + q("KEEP") + commas(4));
  }
  text10(RULE210);
  text10("SECTION 3");
  text10("Stop identifier update");
  row(commas(10));
  row(q("Existing stop identifiers") + commas(5) +
      q("New stop identifiers (empty or blank field means leave original identifies intact)") + commas(6));
  const std::string stopDashes =
      q(DASHES) + "," + q(DASHES) + "," + q(DASHES) + "," + q(DASHES) + ",," + q(DASHES) + "," + q(DASHES) + commas(4);
  row(stopDashes);
  row(q("StopNo.") + "," + q("stop_id") + "," + q("stop_name") + "," + q("lat/long") + ",," + q("stop_id") + "," +
      q("stop_name") + commas(5));
  row(stopDashes);
  for (RECNO k = 1; k <= NSTOP; ++k) {
    const StopRec& s = STOP[k];
    row(q("Stp#" + I(k, 6)) + "," + q(s.stop_id.view()) + "," + q(s.stop_name.view()) + "," +
        q(COORDINATETEXT(s.stop_lat, 10) + "," + COORDINATETEXT(s.stop_lon, 11)) + "," + q(">>>>") + commas(7));
  }
}

void DEFINERESTRUCTURE() {
  std::string path = RESTRUCTUREFILENAME();
  fio::Writer out;
  bool written = out.open(path);
  if (written) {
    WRITERESTRUCTUREFILE(out);
    written = out.close();
  }
  if (!written) {
    LONGMESSAGE = "Error: Could not create GTFS restructuring file: " + path +
                  " Make sure that the directory exists and the file is not open in another program.";
    if (LONGMESSAGE.size() > LONGLIMIT) LONGMESSAGE.resize(LONGLIMIT);
    SHOWBOX(LONGMESSAGE, "Error", MsgIcon::Error);
    return;
  }
  PORTS().shell->openAssociated(path);
}

// ---- reading

void RESETRESTRUCTURE() {
  for (RECNO k = 1; k <= NROUTES; ++k) {
    RouteRec& r = ROUTES[k];
    r.ROUTE_KEEP = r.ROUTE_DELETED == 1 ? 0 : 1;
    r.ROUTE_NEWID = r.route_id.view();
    r.ROUTE_NEWSHORTNAME = r.route_short_name.view();
    r.ROUTE_NEWLONGNAME = r.route_long_name.view();
    r.ROUTE_NEWTYPE = r.route_type;
  }
  for (RECNO k = 1; k <= NSTOP; ++k) {
    StopRec& s = STOP[k];
    s.STOP_NEWID = s.stop_id.view();
    s.STOP_NEWNAME = s.stop_name.view();
    s.STOP_KEEP = 0;
  }
}

namespace {

// The identifiers held by a table and its new identifiers, counted, so that a new identifier can
// be checked against every record at once.
class IdCount {
 public:
  void add(std::string_view id) { ++n_[std::string(id)]; }
  void remove(std::string_view id) {
    auto it = n_.find(std::string(id));
    if (it != n_.end() && --it->second == 0) n_.erase(it);
  }
  bool has(std::string_view id) const { return n_.count(std::string(id)) != 0; }

 private:
  std::unordered_map<std::string, int> n_;
};

// A cell as the reader takes it: cut to `width`, NULs as blanks, trailing blanks removed.
std::string cell(CsvLine& csv, int column, std::size_t width, bool nulsAsBlanks = true) {
  std::string c(csv.text(column).substr(0, width));
  if (nulsAsBlanks)
    for (char& ch : c)
      if (ch == '\0') ch = ' ';
  return std::string(TRIM(c));
}

// A whole number with blanks anywhere ignored (all blank: 0); false when it is not one.
bool wholeNumber(std::string_view s, std::int64_t& v) {
  v = 0;
  bool neg = false, sign = false, digits = false;
  for (char c : s) {
    if (c == ' ') continue;
    if ((c == '+' || c == '-') && !sign && !digits) {
      sign = true;
      neg = c == '-';
    } else if (c >= '0' && c <= '9') {
      if (v > (INT64_MAX - 9) / 10) return false;
      v = v * 10 + (c - '0');
      digits = true;
    } else {
      return false;
    }
  }
  if (sign && !digits) return false;
  if (neg) v = -v;
  return true;
}

// A column's name as a spreadsheet shows it: A to Z, then AA, AB and on.
std::string columnLetters(int column) {
  std::string name;
  for (int c = column; c > 0; c = (c - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (c - 1) % 26));
  return name;
}

// Whether the existing identifier of column B is `id`: one leading apostrophe removed, compared at
// full width, apart from its line ends (a spreadsheet saves a line break inside a cell as LF).
bool existingIdIs(CsvLine& csv, std::string_view id) {
  std::string_view b = csv.text(2);
  if (!b.empty() && b[0] == '\'') b.remove_prefix(1);
  return SAMEAPARTFROMLINEENDS(TRIM(b), id);
}

struct Reader {
  RestructureReading result;
  IdCount routeIds, stopIds;
  CsvLine csv;
  std::string row, key;
  std::int64_t at = 0, nextAt = 1;  // the line the row begins on, and the next row's
  int cells = 0;                    // the row's cells
  // The heading of the route rows and of the stop rows: its cells and its line (0 before it).
  struct Heading {
    int cells = 0;
    std::int64_t line = 0;
  } routeHeading, stopHeading;

  Reader() {
    for (RECNO k = 1; k <= NROUTES; ++k) {
      routeIds.add(ROUTES[k].route_id.view());
      routeIds.add(ROUTES[k].ROUTE_NEWID.view());
    }
    for (RECNO k = 1; k <= NSTOP; ++k) {
      stopIds.add(STOP[k].stop_id.view());
      stopIds.add(STOP[k].STOP_NEWID.view());
    }
  }

  void refuse(const std::string& text) {
    LONGMESSAGE = text.substr(0, LONGLIMIT);
    SHOWBOX(LONGMESSAGE, "Error", MsgIcon::Error);
    result.good = false;
  }

  // The record number of the key (characters 5 to 14); false when it is not a number.
  bool number(std::int64_t& n) { return wholeNumber(key.size() > 4 ? std::string_view(key).substr(4, 10) : "", n); }

  void allStops() {
    std::string value = UPPER(cell(csv, 3, 10));
    if (value == "ALL") result.allStops = true;
    else if (value == "IN-USE") result.allStops = false;
    else refuse("Column C of the \"Allstops?\" row must be ALL or IN-USE: " + row);
  }

  bool route() {
    std::int64_t n;
    if (!number(n)) return false;
    if (n < 1 || n > NROUTES) {
      refuse("Illegal route number in RTE# key word.  Route number must be between 1 and the number of current "
             "routes: " + key);
      return true;
    }
    RouteRec& r = ROUTES[n];
    if (!existingIdIs(csv, r.route_id.view()))
      refuse("Route_id in database does not match the existing route_id in the restructure definition file: " + row);
    std::string keep = cell(csv, 7, CELLTEXT);
    if (keep == "KEEP") r.ROUTE_KEEP = 1;
    else if (keep == "DROP") r.ROUTE_KEEP = 0;
    else if (!keep.empty()) refuse("First new field in data record must have \"KEEP\" or \"DROP\": " + row);
    std::string id = cell(csv, 8, CELLTEXT);
    if (!id.empty()) {
      if (routeIds.has(id)) {
        refuse("New route name is duplicate of another route name either in the existing GTFS or a renamed "
               "route_name in the restructured database: " + row);
      } else {
        routeIds.remove(r.ROUTE_NEWID.view());
        r.ROUTE_NEWID = id;
        routeIds.add(r.ROUTE_NEWID.view());
      }
    }
    std::string shortName = cell(csv, 9, CELLTEXT), longName = cell(csv, 10, CELLTEXT);
    if (!shortName.empty()) r.ROUTE_NEWSHORTNAME = shortName;
    if (!longName.empty()) r.ROUTE_NEWLONGNAME = longName;
    std::string type = cell(csv, 11, TYPETEXT);
    if (type.empty()) return true;
    std::int64_t t;
    if (!wholeNumber(type, t) || t < INT32_MIN || t > INT32_MAX)
      refuse("New route type is not an integer (must also be between 0 and 7): " + row);
    else if (t < 0 || t > 7)
      refuse("New route type is not an integer between 0 and 7: " + row);
    else
      r.ROUTE_NEWTYPE = static_cast<std::int16_t>(t);
    return true;
  }

  bool stop() {
    std::int64_t n;
    if (!number(n)) return false;
    if (n < 1 || n > NSTOP) {
      refuse("Illegal stop number in STP# key word.  Stop number must be between 1 and the number of current "
             "stops: " + key);
      return true;
    }
    StopRec& s = STOP[n];
    if (!existingIdIs(csv, s.stop_id.view()))
      refuse("Stop_id in database does not match the existing stop_id in the restructure definition file: " + row);
    std::string id = cell(csv, 6, CELLTEXT);
    if (!id.empty() && id != s.stop_id.view()) {
      if (stopIds.has(id)) {
        refuse("New stop_id is duplicate of another stop_id either in the existing GTFS or a new stop_id in the "
               "restructured database: " + row);
      } else {
        stopIds.remove(s.STOP_NEWID.view());
        s.STOP_NEWID = id;
        stopIds.add(s.STOP_NEWID.view());
      }
    }
    std::string name = cell(csv, 7, CELLTEXT);
    if (!name.empty()) s.STOP_NEWNAME = name;
    return true;
  }

  // A route or stop row has the cells of its heading: a cell more or less (a lost quote that runs
  // two rows together or cells apart) would put values in other columns. Such a row is refused and
  // not used, naming the line it begins on: for a row run together with the next by a lost quote,
  // the line where that quote opened (a row goes on past a line only while a value is open at its
  // end). Rows before their heading are not compared.
  bool fits(const Heading& h) {
    if (h.line == 0 || cells == h.cells) return true;
    refuse("Line " + std::to_string(at) + " of the restructure definition file has " + std::to_string(cells) +
           " cells where its heading (line " + std::to_string(h.line) + ") has " + std::to_string(h.cells) + ": " + row);
    return false;
  }

  // What Define wrote in column `column` of the row of the current key, where it wrote a value of
  // the feed (an identifier or a name, which may hold a line break); nullopt elsewhere.
  std::optional<std::string> defined(int column) {
    std::int64_t n;
    if (key.starts_with("RTE#") && number(n) && n >= 1 && n <= NROUTES) {
      const RouteRec& r = ROUTES[n];
      if (column == 2) return "'" + r.route_id.str();
      if (column == 3) return r.route_short_name.str();
      if (column == 4) return r.route_long_name.str();
    } else if (key.starts_with("STP#") && number(n) && n >= 1 && n <= NSTOP) {
      const StopRec& st = STOP[n];
      if (column == 2) return st.stop_id.str();
      if (column == 3) return st.stop_name.str();
    }
    return std::nullopt;
  }

  // A cell holds a line break only where Define wrote a value that holds one (apart from its line
  // ends: a spreadsheet saves a line break inside a cell as LF). Any other cell that does has lost a
  // quote, and the rows up to the later quote that closed it at a comma or a line end are part of
  // it: read on, their changes would be lost and the cell's would hold them. The row is refused,
  // naming the lines the cell runs over, and the rows it took in are not read.
  bool noLineBreak() {
    bool fine = true;
    csv.lineBreaks([&](int column, int first, int last) {
      if (!fine) return;
      const std::optional<std::string> wrote = defined(column);
      if (wrote && SAMEAPARTFROMLINEENDS(TRIM(csv.text(column)), TRIM(*wrote))) return;
      fine = false;
      refuse("Error: " + LineReader::quoteRunsOn("restructure definition file", at + first - 1,
                                                  "cell in column " + columnLetters(column), at + last - 1));
    });
    return fine;
  }

  // A spreadsheet writes a quote only inside a quoted cell (CSV, RFC 4180), and Define quotes every
  // value. A quote inside a cell that does not begin with one is what is left of a cell whose
  // opening quote was lost: a value over a line break so split leaves a row cut short and the rest
  // of it, with what the user typed there, as a row of no key. The row is refused, naming the line
  // and the cell of the quote.
  bool noStrayQuote() {
    const auto [column, line] = csv.firstStrayQuote();
    if (column == 0) return true;
    refuse("Error: " + LineReader::quoteInside("restructure definition file", at + line - 1,
                                                "cell in column " + columnLetters(column)));
    return false;
  }

  // One row (a record, which may hold line breaks); false when the application must end at once.
  bool line(std::string_view l) {
    at = nextAt;
    nextAt += 1 + std::count(l.begin(), l.end(), '\n');
    csv.set(l);
    cells = csv.cells();
    key = UPPER(cell(csv, 1, KEYTEXT, false));
    if (!noLineBreak() || !noStrayQuote()) return true;
    if (l.size() > LINELIMIT) {
      l = l.substr(0, LINELIMIT);
      csv.set(l);
    }
    if (key == "ALLSTOPS?") {
      row = std::string(TRIM(l));
      allStops();
    } else if (key == "ROUTENO.") {
      routeHeading = {cells, at};
    } else if (key == "STOPNO.") {
      stopHeading = {cells, at};
    } else if (key.starts_with("RTE#")) {
      row = std::string(TRIM(l));
      if (!fits(routeHeading)) return true;
      if (!route()) {
        result.ended = "RTE#";
        return false;
      }
    } else if (key.starts_with("STP#")) {
      row = std::string(TRIM(l));
      if (!fits(stopHeading)) return true;
      if (!stop()) {
        result.ended = "STP#";
        return false;
      }
    }
    return true;
  }
};

}  // namespace

RestructureReading READRESTRUCTURE(const std::function<bool(std::string_view&)>& next) {
  Reader reader;
  std::string_view l;
  while (next(l))
    if (!reader.line(l)) break;
  return reader.result;
}

// ---- stops, listing, folder

void SELECTRESTRUCTURESTOPS(bool allStops) {
  for (RECNO k = 1; k <= NSTOP; ++k) STOP[k].STOP_KEEP = allStops ? 1 : 0;
  if (allStops) return;
  for (RECNO k = 1; k <= NSTOPTM; ++k) {
    const StopTmRec& st = STOPTM[k];
    if (st.STOPTM_DELETED != 0) continue;
    RECNO t = st.STOPTM_TRIPNO;
    if (t < 1 || t > NTRIPS || TRIPS[t].TRIP_DELETED == 1) continue;  // a deleted trip is not written
    RECNO r = TRIPS[t].TRIP_ROUTENO;
    if (r < 1 || r > NROUTES || ROUTES[r].ROUTE_KEEP != 1 || ROUTES[r].ROUTE_DELETED != 0) continue;
    if (st.STOPTM_STOPNO >= 1 && st.STOPTM_STOPNO <= NSTOP) STOP[st.STOPTM_STOPNO].STOP_KEEP = 1;
  }
  // A kept stop's station is in use too (and the station's own parent, for a boarding area's
  // platform), so that the restructured feed keeps its parent links and station transfers.
  std::vector<RECNO> station = PARENTSTATIONS();
  for (RECNO k = 1; k <= NSTOP; ++k) {
    if (STOP[k].STOP_KEEP != 1) continue;
    for (RECNO p = station[static_cast<std::size_t>(k)]; p > 0 && STOP[p].STOP_KEEP != 1;
         p = station[static_cast<std::size_t>(p)])
      STOP[p].STOP_KEEP = 1;
  }
}

void WRITERESTRUCTURELISTING(bool allStops) {
  std::string out;
  auto line = [&](std::string_view l) {
    out += l;
    out += "\r\n";
  };
  auto a = [](std::string_view t) { return L(t, 25); };
  line(std::string(68, '='));
  line("Restructure Parameters");
  line("Output directory:" + RESTRUCTDIR.str());
  line(allStops ? "Stops to be included: All" : "Stops to be included: In-use stops for routes currently being saved");
  // The fare tables name routes that the restructure renames or drops: they are not written. Every
  // other table of the feed folder that the restructured feed does not hold is named too, so that
  // no table goes missing unsaid.
  std::string fares, others;
  const std::string folder(TRIMBOTH(GTFSDIR.view()));
  for (const char* name : RESTRUCTUREDFARETABLES())
    if (fio::EXISTS(JOINPATH(folder, name))) fares += std::string(" ") + name;
  for (const std::string& name : fio::FILESIN(folder)) {
    const std::string upper = UPPER(name);
    bool fare = false;
    for (const char* f : RESTRUCTUREDFARETABLES()) fare = fare || upper == UPPER(f);
    if (upper.ends_with(".TXT") && !fare && !RESTRUCTUREDHOLDS(name)) others += " " + name;
  }
  if (!fares.empty()) line("Fare tables not included:" + fares);
  if (!others.empty()) line("Other tables not included:" + others);
  line("--------routes with coded changes---------------------");
  for (RECNO k = 1; k <= NROUTES; ++k) {
    const RouteRec& r = ROUTES[k];
    if (r.ROUTE_KEEP != 1) continue;
    if (r.route_id == r.ROUTE_NEWID && r.route_short_name == r.ROUTE_NEWSHORTNAME &&
        r.route_long_name == r.ROUTE_NEWLONGNAME && r.route_type == r.ROUTE_NEWTYPE)
      continue;
    line("Modify:" + I(k, 7) + a(r.route_id.view()) + a(r.route_short_name.view()) + a(r.route_long_name.view()) +
         I(r.route_type, 3) + ">>>" + I(r.ROUTE_KEEP, 1) + a(r.ROUTE_NEWID.view()) + a(r.ROUTE_NEWSHORTNAME.view()) +
         a(r.ROUTE_NEWLONGNAME.view()) + I(r.ROUTE_NEWTYPE, 3));
  }
  line("--------routes to be dropped---------------------");
  for (RECNO k = 1; k <= NROUTES; ++k) {
    const RouteRec& r = ROUTES[k];
    if (r.ROUTE_KEEP != 0) continue;
    line("Drop:  " + I(k, 7) + a(r.route_id.view()) + a(r.route_short_name.view()) + a(r.route_long_name.view()) +
         I(r.route_type, 3));
  }
  SELECTRESTRUCTURESTOPS(allStops);
  line("--------stops with coded changes---------------------");
  for (RECNO k = 1; k <= NSTOP; ++k) {
    const StopRec& s = STOP[k];
    if (s.STOP_KEEP != 1 || (s.stop_id == s.STOP_NEWID && s.stop_name == s.STOP_NEWNAME)) continue;
    line("Modify:" + I(k, 7) + a(s.stop_id.view()) + a(s.stop_name.view()) + ">>>" + a(s.STOP_NEWID.view()) +
         a(s.STOP_NEWNAME.view()));
  }
  line("-----------stops to be dropped-----------------------");
  for (RECNO k = 1; k <= NSTOP; ++k) {
    const StopRec& s = STOP[k];
    if (s.STOP_KEEP == 0) line("Drop:  " + I(k, 7) + a(s.stop_id.view()) + a(s.stop_name.view()));
  }
  // A kept stop whose parent_station names no stop of the feed loses it in the restructured feed,
  // so that the feed never names a stop it does not hold.
  std::vector<RECNO> station = PARENTSTATIONS();
  bool headed = false;
  for (RECNO k = 1; k <= NSTOP; ++k) {
    const StopRec& s = STOP[k];
    RECNO p = station[static_cast<std::size_t>(k)];
    if (s.STOP_KEEP != 1 || s.parent_station.blank() || (p > 0 && STOP[p].STOP_KEEP == 1)) continue;
    if (!headed) line("-----------parent stations not kept: parent_station left blank------");
    headed = true;
    line("Unlink:" + I(k, 7) + a(s.stop_id.view()) + a(s.stop_name.view()) + ">>>" + a(s.parent_station.view()));
  }
  line(std::string(68, '='));
  if (std::FILE* f = UNITFILE(UNIT_REPORT)) {
    std::fwrite(out.data(), 1, out.size(), f);
    std::fflush(f);
  }
}

bool SAMEFOLDER(std::string_view a, std::string_view b) {
  namespace fs = std::filesystem;
  fs::path pa(NATIVEPATH(TRIMBOTH(a))), pb(NATIVEPATH(TRIMBOTH(b)));
  if (pa.empty() || pb.empty()) return pa == pb;
  std::error_code ea, eb;
  if (fs::exists(pa, ea) && fs::exists(pb, eb)) {
    std::error_code ec;
    bool same = fs::equivalent(pa, pb, ec);
    if (!ec) return same;
  }
  std::error_code ca, cb;
  fs::path wa = fs::weakly_canonical(pa, ca), wb = fs::weakly_canonical(pb, cb);
  if (ca || cb) return false;
  auto tidy = [](fs::path p) {
    std::string s = p.generic_string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
#ifdef _WIN32
    s = UPPER(s);  // Windows folders are named without regard to case
#endif
    return s;
  };
  return tidy(wa) == tidy(wb);
}

void SELECTRESTRUCTDIRECTORY() {
  std::string chosen = "agency";
  RESTRUCTDIR = "";
  if (!PORTS().shell->openFileDialog("Identify the place to create restructured agency.txt and all other GTFS files",
                                     "Text Files (*.txt)|*.txt|All files (*.*)|*.*||", "", chosen))
    return;
  for (char& c : chosen)
    if (c == '\0') c = ' ';
  std::string path = chosen.substr(0, 300);
  if (TRIMBOTH(path).empty()) return;
  RESTRUCTDIR = CHOSENFOLDER(path);
}

void APPLYRESTRUCTURE() {
  RESETRESTRUCTURE();
  std::string path = RESTRUCTUREFILENAME();
  LineReader in;
  if (!in.open(path)) {
    LONGMESSAGE = "Error: Could not open GTFS restructuring file for reading: " + path +
                  " Make sure that the file&directory exists and the file is not open in another program.";
    if (LONGMESSAGE.size() > LONGLIMIT) LONGMESSAGE.resize(LONGLIMIT);
    SHOWBOX(LONGMESSAGE, "Error", MsgIcon::Error);
    return;
  }
  // Records, as the loader reads a table: a quoted value (a stop name) may hold line breaks.
  RestructureReading reading = READRESTRUCTURE([&](std::string_view& l) {
    int lines = 0;
    return in.nextRecord(l, lines);
  });
  // A quote that is never closed, or whose closing quote is lost (a later line's quote closes its
  // value with text after it), leaves the rows after it unread: nothing is applied.
  if (in.unclosed() != 0) {
    LONGMESSAGE = "Error: " + in.quoteNotClosed("restructuring file") + ": " + path;
    if (LONGMESSAGE.size() > LONGLIMIT) LONGMESSAGE.resize(LONGLIMIT);
    SHOWBOX(LONGMESSAGE, "Error", MsgIcon::Error);
    return;
  }
  in.close();
  if (!reading.ended.empty()) {
    LONGMESSAGE = "Error: Non-integer number in " + reading.ended + " command in in restructuring file: " + path;
    if (LONGMESSAGE.size() > LONGLIMIT) LONGMESSAGE.resize(LONGLIMIT);
    SHOWBOX(LONGMESSAGE, "Error", MsgIcon::Error);
    return;
  }
  if (!reading.good) {
    MESSAGE = "Errors found in restructure file... updates will not be processed";
    SHOWBOX(MESSAGE, "Error", MsgIcon::Error);
    return;
  }
  SELECTRESTRUCTDIRECTORY();
  if (RESTRUCTDIR.blank()) {
    MESSAGE = "No output location selected for restructured GTFS";
    SHOWBOX(MESSAGE, "Information", MsgIcon::Warning);
    return;
  }
  if (SAMEFOLDER(RESTRUCTDIR.view(), GTFSDIR.view())) {
    MESSAGE = "Location for restructured GTFS must be different from current GTFS directory";
    SHOWBOX(MESSAGE, "Error", MsgIcon::Error);
    return;
  }
  WRITERESTRUCTURELISTING(reading.allStops);
  SAVEMODE = 2;
  SAVECLICKRESET();  // as every save starts
  SAVEGTFS();
}

namespace {
CommandHandler define(IDC_DEFINERESTRUCTURE, DEFINERESTRUCTURE);
CommandHandler apply(IDC_APPLYRESTRUCTURE, APPLYRESTRUCTURE);
}  // namespace

}  // namespace vm
