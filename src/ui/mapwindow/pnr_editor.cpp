// Edit PNR and Add PNR on the map: the box that picks or places a park-and-ride, the "PNR
// Definition" dialog with its checks and store, and the click that points a new location.
#include <cmath>

#include "feed/tables.h"
#include "port/messages.h"
#include "port/ports.h"
#include "resource.h"
#include "save/savegtfs.h"
#include "save/workingcopy.h"
#include "ui/shared/clickmodes.h"
#include "ui/mapwindow/mapedit.h"
#include "ui/mapwindow/mouse.h"

namespace vm {

// Runs one pass of the park-and-ride modes after a box or click on the map. PNRMODES looks at the
// move state first, then at add or edit mode, to settle the record in IPNR and how the dialog is
// filled. runEditor shows the dialog, stores accepted values and sets the modes for the next pass.
// While a location is being pointed, IPNR_HOLD and HOLDPNR carry the record number and the typed
// texts over to the reopened dialog.
std::int32_t IPNR, IPNR_HOLD;
PnrTexts HOLDPNR;

namespace {
ResetHook hook([] {
  IPNR = IPNR_HOLD = 0;
  HOLDPNR = PnrTexts{};
});

// Record fills the boxes from the table, Kept from the texts in HOLDPNR, and KeptPointed from
// those texts with the clicked coordinates in place of the held ones.
enum class Fill { Record, Kept, KeptPointed };

struct PnrValues {
  std::string name;
  std::int8_t type = 0;
  float cost = 0;
  double lat = 0, lon = 0;
  bool deleted = false;
};

// Every text box of the park-and-ride dialog once: its control, the characters kept of it across
// a pointing click, its kept text and the record's value as it shows it.
struct PnrBox {
  int id;
  std::size_t width;
  std::string PnrTexts::*kept;
  std::string (*shown)(std::int32_t pnr);
};
// This one table drives the filling, the comparison with the record and the keeping of texts, so a
// box listed here takes part in all three.
const PnrBox BOXES[] = {
    {IDC_PNR_ID, 80, &PnrTexts::id, [](std::int32_t p) { return fmt::I(p, 4); }},
    {IDC_PNR_NAME, 80, &PnrTexts::name, [](std::int32_t p) { return PNR[p].PNRname.str(); }},
    {IDC_PNR_LAT, 80, &PnrTexts::lat,
     [](std::int32_t p) { return std::string(TRIMBOTH(fmt::F(PNR[p].latitude, 13, 6))); }},
    {IDC_PNR_LON, 80, &PnrTexts::lon,
     [](std::int32_t p) { return std::string(TRIMBOTH(fmt::F(PNR[p].longitude, 13, 6))); }},
    {IDC_PNR_TYPE, 80, &PnrTexts::type,
     [](std::int32_t p) {
       const std::int8_t t = PNR[p].PNRtype;
       return t >= 0 && t <= 9 ? std::string(1, static_cast<char>('0' + t)) : std::string("*");
     }},
    {IDC_PNR_COST, 80, &PnrTexts::cost, [](std::int32_t p) { return fmt::F(PNR[p].PNRcost, 8, 3); }},
};

struct PnrDialog : DialogLogic {
  std::int32_t pnr;
  Fill fill;
  double pointedLat, pointedLon;
  PnrValues accepted;

  PnrDialog(std::int32_t p, Fill f, double plat, double plon) : pnr(p), fill(f), pointedLat(plat), pointedLon(plon) {}

  void init(DialogView& v) override {
    for (const PnrBox& b : BOXES) v.setText(b.id, fill == Fill::Record ? b.shown(pnr) : HOLDPNR.*b.kept);
    v.setChecked(IDC_PNR_DELETED, fill == Fill::Record ? PNR[pnr].PNR_DELETED != 0 : HOLDPNR.deleted);
    // This must follow the loop above, which has just put the held coordinates into the same two
    // boxes.
    if (fill == Fill::KeptPointed) {
      v.setText(IDC_PNR_LAT, fmt::F(pointedLat, 13, 6));
      v.setText(IDC_PNR_LON, fmt::F(pointedLon, 13, 6));
    }
    v.setEnabled(IDC_PNR_ID, ADDPNRMODE == 1);
  }

  // What a fill from the record shows in a box.
  std::string showText(int id) const {
    for (const PnrBox& b : BOXES)
      if (b.id == id) return b.shown(pnr);
    return {};
  }

  // Values gather in a local p and reach `accepted` only after every test has passed. Each failure
  // shows its message and, through the comma operator, returns false.
  bool check(DialogView& v) {
    PnrValues p;
    p.deleted = v.checked(IDC_PNR_DELETED);
    p.name = CUTTEXT(v.text(IDC_PNR_NAME), 40);
    // The type is a whole number: "4.9" is no type 4.
    const auto type = BOXINTEGER(v.text(IDC_PNR_TYPE));
    if (!type || *type < 1 || *type > 4)
      return ERRORBOX("PNR_type must be between 1 and 4. Returning to the PNR dialogue for correction. "), false;
    p.type = static_cast<std::int8_t>(*type);
    const auto cost = BOXNUMBER(v.text(IDC_PNR_COST));
    if (!cost) return ERRORBOX("Non numeric entry in pnr_cost. Returning to the PNR dialogue for correction. "), false;
    p.cost = static_cast<float>(*cost);
    if (p.cost < 0 || p.cost > 300)
      return ERRORBOX("PNRCost must be between 0 and 300 minutes. Returning to the PNR dialogue for correction. "),
             false;
    // Coordinates are read in double precision, so that an unchanged OK moves nothing.
    const auto lat = BOXNUMBER(v.text(IDC_PNR_LAT));
    if (!lat) return ERRORBOX("Non numeric entry in pnr_latitude. Returning to the PNR dialogue for correction. "), false;
    if (*lat < -90 || *lat > 90)
      return ERRORBOX("PNR Latitude must be between -90 and +90 degrees. Returning to the PNR dialogue for correction. "),
             false;
    const auto lon = BOXNUMBER(v.text(IDC_PNR_LON));
    if (!lon) return ERRORBOX("Non numeric entry in pnr_longitude. Returning to the PNR dialogue for correction. "), false;
    if (*lon < -180 || *lon > 180)
      return ERRORBOX(
                 "PNR Longitude must be between -180 and +180 degrees. Returning to the PNR dialogue for correction. "),
             false;
    p.lat = *lat;
    p.lon = *lon;
    // A box left as it was filled keeps the lot's stored value with all its digits.
    if (ADDPNRMODE != 1) {
      const PnrRec& r = PNR[pnr];
      // The comparison is with the record's text even when the dialog was filled from held texts.
      // A stored 40.12345678 shows as 40.123457; if that text is still in the box, the stored
      // value is kept instead of the rounded one.
      p.lat = BOXVALUE(v.text(IDC_PNR_LAT), showText(IDC_PNR_LAT), r.latitude, p.lat);
      p.lon = BOXVALUE(v.text(IDC_PNR_LON), showText(IDC_PNR_LON), r.longitude, p.lon);
      p.cost = static_cast<float>(BOXVALUE(v.text(IDC_PNR_COST), showText(IDC_PNR_COST), r.PNRcost, p.cost));
    }
    accepted = p;
    return true;
  }

  bool closing(DialogView& v, int button) override {
    // The texts are held as typed, without the checks, because the dialog will be opened again
    // with them; only OK runs check.
    if (button == IDC_PNR_POINT) {
      for (const PnrBox& b : BOXES) HOLDPNR.*b.kept = CUTTEXT(v.text(b.id), b.width);
      HOLDPNR.deleted = v.checked(IDC_PNR_DELETED);
      return true;
    }
    if (button == IDC_PNR_OK) return check(v);
    return true;
  }
};

void store(std::int32_t pnr, const PnrValues& p) {
  PnrRec& r = PNR[pnr];
  r.PNR_DELETED = p.deleted ? 1 : 0;
  r.PNRname = p.name;
  r.PNRtype = p.type;
  r.PNRcost = p.cost;
  r.latitude = p.lat;
  r.longitude = p.lon;
  // With NPNR at 12, storing lot 13 raises the count to 13, while storing lot 5 leaves it at 12.
  // The count rises after the fields are filled and before the save.
  if (pnr == NPNR + 1) NPNR = pnr;  // a new park-and-ride counts from its first store
  UNSAVEDEDITS = 1;
  SAVEGTFSBINARY(7, 0);
}

void runEditor(Fill fill, double plat, double plon) {
  PnrDialog logic(IPNR, fill, plat, plon);
  PORTS().main->enable(false);
  const int button = PORTS().dialog->run(IDD_PNR, logic);
  // State 2 makes the next pass take the click as the new location. If ASKTOPOINT returns false,
  // state 3 makes the loop in PNRMODES reopen the editor at once with the held texts.
  if (button == IDC_PNR_POINT) {
    IPNR_HOLD = IPNR;
    PNRMOVESTATE = 2;
    EDITPNRMODE = 0;
    if (!ASKTOPOINT(IDCUR_MOVEPNR, "PNR")) {
      PNRMOVESTATE = 3;
      EDITPNRMODE = 1;
    }
    return;
  }
  PORTS().main->enable(true);
  PORTS().main->bringToTop();
  if (button == IDC_PNR_OK) {
    store(IPNR, logic.accepted);
    PNRMOVESTATE = 0;
    // A stored new lot ends both modes, whereas a stored edit leaves edit mode on for another
    // pick.
    if (ADDPNRMODE == 1) {
      EDITPNRMODE = ADDPNRMODE = 0;
      PORTS().main->setCursor(IDCUR_ARROW);
    } else {
      EDITPNRMODE = 1;
    }
    return;
  }
  // Any other button stores nothing. ADDPNRMODE is not touched here, and PNRMODES tests it before
  // edit mode, so a cancelled add remains an add.
  PNRMOVESTATE = 0;
  EDITPNRMODE = 1;
}

}  // namespace

PickList PNRSINBOX(const LonLatBox& box) {
  std::vector<PickEntry> entries;
  // The loop stops at NPNR, so a new lot that was never stored, waiting at NPNR + 1, is not
  // listed.
  for (std::int32_t i = 1; i <= NPNR; ++i) {
    const PnrRec& p = PNR[i];
    // Deleted ones too, so they can be restored; those without a position at 0,0.
    if (!box.lists(p.latitude, p.longitude)) continue;
    entries.push_back({fmt::X(60) + fmt::L(p.PNRname.view(), 40), i});
  }
  return NUMBEREDPICKLIST(std::move(entries), 99, 59);
}

// Returns false only when an add finds the table full; every other way out ends the pass and
// returns true.
bool PNRMODES() {
  for (;;) {
    if (PNRMOVESTATE == 2) {
      IPNR = IPNR_HOLD;
      // Mouse points count from the top of the client area, but the map starts below the control
      // bar, so its height comes off y.
      const double x = UPPOINT.x, y = UPPOINT.y - CONTROLBARHEIGHT;
      // The band has no width and reaches one pixel either side of y: a map y of 220 gives 219 to
      // 221. Its south and west edges become the pointed latitude and longitude; without a band
      // the editor reopens with the held texts alone.
      const auto band = PIXELBOX(x, x, y - 1, y + 1);
      if (band) runEditor(Fill::KeptPointed, band->south, band->west);
      else runEditor(Fill::Kept, 0, 0);
    } else if (PNRMOVESTATE == 3) {
      IPNR = IPNR_HOLD;
      runEditor(Fill::Kept, 0, 0);
    } else if (ADDPNRMODE == 1) {
      // The new lot uses slot NPNR + 1, so the count must be below MAXPNR before anything is
      // written there.
      if (NPNR >= MAXPNR) {
        MESSAGE = "Number of PNRs already at program limits " + fmt::I(MAXPNR, 5) + ". No PNRs can be added";
        SHOWBOX(MESSAGE, "Error", MsgIcon::Error);
        ENDMAPPASS();
        return false;
      }
      const auto box = DRAGGEDBOX(true);
      if (box) {
        // The new park-and-ride waits beyond the count until its editor stores it.
        IPNR = NPNR + 1;
        PnrRec& r = PNR[IPNR];
        r.PNRname = "";
        // The lot starts at the middle of the box: edges at 40.0 and 40.2 give 40.1. These
        // defaults go into the record first because the Record fill reads the dialog's texts from
        // it.
        r.latitude = (box->south + box->north) * 0.5f;
        r.longitude = (box->west + box->east) * 0.5f;
        r.PNRtype = 4;
        r.PNRcost = 0;
        r.PNR_DELETED = 0;
        runEditor(Fill::Record, 0, 0);
      }
    } else {
      const auto box = DRAGGEDBOX(true);
      // Without a box an empty list is passed, and a result of 0 leaves edit mode armed for
      // another try.
      const std::int32_t p = PICKFROMBOX(box ? PNRSINBOX(*box) : PickList{},
                                         "No PNRs in the selected area.  Please try again.", IDD_PNRPICK,
                                         IDC_PICK_LIST, IDC_PICK_OK);
      if (p > 0) {
        IPNR = p;
        runEditor(Fill::Record, 0, 0);
      } else {
        PNRMOVESTATE = 0;
        PORTS().main->setCursor(IDCUR_PNR);
        EDITPNRMODE = 1;
      }
    }
    // Only state 3 goes round again; state 2 has to leave the loop so that the pointing click can
    // arrive.
    if (PNRMOVESTATE != 3) break;
  }
  ENDMAPPASS();
  return true;
}

}  // namespace vm
