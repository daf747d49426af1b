// Edit Stop and Add Stop on the map: the box that picks or places a stop, the "Stop Data" dialog
// with its checks and store, and the click that points a stop's new location.
#include <cmath>

#include "feed/tables.h"
#include "index/keys.h"
#include "index/tripgroups.h"
#include "port/messages.h"
#include "port/ports.h"
#include "resource.h"
#include "save/savegtfs.h"
#include "save/workingcopy.h"
#include "ui/shared/clickmodes.h"
#include "ui/mapwindow/mapedit.h"
#include "ui/mapwindow/mouse.h"

namespace vm {

RECNO istop_hold_stopedit;
StopTexts HOLDSTOP;

namespace {
ResetHook hook([] {
  istop_hold_stopedit = 0;
  HOLDSTOP = StopTexts{};
});

// A one-byte code as one character: "*" when it is not a single digit.
std::string digit(std::int8_t v) { return v >= 0 && v <= 9 ? std::string(1, static_cast<char>('0' + v)) : "*"; }

// A coordinate with six decimals: left-aligned for a fill from the record, right-aligned in 13
// columns for a pointed position.
std::string coordinate(double v, bool rightAligned) {
  const std::string f = fmt::F(v, 13, 6);
  return rightAligned ? f : std::string(TRIMBOTH(f));
}

enum class Fill { Record, Kept, KeptPointed };
enum class Outcome { Stored, Cancelled, PointConfirmed, PointDeclined };

// The values of an accepted entry: the texts of the text columns, and the four read as numbers.
struct StopValues {
  StopTexts text;
  std::int8_t loctype = 0, wheelchair = 0;
  double lat = 0, lon = 0;
};

template <auto M>
std::string columnText(const StopRec& r) {
  return (r.*M).str();
}
template <auto M>
void storeColumn(StopRec& r, const std::string& text) {
  r.*M = text;
}

// Every box of the stop dialog once: its control, the characters read of it (and kept across a
// pointing click), its kept text and the record's value as it shows it. The text columns also
// name how the accepted text is stored; the four boxes read as numbers are checked and stored on
// their own.
struct StopBox {
  int id;
  std::size_t width;
  std::string StopTexts::*kept;
  std::string (*shown)(const StopRec&);
  void (*store)(StopRec&, const std::string&);
};
const StopBox BOXES[] = {
    {IDC_STOP_ID, 80, &StopTexts::id, columnText<&StopRec::stop_id>, storeColumn<&StopRec::stop_id>},
    {IDC_STOP_CODE, 20, &StopTexts::code, columnText<&StopRec::stop_code>, storeColumn<&StopRec::stop_code>},
    {IDC_STOP_NAME, 80, &StopTexts::name, columnText<&StopRec::stop_name>, storeColumn<&StopRec::stop_name>},
    {IDC_STOP_DESC, 80, &StopTexts::desc, columnText<&StopRec::stop_desc>, storeColumn<&StopRec::stop_desc>},
    {IDC_STOP_ZONE, 25, &StopTexts::zone, columnText<&StopRec::zone_id>, storeColumn<&StopRec::zone_id>},
    {IDC_STOP_URL, 100, &StopTexts::url, columnText<&StopRec::stop_url>, storeColumn<&StopRec::stop_url>},
    {IDC_STOP_PARENT, 100, &StopTexts::parent, columnText<&StopRec::parent_station>,
     storeColumn<&StopRec::parent_station>},
    {IDC_STOP_TIMEZONE, 50, &StopTexts::timezone, columnText<&StopRec::stop_timezone>,
     storeColumn<&StopRec::stop_timezone>},
    {IDC_STOP_LOCTYPE, 80, &StopTexts::loctype, [](const StopRec& r) { return digit(r.location_type); }, nullptr},
    {IDC_STOP_WHEELCHAIR, 80, &StopTexts::wheelchair, [](const StopRec& r) { return digit(r.wheelchair_boarding); },
     nullptr},
    {IDC_STOP_LAT, 80, &StopTexts::lat, [](const StopRec& r) { return coordinate(r.stop_lat, false); }, nullptr},
    {IDC_STOP_LON, 80, &StopTexts::lon, [](const StopRec& r) { return coordinate(r.stop_lon, false); }, nullptr},
};

// A code box (location_type, wheelchair_boarding): its whole text as a whole number (blank 0);
// nothing when it is no whole number or beyond any code (text can be pasted into the digits-only
// box, and "10" is no code of one digit).
std::optional<std::int8_t> codeOf(const std::string& text) {
  const auto n = BOXINTEGER(text);
  if (!n || *n < -128 || *n > 127) return std::nullopt;
  return static_cast<std::int8_t>(*n);
}

struct StopDialog : DialogLogic {
  RECNO stop;
  Fill fill;
  bool adding;
  double pointedLat, pointedLon;
  StopValues accepted;

  StopDialog(RECNO s, Fill f, bool a, double plat, double plon)
      : stop(s), fill(f), adding(a), pointedLat(plat), pointedLon(plon) {}

  void init(DialogView& v) override {
    for (const StopBox& b : BOXES) v.setText(b.id, fill == Fill::Record ? b.shown(STOP[stop]) : HOLDSTOP.*b.kept);
    if (fill == Fill::KeptPointed) {
      v.setText(IDC_STOP_LAT, coordinate(pointedLat, true));
      v.setText(IDC_STOP_LON, coordinate(pointedLon, true));
    }
    // The served-by list is display only; it is built on every fill, also after a pointing click.
    v.listReset(IDC_STOP_SERVED);
    const std::vector<std::string> served = adding ? std::vector<std::string>{} : STOPSERVEDBY(stop);
    if (served.empty()) v.listAdd(IDC_STOP_SERVED, "No routes/trip groups serve this stop");
    for (const std::string& line : served) v.listAdd(IDC_STOP_SERVED, std::string(TRIMBOTH(line)));
    v.setEnabled(IDC_STOP_ID, adding);
  }

  void keep(DialogView& v) {
    for (const StopBox& b : BOXES) HOLDSTOP.*b.kept = CUTTEXT(v.text(b.id), b.width);
  }

  // Reads and checks the entry; false, after the message of the first failed check, when refused.
  bool check(DialogView& v) {
    StopTexts text;
    for (const StopBox& b : BOXES)
      if (b.store) text.*b.kept = CUTTEXT(v.text(b.id), b.width);
    const auto loc = codeOf(v.text(IDC_STOP_LOCTYPE));
    const auto wheel = codeOf(v.text(IDC_STOP_WHEELCHAIR));
    const auto lat = BOXNUMBER(v.text(IDC_STOP_LAT));
    const auto lon = BOXNUMBER(v.text(IDC_STOP_LON));
    static const char* kLat =
        "Latitude must be a real number between -90.0 and +90.0. Returning to the stop dialogue for correction.";
    static const char* kLon =
        "Longitude must be a real number between -180.0 and +180.0. Returning to the stop dialogue for correction.";
    if (!loc || (*loc != 0 && *loc != 1)) {
      ERRORBOX("Location_type must be between 0 and 1. Returning to the stop dialogue for correction.");
      return false;
    }
    if (!wheel || *wheel < 0 || *wheel > 2) {
      ERRORBOX("Wheelchair_boarding must be between 0 and 2. Returning to the stop dialogue for correction.");
      return false;
    }
    if (!lat) return ERRORBOX(kLat), false;
    if (!lon) return ERRORBOX(kLon), false;
    if (*lat < -90.0 || *lat > 90.0) return ERRORBOX(kLat), false;
    if (*lon < -180.0 || *lon > 180.0) return ERRORBOX(kLon), false;
    if (adding) {
      const std::string id(TRIM(text.id));
      if (id.empty()) return ERRORBOX("stop_id must not be blank. Returning to the stop dialogue for correction."), false;
      if (STOPBYID(text.id) > 0) {
        LONGMESSAGE = "stop_id " + std::string(TRIM(CUTTEXT(text.id, 60))) +
                      " is already in use. Returning to the stop dialogue for correction.";
        SHOWBOX(LONGMESSAGE, "Error", MsgIcon::Error);
        return false;
      }
    }
    // A coordinate box left as it was filled keeps the stop's stored value with all its digits.
    double la = *lat, lo = *lon;
    if (!adding) {
      const StopRec& r = STOP[stop];
      la = BOXVALUE(v.text(IDC_STOP_LAT), coordinate(r.stop_lat, false), r.stop_lat, la);
      lo = BOXVALUE(v.text(IDC_STOP_LON), coordinate(r.stop_lon, false), r.stop_lon, lo);
    }
    accepted = StopValues{text, *loc, *wheel, la, lo};
    return true;
  }

  bool closing(DialogView& v, int button) override {
    if (button == IDC_STOP_POINT) {
      keep(v);
      return true;
    }
    if (button == IDC_STOP_OK) return check(v);
    return true;
  }
};

void store(RECNO stop, bool adding, const StopValues& s) {
  StopRec& r = STOP[stop];
  for (const StopBox& b : BOXES)  // an existing stop's identifier cannot change
    if (b.store && (adding || b.id != IDC_STOP_ID)) b.store(r, s.text.*b.kept);
  r.location_type = s.loctype;
  r.wheelchair_boarding = s.wheelchair;
  r.stop_lat = s.lat;
  r.stop_lon = s.lon;
  if (adding) {
    NSTOP = stop;
    INDEXSTOP();
  }
  UNSAVEDEDITS = 1;
  SAVEGTFSBINARY(8, 0);
}

// Runs the stop dialog for one stop until it stores, is cancelled or hands over to pointing.
Outcome runStopDialog(RECNO stop, Fill fill, double plat, double plon) {
  istop_hold_stopedit = stop;
  const bool adding = ADDSTOPMODE == 1;
  StopDialog logic(stop, fill, adding, plat, plon);
  PORTS().main->enable(false);
  const int button = PORTS().dialog->run(IDD_STOP, logic);
  if (button == IDC_STOP_POINT) {
    STOPMOVESTATE = 1;
    EDITSTOPMODE = 0;
    if (ASKTOPOINT(IDCUR_MOVESTOP, "stop")) return Outcome::PointConfirmed;
    STOPMOVESTATE = 3;
    EDITSTOPMODE = 1;
    return Outcome::PointDeclined;
  }
  if (button == IDC_STOP_OK) {
    store(istop_hold_stopedit, adding, logic.accepted);
    STOPMOVESTATE = 0;
    if (adding) {
      EDITSTOPMODE = ADDSTOPMODE = ADDPNRMODE = ADDXFERMODE = 0;
      PORTS().main->setCursor(IDCUR_ARROW);
    } else {
      EDITSTOPMODE = 1;
    }
    PORTS().main->enable(true);
    PORTS().main->bringToTop();
    return Outcome::Stored;
  }
  PORTS().main->enable(true);
  PORTS().main->bringToTop();
  STOPMOVESTATE = 0;
  EDITSTOPMODE = 1;
  return Outcome::Cancelled;
}

// The stop an edit pass picks from the box, 0 when none.
RECNO editPass() {
  const auto box = DRAGGEDBOX(true);
  return PICKFROMBOX(box ? STOPSINBOX(*box) : PickList{}, "No stops in the selected area.  Please try again.",
                     IDD_STOPPICK, IDC_PICK_LIST, IDC_PICK_OK);
}

}  // namespace

PickList STOPSINBOX(const LonLatBox& box) {
  std::vector<PickEntry> entries;
  for (RECNO i = 1; i <= NSTOP; ++i) {
    const StopRec& s = STOP[i];
    if (!box.lists(s.stop_lat, s.stop_lon)) continue;  // those without a position at 0,0
    const std::string label = std::string(TRIMBOTH(s.stop_id.raw())) + "--" + fmt::L(s.stop_name.view(), 80);
    entries.push_back({fmt::A(label, 100), i});
  }
  return NUMBEREDPICKLIST(std::move(entries), 99, 59);
}

std::vector<std::string> STOPSERVEDBY(RECNO stop) {
  std::vector<std::string> lines;
  const std::size_t most = static_cast<std::size_t>(MAXSTOP - 1);
  for (RECNO g = 1; g <= NTRIPGROUPS && lines.size() < most; ++g) {
    bool serves = false;
    for (std::int32_t s : TRIPGROUPSTOPS.stops(g))
      if (s == stop) serves = true;
    if (!serves) continue;
    const std::int32_t trip = TRIPGROUPTRIPNO[g];
    if (trip < 1 || trip > NTRIPS) continue;
    const RECNO route = TRIPS[trip].TRIP_ROUTENO;
    std::string line = "Route: ";
    if (route >= 1 && route <= NROUTES) {
      const RouteRec& r = ROUTES[route];
      line += std::string(TRIM(r.route_id.raw().substr(0, 20)));
      line += " : ";
      line += std::string(TRIM(r.route_short_name.raw().substr(0, 15)));
      line += "-";
      line += std::string(TRIM(r.route_long_name.raw().substr(0, 30)));
    }
    line += ", Trip Grp: ";
    line += std::string(TRIM(TRIPS[trip].trip_id.raw().substr(0, 15)));
    lines.push_back(std::move(line));
  }
  return lines;
}

bool STOPMODES() {
  for (;;) {
    RECNO stop = 0;
    Fill fill = Fill::Record;
    double plat = 0, plon = 0;
    if (STOPMOVESTATE == 2) {
      // The row just below the click and the click's column give the new position.
      stop = istop_hold_stopedit;
      fill = Fill::Kept;
      const double x = UPPOINT.x, y = UPPOINT.y - CONTROLBARHEIGHT;
      if (const auto band = PIXELBOX(x, x, y - 1, y + 1)) {
        plat = band->south;
        plon = band->west;
        fill = Fill::KeptPointed;
      }
    } else if (STOPMOVESTATE == 3) {
      stop = istop_hold_stopedit;
      fill = Fill::Kept;
    } else if (ADDSTOPMODE == 1) {
      if (NSTOP >= MAXSTOP) {
        MESSAGE = "Number of stops already at program limits " + std::to_string(MAXSTOP) + ". No stations can be added";
        SHOWBOX(MESSAGE, "Error", MsgIcon::Error);
        ENDMAPPASS();
        return false;
      }
      const auto box = DRAGGEDBOX(true);
      if (box) {
        stop = NSTOP + 1;  // counted only when the dialog stores it
        StopRec& r = STOP[stop];
        r.stop_id = r.stop_name = r.stop_desc = "";
        r.stop_code = "";
        r.zone_id = "";
        r.stop_url = r.parent_station = "";
        r.stop_timezone = "";
        r.location_type = r.wheelchair_boarding = 0;
        r.stop_lat = (box->south + box->north) * 0.5f;
        r.stop_lon = (box->west + box->east) * 0.5f;
      }
    } else {
      stop = editPass();
    }
    if (stop < 1) {
      STOPMOVESTATE = 0;
      PORTS().main->setCursor(IDCUR_STOP);
      EDITSTOPMODE = 1;
      break;
    }
    runStopDialog(stop, fill, plat, plon);
    if (STOPMOVESTATE != 3) break;
  }
  ENDMAPPASS();
  return true;
}

}  // namespace vm
