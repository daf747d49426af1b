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

std::int32_t IPNR, IPNR_HOLD;
PnrTexts HOLDPNR;

namespace {
ResetHook hook([] {
  IPNR = IPNR_HOLD = 0;
  HOLDPNR = PnrTexts{};
});

enum class Fill { Record, Kept, KeptPointed };

struct PnrValues {
  std::string name;
  std::int8_t type = 0;
  float cost = 0;
  double lat = 0, lon = 0;
  bool deleted = false;
};

struct PnrDialog : DialogLogic {
  std::int32_t pnr;
  Fill fill;
  double pointedLat, pointedLon;
  PnrValues accepted;

  PnrDialog(std::int32_t p, Fill f, double plat, double plon) : pnr(p), fill(f), pointedLat(plat), pointedLon(plon) {}

  void init(DialogView& v) override {
    if (fill == Fill::Record) {
      const PnrRec& r = PNR[pnr];
      v.setText(IDC_PNR_ID, fmt::I(pnr, 4));
      v.setText(IDC_PNR_NAME, r.PNRname.str());
      v.setText(IDC_PNR_LAT, std::string(TRIMBOTH(fmt::F(r.latitude, 13, 6))));
      v.setText(IDC_PNR_LON, std::string(TRIMBOTH(fmt::F(r.longitude, 13, 6))));
      v.setText(IDC_PNR_TYPE, r.PNRtype >= 0 && r.PNRtype <= 9 ? std::string(1, static_cast<char>('0' + r.PNRtype)) : "*");
      v.setText(IDC_PNR_COST, fmt::F(r.PNRcost, 8, 3));
      v.setChecked(IDC_PNR_DELETED, r.PNR_DELETED != 0);
    } else {
      v.setText(IDC_PNR_ID, HOLDPNR.id);
      v.setText(IDC_PNR_NAME, HOLDPNR.name);
      v.setText(IDC_PNR_TYPE, HOLDPNR.type);
      v.setText(IDC_PNR_COST, HOLDPNR.cost);
      v.setChecked(IDC_PNR_DELETED, HOLDPNR.deleted);
      v.setText(IDC_PNR_LAT, fill == Fill::KeptPointed ? fmt::F(pointedLat, 13, 6) : HOLDPNR.lat);
      v.setText(IDC_PNR_LON, fill == Fill::KeptPointed ? fmt::F(pointedLon, 13, 6) : HOLDPNR.lon);
    }
    v.setEnabled(IDC_PNR_ID, ADDPNRMODE == 1);
  }

  bool check(DialogView& v) {
    PnrValues p;
    const std::string typeText = CUTTEXT(v.text(IDC_PNR_TYPE), 80);
    p.deleted = v.checked(IDC_PNR_DELETED);
    p.name = CUTTEXT(v.text(IDC_PNR_NAME), 40);
    const auto type = FIELDNUMBER(typeText, 10);
    if (!type || std::trunc(*type) < 1 || std::trunc(*type) > 4)
      return ERRORBOX("PNR_type must be between 1 and 4. Returning to the PNR dialogue for correction. "), false;
    p.type = static_cast<std::int8_t>(std::trunc(*type));
    const auto cost = FIELDNUMBER(CUTTEXT(v.text(IDC_PNR_COST), 13), 10);
    if (!cost) return ERRORBOX("Non numeric entry in pnr_cost. Returning to the PNR dialogue for correction. "), false;
    p.cost = static_cast<float>(*cost);
    if (p.cost < 0 || p.cost > 300)
      return ERRORBOX("PNRCost must be between 0 and 300 minutes. Returning to the PNR dialogue for correction. "),
             false;
    // Coordinates are read in double precision, so that an unchanged OK moves nothing.
    const auto lat = FIELDNUMBER(v.text(IDC_PNR_LAT), 13);
    if (!lat) return ERRORBOX("Non numeric entry in pnr_latitude. Returning to the PNR dialogue for correction. "), false;
    if (*lat < -90 || *lat > 90)
      return ERRORBOX("PNR Latitude must be between -90 and +90 degrees. Returning to the PNR dialogue for correction. "),
             false;
    const auto lon = FIELDNUMBER(v.text(IDC_PNR_LON), 13);
    if (!lon) return ERRORBOX("Non numeric entry in pnr_longitude. Returning to the PNR dialogue for correction. "), false;
    if (*lon < -180 || *lon > 180)
      return ERRORBOX(
                 "PNR Longitude must be between -180 and +180 degrees. Returning to the PNR dialogue for correction. "),
             false;
    p.lat = *lat;
    p.lon = *lon;
    accepted = p;
    return true;
  }

  bool closing(DialogView& v, int button) override {
    if (button == IDC_PNR_POINT) {
      HOLDPNR.id = CUTTEXT(v.text(IDC_PNR_ID), 80);
      HOLDPNR.name = CUTTEXT(v.text(IDC_PNR_NAME), 80);
      HOLDPNR.type = CUTTEXT(v.text(IDC_PNR_TYPE), 80);
      HOLDPNR.cost = CUTTEXT(v.text(IDC_PNR_COST), 80);
      HOLDPNR.lat = CUTTEXT(v.text(IDC_PNR_LAT), 13);
      HOLDPNR.lon = CUTTEXT(v.text(IDC_PNR_LON), 13);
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
  if (pnr == NPNR + 1) NPNR = pnr;  // a new park-and-ride counts from its first store
  UNSAVEDEDITS = 1;
  SAVEGTFSBINARY(7, 0);
}

void runEditor(Fill fill, double plat, double plon) {
  PnrDialog logic(IPNR, fill, plat, plon);
  PORTS().main->enable(false);
  const int button = PORTS().dialog->run(IDD_PNR, logic);
  if (button == IDC_PNR_POINT) {
    IPNR_HOLD = IPNR;
    PNRMOVESTATE = 2;
    EDITPNRMODE = 0;
    PORTS().main->setCursor(IDCUR_MOVEPNR);
    MESSAGE = "Click on desired new PNR location. You still will have a chance to confirm in the next step. "
              "Click Yes to continue or No to cancel.";
    const MsgAnswer a = SHOWBOX(MESSAGE, "Information", MsgIcon::Warning, MsgButtons::YesNo);
    PORTS().main->enable(true);
    PORTS().main->bringToTop();
    if (a != MsgAnswer::Yes) {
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
    if (ADDPNRMODE == 1) {
      EDITPNRMODE = ADDPNRMODE = 0;
      PORTS().main->setCursor(IDCUR_ARROW);
    } else {
      EDITPNRMODE = 1;
    }
    return;
  }
  PNRMOVESTATE = 0;
  EDITPNRMODE = 1;
}

}  // namespace

PickList PNRSINBOX(const LonLatBox& box) {
  std::vector<PickEntry> entries;
  for (std::int32_t i = 1; i <= NPNR; ++i) {
    const PnrRec& p = PNR[i];
    if (!box.holds(p.latitude, p.longitude)) continue;  // deleted ones too, so they can be restored
    entries.push_back({fmt::X(60) + fmt::L(p.PNRname.view(), 40), i});
  }
  return NUMBEREDPICKLIST(std::move(entries), 99, 59);
}

bool PNRMODES() {
  for (;;) {
    if (PNRMOVESTATE == 2) {
      IPNR = IPNR_HOLD;
      const double x = UPPOINT.x, y = UPPOINT.y - CONTROLBARHEIGHT;
      const auto band = PIXELBOX(x, x, y - 1, y + 1);
      if (band) runEditor(Fill::KeptPointed, band->south, band->west);
      else runEditor(Fill::Kept, 0, 0);
    } else if (PNRMOVESTATE == 3) {
      IPNR = IPNR_HOLD;
      runEditor(Fill::Kept, 0, 0);
    } else if (ADDPNRMODE == 1) {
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
        r.latitude = (box->south + box->north) * 0.5f;
        r.longitude = (box->west + box->east) * 0.5f;
        r.PNRtype = 4;
        r.PNRcost = 0;
        r.PNR_DELETED = 0;
        runEditor(Fill::Record, 0, 0);
      }
    } else {
      const auto box = DRAGGEDBOX(true);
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
    if (PNRMOVESTATE != 3) break;
  }
  ENDMAPPASS();
  return true;
}

}  // namespace vm
