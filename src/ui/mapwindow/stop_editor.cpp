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

// The values of an accepted entry.
struct StopValues {
  std::string id, code, name, desc, zone, url, parent, timezone;
  std::int8_t loctype = 0, wheelchair = 0;
  double lat = 0, lon = 0;
};

// The one-character code boxes: their first character as a number (blank 0); nothing when that
// character is no digit (text can be pasted into the digits-only box).
std::optional<std::int8_t> codeOf(const std::string& text) {
  const auto n = FIELDNUMBER(text, 1);
  if (!n) return std::nullopt;
  return static_cast<std::int8_t>(std::trunc(*n));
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
    if (fill == Fill::Record) {
      const StopRec& r = STOP[stop];
      v.setText(IDC_STOP_ID, r.stop_id.str());
      v.setText(IDC_STOP_CODE, r.stop_code.str());
      v.setText(IDC_STOP_NAME, r.stop_name.str());
      v.setText(IDC_STOP_DESC, r.stop_desc.str());
      v.setText(IDC_STOP_ZONE, r.zone_id.str());
      v.setText(IDC_STOP_URL, r.stop_url.str());
      v.setText(IDC_STOP_PARENT, r.parent_station.str());
      v.setText(IDC_STOP_TIMEZONE, r.stop_timezone.str());
      v.setText(IDC_STOP_LOCTYPE, digit(r.location_type));
      v.setText(IDC_STOP_WHEELCHAIR, digit(r.wheelchair_boarding));
      v.setText(IDC_STOP_LAT, coordinate(r.stop_lat, false));
      v.setText(IDC_STOP_LON, coordinate(r.stop_lon, false));
    } else {
      const StopTexts& k = HOLDSTOP;
      v.setText(IDC_STOP_ID, k.id);
      v.setText(IDC_STOP_CODE, k.code);
      v.setText(IDC_STOP_NAME, k.name);
      v.setText(IDC_STOP_DESC, k.desc);
      v.setText(IDC_STOP_ZONE, k.zone);
      v.setText(IDC_STOP_URL, k.url);
      v.setText(IDC_STOP_PARENT, k.parent);
      v.setText(IDC_STOP_TIMEZONE, k.timezone);
      v.setText(IDC_STOP_LOCTYPE, k.loctype);
      v.setText(IDC_STOP_WHEELCHAIR, k.wheelchair);
      v.setText(IDC_STOP_LAT, fill == Fill::KeptPointed ? coordinate(pointedLat, true) : k.lat);
      v.setText(IDC_STOP_LON, fill == Fill::KeptPointed ? coordinate(pointedLon, true) : k.lon);
    }
    // The served-by list is display only; it is built on every fill, also after a pointing click.
    v.listReset(IDC_STOP_SERVED);
    const std::vector<std::string> served = adding ? std::vector<std::string>{} : STOPSERVEDBY(stop);
    if (served.empty()) v.listAdd(IDC_STOP_SERVED, "No routes/trip groups serve this stop");
    for (const std::string& line : served) v.listAdd(IDC_STOP_SERVED, std::string(TRIMBOTH(line)));
    v.setEnabled(IDC_STOP_ID, adding);
  }

  void keep(DialogView& v) {
    HOLDSTOP.id = CUTTEXT(v.text(IDC_STOP_ID), 80);
    HOLDSTOP.code = CUTTEXT(v.text(IDC_STOP_CODE), 20);
    HOLDSTOP.name = CUTTEXT(v.text(IDC_STOP_NAME), 80);
    HOLDSTOP.desc = CUTTEXT(v.text(IDC_STOP_DESC), 80);
    HOLDSTOP.lat = CUTTEXT(v.text(IDC_STOP_LAT), 13);
    HOLDSTOP.lon = CUTTEXT(v.text(IDC_STOP_LON), 13);
    HOLDSTOP.zone = CUTTEXT(v.text(IDC_STOP_ZONE), 25);
    HOLDSTOP.url = CUTTEXT(v.text(IDC_STOP_URL), 100);
    HOLDSTOP.loctype = CUTTEXT(v.text(IDC_STOP_LOCTYPE), 1);
    HOLDSTOP.parent = CUTTEXT(v.text(IDC_STOP_PARENT), 100);
    HOLDSTOP.timezone = CUTTEXT(v.text(IDC_STOP_TIMEZONE), 50);
    HOLDSTOP.wheelchair = CUTTEXT(v.text(IDC_STOP_WHEELCHAIR), 1);
  }

  // Reads and checks the entry; false, after the message of the first failed check, when refused.
  bool check(DialogView& v) {
    StopValues s;
    s.id = CUTTEXT(v.text(IDC_STOP_ID), 80);
    s.code = CUTTEXT(v.text(IDC_STOP_CODE), 20);
    s.name = CUTTEXT(v.text(IDC_STOP_NAME), 80);
    s.desc = CUTTEXT(v.text(IDC_STOP_DESC), 80);
    s.zone = CUTTEXT(v.text(IDC_STOP_ZONE), 25);
    s.url = CUTTEXT(v.text(IDC_STOP_URL), 100);
    s.parent = CUTTEXT(v.text(IDC_STOP_PARENT), 100);
    s.timezone = CUTTEXT(v.text(IDC_STOP_TIMEZONE), 50);
    const auto loc = codeOf(v.text(IDC_STOP_LOCTYPE));
    const auto wheel = codeOf(v.text(IDC_STOP_WHEELCHAIR));
    const auto lat = FIELDNUMBER(v.text(IDC_STOP_LAT), 13);
    const auto lon = FIELDNUMBER(v.text(IDC_STOP_LON), 13);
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
      const std::string id(TRIM(s.id));
      if (id.empty()) return ERRORBOX("stop_id must not be blank. Returning to the stop dialogue for correction."), false;
      if (STOPBYID(s.id) > 0) {
        LONGMESSAGE = "stop_id " + std::string(TRIM(CUTTEXT(s.id, 60))) +
                      " is already in use. Returning to the stop dialogue for correction.";
        SHOWBOX(LONGMESSAGE, "Error", MsgIcon::Error);
        return false;
      }
    }
    s.loctype = *loc;
    s.wheelchair = *wheel;
    s.lat = *lat;
    s.lon = *lon;
    accepted = s;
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
  if (adding) r.stop_id = s.id;  // an existing stop's identifier cannot change
  r.stop_code = s.code;
  r.stop_name = s.name;
  r.stop_desc = s.desc;
  r.zone_id = s.zone;
  r.stop_url = s.url;
  r.parent_station = s.parent;
  r.stop_timezone = s.timezone;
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
    PORTS().main->setCursor(IDCUR_MOVESTOP);
    MESSAGE = "Click on desired new stop location. You still will have a chance to confirm in the next step. "
              "Click Yes to continue or No to cancel.";
    const MsgAnswer a = SHOWBOX(MESSAGE, "Information", MsgIcon::Warning, MsgButtons::YesNo);
    PORTS().main->enable(true);
    PORTS().main->bringToTop();
    if (a == MsgAnswer::Yes) return Outcome::PointConfirmed;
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
    if (!box.holds(s.stop_lat, s.stop_lon)) continue;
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
