// Find Stop, Find PNR, Find Transfer and Pt.Zoom: pick a place (or type one) and centre the map.
#include "ui/mapwindow/findtools.h"

#include <cmath>

#include "core/runtime.h"
#include "feed/position.h"
#include "feed/tables.h"
#include "map/geometry.h"
#include "port/commands.h"
#include "port/messages.h"
#include "port/ports.h"
#include "resource.h"
#include "ui/shared/clickmodes.h"
#include "ui/mapwindow/mapedit.h"
#include "ui/mapwindow/mapview.h"
#include "ui/mapwindow/viewdialog.h"

namespace vm {

namespace {
// At this scale a map 1000 pixels wide shows half a mile.
constexpr double kFindScale = 2000.0;  // pixels per mile of a found stop or park-and-ride

// CENTREVIEW sets the extent, centre and miles, and the repaint is asked for here. When it refuses
// the numbers the old view stays and no repaint is needed.
void centreOn(float lon, float lat, double scale) {
  if (CENTREVIEW(lon, lat, scale, CURRENTCLIENTRECT())) PORTS().main->invalidate();
}

// The resize works both ways: a short text is filled with blanks and a longer one is cut, so the
// result is exactly w characters.
std::string padded(std::string s, std::size_t w) {
  s.resize(w, ' ');
  return s;
}

// A transfer end: "id--name" cut to 25 characters, for a stop of the table.
std::string stopText(RECNO s, const char* unknown) {
  // A transfer can hold a stop number outside the table, so the range is checked before STOP is
  // indexed.
  if (s < 1 || s > NSTOP) return unknown;
  std::string t = STOP[s].stop_id.str() + "--" + STOP[s].stop_name.str();
  // The cut comes before TRIM, so blanks that end up last after the cut go too.
  if (t.size() > 25) t.resize(25);
  return std::string(TRIM(t));
}

// A place without a position cannot be shown: the status line names it and the view stays.
bool unshown(double lat, double lon, const std::string& what) {
  if (HASPOSITION(lat, lon)) return false;
  MESSAGE = what + " has no position.";
  WRITEMESSAGE();
  return true;
}
// Indexes STOP without a check, so callers must first have tested that s lies in 1..NSTOP.
bool unplaced(RECNO s) {
  return unshown(STOP[s].stop_lat, STOP[s].stop_lon, "Stop " + std::string(TRIMBOTH(STOP[s].stop_id.raw())));
}
// A lot is named by its PNRname, the key of its file; by its record number when that is blank.
bool unplacedPnr(RECNO p) {
  const std::string name(TRIMBOTH(PNR[p].PNRname.raw()));
  return unshown(PNR[p].latitude, PNR[p].longitude, "PNR " + (name.empty() ? std::to_string(p) : name));
}

// These objects tie each control id to its tool when they are constructed at program start; the
// handlers take no arguments and read the shared tables and view.
CommandHandler findStop(IDC_FINDSTOP, FINDSTOP);
CommandHandler findPnr(IDC_FINDPNR, FINDPNR);
CommandHandler findTransfer(IDC_FINDTRANSFER, FINDTRANSFER);
CommandHandler ptZoom(IDC_PTZOOM, PTZOOM);
}  // namespace

// Each text carries its record number i, which FINDSTOP reads back with list.at, so the text
// itself is never parsed.
PickList STOPFINDLIST() {
  std::vector<PickEntry> entries;
  for (RECNO i = 1; i <= NSTOP; ++i)
    entries.push_back({padded(std::string(TRIMBOTH(STOP[i].stop_id.raw())) + "--" + std::string(STOP[i].stop_name.raw()), 100), i});
  return NUMBEREDPICKLIST(std::move(entries), 99, 59);
}

PickList PNRFINDLIST() {
  std::vector<PickEntry> entries;
  for (std::int32_t i = 1; i <= NPNR; ++i) entries.push_back({padded(std::string(TRIMBOTH(PNR[i].PNRname.raw())), 100), i});
  return NUMBEREDPICKLIST(std::move(entries), 99, 59);
}

// Reads CODEDTRANSFER[i] unchecked, so i must be a valid record; deleted records are filtered by
// TRANSFERFINDLIST, not here.
std::string TRANSFERFINDLINE(std::int32_t i) {
  const XferRec& x = CODEDTRANSFER[i];
  return fmt::I(i, 6, 6) + ": from stop: " + stopText(x.XFER_FROMSTOPNO, "Unknown from_stop_id") + ", to:" +
         stopText(x.XFER_TOSTOPNO, "Unknown to_stop_id") + ", transfer time" + fmt::F(x.min_transfer_time, 8, 2) + " sec.";
}

PickList TRANSFERFINDLIST() {
  PickList list;
  for (std::int32_t i = 1; i <= NCODEDTRANSFER; ++i) {
    // Skipping deleted records makes list positions differ from record numbers: with record 2
    // deleted, position 2 holds record 3. The record number is therefore stored with the line.
    if (CODEDTRANSFER[i].XFER_DELETED != 0) continue;
    std::string line = TRANSFERFINDLINE(i);
    if (line.size() > 120) line.resize(120);
    list.add(std::move(line), i);
  }
  return list;
}

void FINDSTOP() {
  if (NSTOP < 1) return;
  const PickList list = STOPFINDLIST();
  const std::int32_t pos = RUNPICKDIALOG(IDD_STOPPICK, IDC_PICK_LIST, IDC_PICK_OK, list);
  // A position below 1 means that nothing was picked.
  if (pos < 1) return;
  const RECNO s = list.at(pos);
  if (s < 1 || s > NSTOP) return;
  // Tested before FINDSTOPNO changes, so picking a stop without a position keeps both the earlier
  // found stop and the view.
  if (unplaced(s)) return;
  FINDSTOPNO = s;
  centreOn(static_cast<float>(STOP[s].stop_lon), static_cast<float>(STOP[s].stop_lat), kFindScale);
}

void FINDPNR() {
  if (NPNR < 1) return;
  const PickList list = PNRFINDLIST();
  const std::int32_t pos = RUNPICKDIALOG(IDD_PNRPICK, IDC_PICK_LIST, IDC_PICK_OK, list);
  if (pos < 1) return;
  const RECNO p = list.at(pos);
  if (p < 1 || p > NPNR) return;
  // As for stops, a lot without a position leaves FINDPNRNO and the view as they were.
  if (unplacedPnr(p)) return;
  FINDPNRNO = p;
  centreOn(static_cast<float>(PNR[p].longitude), static_cast<float>(PNR[p].latitude), kFindScale);
}

void FINDTRANSFER() {
  // Must come before the list is built: a click reset can drop a transfer that was being added but
  // never stored (see ABANDONTRANSFEREDIT), and that record should not be offered.
  PARTIALCLICKRESET();
  EDITPNRMODE = 0;
  const PickList list = TRANSFERFINDLIST();
  // Tests the list and not NCODEDTRANSFER, because records may exist and all be deleted.
  if (list.size() == 0) {
    MESSAGE = "No existing transfer records to edit.  Use add function to create new transfer records";
    SHOWBOX(MESSAGE, "Information", MsgIcon::Warning);
    return;
  }
  const std::int32_t pos = RUNPICKDIALOG(IDD_TRANSFERPICK, IDC_TRANSFERPICK_LIST, IDC_TRANSFERPICK_OK, list);
  if (pos < 1) return;
  const RECNO x = list.at(pos);
  const RECNO f = CODEDTRANSFER[x].XFER_FROMSTOPNO, t = CODEDTRANSFER[x].XFER_TOSTOPNO;
  // Without both ends in the stop table there is no midpoint to show, so the view and FINDXFERNO
  // stay.
  if (f < 1 || t < 1 || f > NSTOP || t > NSTOP) return;
  if (unplaced(f) || unplaced(t)) return;
  // The midpoint is taken from the stored coordinates and narrowed to float afterwards, since
  // CENTREVIEW takes floats.
  const float lat = static_cast<float>((STOP[f].stop_lat + STOP[t].stop_lat) * 0.5);
  const float lon = static_cast<float>((STOP[f].stop_lon + STOP[t].stop_lon) * 0.5);
  const float flat = static_cast<float>(STOP[f].stop_lat), flon = static_cast<float>(STOP[f].stop_lon);
  const float tlat = static_cast<float>(STOP[t].stop_lat), tlon = static_cast<float>(STOP[t].stop_lon);
  const double d = LL2D(flat, flon, tlat, tlon);
  const ClientRect r = CURRENTCLIENTRECT();
  // Two stops at one place have no distance to fit: the find scale then.
  const double scale = d > 0 ? std::min(r.right - r.left, r.bottom - r.top - 185) * 0.5 / d : kFindScale;
  FINDXFERNO = x;
  // A window no taller than the control bar makes the fitted scale zero or negative, which
  // CENTREVIEW would refuse, so the find scale is used.
  centreOn(lon, lat, scale > 0 ? scale : kFindScale);
}

namespace {
// Carries the typed values out of the dialog: closing fills the fields on an accepted OK, and
// PTZOOM reads them after the dialog has ended.
struct PtZoomLogic : DialogLogic {
  float lat = 0, lon = 0;
  double miles = 0;
  void init(DialogView& v) override {
    // STREETCENTER holds longitude at 0 and latitude at 1, so the indexes run opposite to the
    // order of the boxes.
    v.setText(IDC_PTZOOM_LAT, std::string(TRIMBOTH(fmt::F(STREETCENTER[1], 13, 6))));
    v.setText(IDC_PTZOOM_LON, std::string(TRIMBOTH(fmt::F(STREETCENTER[0], 13, 6))));
    v.setText(IDC_PTZOOM_MILES, std::string(TRIMBOTH(fmt::F(VIEWMILES[0], 13, 3))));
  }
  // Returns false so that closing can pass it on and keep the dialog open with the typed texts.
  bool refuse(const char* text) {
    MESSAGE = text;
    SHOWBOX(MESSAGE, "Error", MsgIcon::Error);
    return false;
  }
  bool closing(DialogView& v, int button) override {
    // Leaving by another button skips the checks, so bad text cannot hold the user in the dialog.
    if (button != IDC_PTZOOM_OK) return true;
    const auto a = BOXNUMBER(v.text(IDC_PTZOOM_LAT));
    // A blank box reads as 0, so a blank latitude or longitude is accepted as 0, while blank miles
    // fail the lower limit below.
    if (!a || *a < -90 || *a > 90)
      return refuse("ERROR: Latitude must be a real number between -90. and +90. Returning to Point Dialog");
    const auto o = BOXNUMBER(v.text(IDC_PTZOOM_LON));
    if (!o || *o < -180 || *o > 180)
      return refuse("ERROR: Longitude must be a real number between -180. and +180. Returning to Point Dialog");
    const auto m = BOXNUMBER(v.text(IDC_PTZOOM_MILES));
    // The lower limit also keeps the division by miles in PTZOOM away from zero.
    if (!m || *m < 0.001 || *m > 200)
      return refuse("ERROR: East-West Miles must be a real number between 0.001. and 200. Returning to Point Dialog");
    // Stored only once all three boxes have passed, so no partial set is left behind.
    lat = static_cast<float>(*a);
    lon = static_cast<float>(*o);
    miles = *m;
    return true;
  }
};
}  // namespace

void PTZOOM() {
  PtZoomLogic logic;
  PORTS().main->enable(false);
  const int button = PORTS().dialog->run(IDD_PTZOOM, logic);
  // The main window is enabled again before the button is tested, so a cancelled dialog does not
  // leave it disabled.
  PORTS().main->enable(true);
  PORTS().main->bringToTop();
  if (button != IDC_PTZOOM_OK) return;
  const ClientRect r = CURRENTCLIENTRECT();
  // Miles count across the window's width: 1000 pixels and 2 miles give 500 pixels per mile.
  centreOn(logic.lon, logic.lat, (r.right - r.left) / logic.miles);
}

}  // namespace vm
