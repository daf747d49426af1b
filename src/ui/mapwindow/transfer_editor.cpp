// Edit Transfer and Add Transfer on the map: the box that finds coded transfers, the boxes that
// point a transfer's from and to stops, and the transfer dialog with its checks
// and store.
#include <cmath>

#include "feed/tables.h"
#include "port/messages.h"
#include "port/ports.h"
#include "resource.h"
#include "save/savegtfs.h"
#include "save/workingcopy.h"
#include "ui/shared/clickmodes.h"
#include "ui/mapwindow/findtools.h"
#include "ui/mapwindow/mapedit.h"
#include "ui/mapwindow/mapview.h"

namespace vm {

std::int32_t ICODEDTRANSFER, ICODEDTRANSFER_HOLD;
RECNO ORIGXFER_FROMSTOPNO, ORIGXFER_TOSTOPNO;
std::int16_t XFERPICKEND;
std::string HOLDXFER_FROM_STOP_ID, HOLDXFER_TO_STOP_ID, HOLDXFER_TYPE, HOLDXFER_MINTIME;
bool HOLDXFER_DELETED;

namespace {
ResetHook hook([] {
  ICODEDTRANSFER = ICODEDTRANSFER_HOLD = 0;
  ORIGXFER_FROMSTOPNO = ORIGXFER_TOSTOPNO = 0;
  XFERPICKEND = 0;
  HOLDXFER_FROM_STOP_ID = HOLDXFER_TO_STOP_ID = HOLDXFER_TYPE = HOLDXFER_MINTIME = "";
  HOLDXFER_DELETED = false;
});

const char* const kNoStop = "no stop identified";

std::string stopIdText(RECNO s) { return s >= 1 && s <= NSTOP ? STOP[s].stop_id.str() : kNoStop; }

// The first stop whose stop_id is the text (trailing blanks aside; leading blanks and case count).
RECNO stopWithId(const std::string& text) {
  const std::string id = CUTTEXT(text, 80);
  for (RECNO i = 1; i <= NSTOP; ++i)
    if (STOP[i].stop_id == id) return i;
  return 0;
}

void status(const std::string& text) {
  MESSAGE = text;
  WRITEMESSAGE();
}

// Every text box of the transfer dialog once: its control, the characters kept of it, its kept
// (working) text and the record's value as a fresh fill shows it.
struct XferBox {
  int id;
  std::size_t width;
  std::string* kept;
  std::string (*shown)(const XferRec&);
};
const XferBox BOXES[] = {
    {IDC_XFER_FROM, 80, &HOLDXFER_FROM_STOP_ID, [](const XferRec& x) { return stopIdText(x.XFER_FROMSTOPNO); }},
    {IDC_XFER_TO, 80, &HOLDXFER_TO_STOP_ID, [](const XferRec& x) { return stopIdText(x.XFER_TOSTOPNO); }},
    {IDC_XFER_TYPE, 80, &HOLDXFER_TYPE, [](const XferRec& x) { return fmt::I(x.transfer_type, 1); }},
    {IDC_XFER_TIME, 80, &HOLDXFER_MINTIME,
     [](const XferRec& x) { return fmt::I(static_cast<std::int64_t>(std::trunc(x.min_transfer_time)), 5); }},
};

// What a fresh fill shows in a box for the record.
std::string shownText(int id, const XferRec& x) {
  for (const XferBox& b : BOXES)
    if (b.id == id) return b.shown(x);
  return {};
}

void freshFill() {
  const XferRec& x = CODEDTRANSFER[ICODEDTRANSFER];
  for (const XferBox& b : BOXES) *b.kept = b.shown(x);
  HOLDXFER_DELETED = x.XFER_DELETED == 1;
}

struct Accepted {
  RECNO from = 0, to = 0;
  std::int8_t type = 0;
  float minutes = 0;
};

struct XferDialog : DialogLogic {
  Accepted accepted;

  void init(DialogView& v) override {
    for (const XferBox& b : BOXES) v.setText(b.id, *b.kept);
    v.setChecked(IDC_XFER_DELETED, HOLDXFER_DELETED);
  }
  void readBack(DialogView& v) {
    for (const XferBox& b : BOXES) *b.kept = CUTTEXT(v.text(b.id), b.width);
    HOLDXFER_DELETED = v.checked(IDC_XFER_DELETED);
  }
  bool check(DialogView& v) {
    Accepted a;
    a.from = stopWithId(HOLDXFER_FROM_STOP_ID);
    if (a.from < 1)
      return ERRORBOX("From_stop_id is not a valid stop. Returning to the transfer dialog for correction. "), false;
    a.to = stopWithId(HOLDXFER_TO_STOP_ID);
    if (a.to < 1) return ERRORBOX("To_stop_id is not a valid stop. Returning to the transfer dialog for correction. "), false;
    // A type that is no whole number (pasted into the digits-only box: "-0.5", "2.7") is refused
    // like one out of range.
    const auto type = BOXINTEGER(v.text(IDC_XFER_TYPE));
    if (!type || *type < 0 || *type > 3)
      return ERRORBOX("transfer_type must be between 0 and 3. Returning to the transfer dialogue for correction. "),
             false;
    a.type = static_cast<std::int8_t>(*type);
    const auto minutes = BOXNUMBER(v.text(IDC_XFER_TIME));
    if (!minutes)
      return ERRORBOX(
                 "Non numeric entry in min_transfer time field. Returning to the transfer dialogue for correction. "),
             false;
    if (*minutes < 0 || *minutes > 50000)
      return ERRORBOX(
                 "transfer time must be between 0 and 50000 seconds. Returning to the transfer dialogue for "
                 "correction. "),
             false;
    // A time left as it was filled keeps the transfer's stored value with all its digits.
    const XferRec& x = CODEDTRANSFER[ICODEDTRANSFER];
    a.minutes = static_cast<float>(
        BOXVALUE(v.text(IDC_XFER_TIME), shownText(IDC_XFER_TIME, x), x.min_transfer_time, *minutes));
    accepted = a;
    return true;
  }
  bool closing(DialogView& v, int button) override {
    if (button == IDC_XFER_POINTFROM || button == IDC_XFER_POINTTO) {
      readBack(v);
      return true;
    }
    if (button == IDC_XFER_OK) {
      ICODEDTRANSFER = ICODEDTRANSFER_HOLD;
      readBack(v);
      return check(v);
    }
    return true;
  }
};

// Drops a new transfer that was never stored: the record goes when it is still the last one, and
// is marked deleted otherwise.
void dropNewTransfer() {
  const std::int32_t x = ICODEDTRANSFER_HOLD;
  if (x < 1 || x > NCODEDTRANSFER) return;
  if (x == NCODEDTRANSFER) --NCODEDTRANSFER;
  else CODEDTRANSFER[x].XFER_DELETED = 1;
}

void runEditor(bool fresh) {
  if (fresh) freshFill();
  else XFERPICKSTATE = 0;
  XferDialog logic;
  PORTS().main->enable(false);
  const int button = PORTS().dialog->run(IDD_TRANSFER, logic);
  PORTS().main->enable(true);
  PORTS().main->bringToTop();
  ICODEDTRANSFER = ICODEDTRANSFER_HOLD;
  if (button == IDC_XFER_POINTFROM || button == IDC_XFER_POINTTO) {
    XFERPICKEND = button == IDC_XFER_POINTFROM ? 1 : 2;
    ICODEDTRANSFER_MARK = ICODEDTRANSFER_HOLD;
    XFERPICKSTATE = 2;
    EDITXFERMODE = 0;
    PORTS().main->setCursor(IDCUR_STOP);
    status(XFERPICKEND == 1 ? "Draw a box around the new from_stop. " : "Draw a box around the new to_stop.");
    return;
  }
  if (button == IDC_XFER_OK) {
    XferRec& x = CODEDTRANSFER[ICODEDTRANSFER];
    x.XFER_DELETED = HOLDXFER_DELETED ? 1 : 0;
    x.XFER_FROMSTOPNO = logic.accepted.from;
    x.XFER_TOSTOPNO = logic.accepted.to;
    x.transfer_type = logic.accepted.type;
    x.min_transfer_time = logic.accepted.minutes;
    UNSAVEDEDITS = 1;
    SAVEGTFSBINARY(6, 0);
    if (ADDXFERMODE == 1) {
      XFERPICKSTATE = EDITXFERMODE = ADDXFERMODE = 0;
      PORTS().main->setCursor(IDCUR_ARROW);
    } else {
      EDITXFERMODE = 1;
    }
    status(" ");
    return;
  }
  XferRec& x = CODEDTRANSFER[ICODEDTRANSFER];
  x.XFER_FROMSTOPNO = ORIGXFER_FROMSTOPNO;
  x.XFER_TOSTOPNO = ORIGXFER_TOSTOPNO;
  if (ADDXFERMODE == 1) dropNewTransfer();
  XFERPICKSTATE = EDITXFERMODE = ADDXFERMODE = 0;
  status(" ");
}

void searchPass() {
  ORIGXFER_FROMSTOPNO = ORIGXFER_TOSTOPNO = 0;
  const auto box = DRAGGEDBOX(true);
  const std::int32_t x = PICKFROMBOX(box ? TRANSFERSINBOX(*box) : PickList{},
                                     "No coded transfers in the selected area.  Please try again.",
                                     IDD_TRANSFERPICK, IDC_TRANSFERPICK_LIST, IDC_TRANSFERPICK_OK);
  if (x < 1) {
    XFERPICKSTATE = 0;
    PORTS().main->setCursor(IDCUR_STOP);
    EDITXFERMODE = 1;
    return;
  }
  ICODEDTRANSFER = ICODEDTRANSFER_HOLD = x;
  ORIGXFER_FROMSTOPNO = CODEDTRANSFER[ICODEDTRANSFER].XFER_FROMSTOPNO;
  ORIGXFER_TOSTOPNO = CODEDTRANSFER[ICODEDTRANSFER].XFER_TOSTOPNO;
  runEditor(true);
}

void pointingPass() {
  RECNO chosen[3] = {0, 0, 0};
  const auto box = DRAGGEDBOX(false);
  const PickList list = box ? STOPSINBOX(*box) : PickList{};
  if (list.size() < 1) {
    MESSAGE = " No stops occured within the selected area. No update to \"from\" or \"to\" stops";
    SHOWBOX(MESSAGE, "Information", MsgIcon::Warning);
  } else {
    bool ok = false;
    const std::int32_t k = RUNPICKDIALOG(XFERPICKEND == 1 ? IDD_FROMSTOPPICK : IDD_TOSTOPPICK, IDC_PICK_LIST,
                                         IDC_PICK_OK, list, &ok);
    const int end = XFERPICKEND == 1 ? 1 : 2;
    if (k > 0) chosen[end] = list.at(k);
    if (ok && XFERPICKEND == 1 && HOLDXFER_TO_STOP_ID.substr(0, 18) == kNoStop) {
      XFERPICKEND = 2;
      status("Draw a box around the new to_stop.");
    }
  }
  ICODEDTRANSFER = ICODEDTRANSFER_HOLD;
  if (ICODEDTRANSFER < 1 || ICODEDTRANSFER > NCODEDTRANSFER) {  // the transfer is gone: nothing to edit
    XFERPICKSTATE = EDITXFERMODE = ADDXFERMODE = 0;
    return;
  }
  XferRec& x = CODEDTRANSFER[ICODEDTRANSFER];
  if (chosen[1] > 0) {
    x.XFER_FROMSTOPNO = chosen[1];
    HOLDXFER_FROM_STOP_ID = STOP[chosen[1]].stop_id.str();
  }
  if (chosen[2] > 0) {
    x.XFER_TOSTOPNO = chosen[2];
    HOLDXFER_TO_STOP_ID = STOP[chosen[2]].stop_id.str();
  }
  PORTS().main->invalidate();
  XFERPICKSTATE = 3;
  runEditor(false);
}
}  // namespace

PickList TRANSFERSINBOX(const LonLatBox& box) {
  PickList list;
  auto inside = [&box](RECNO s) { return s >= 1 && s <= NSTOP && box.holds(STOP[s].stop_lat, STOP[s].stop_lon); };
  for (std::int32_t i = 1; i <= NCODEDTRANSFER; ++i) {
    const XferRec& x = CODEDTRANSFER[i];
    // A transfer that lacks a stop is listed in every box, so that it can be found and mended.
    if (x.XFER_FROMSTOPNO != 0 && x.XFER_TOSTOPNO != 0 && !inside(x.XFER_FROMSTOPNO) && !inside(x.XFER_TOSTOPNO))
      continue;
    std::string line = CUTTEXT(TRANSFERFINDLINE(i), 120);
    list.add(std::string(TRIMBOTH(line)), i);
  }
  return list;
}

void XFERMODES() {
  ICODEDTRANSFER = ICODEDTRANSFER_HOLD;
  if (XFERPICKSTATE == 0) searchPass();
  else if (XFERPICKSTATE == 2) pointingPass();
  ENDMAPPASS();
}

void STARTNEWTRANSFER() {
  if (NCODEDTRANSFER >= MAXXFER) {
    MESSAGE = "Number of transfer records already at program limits " + fmt::I(MAXXFER, 5) + ". No transfers can be added";
    SHOWBOX(MESSAGE, "Error", MsgIcon::Error);
    ENDMAPPASS();
    return;
  }
  ADDXFERMODE = EDITXFERMODE = 1;
  XFERPICKSTATE = 2;
  XFERPICKEND = 1;
  ICODEDTRANSFER = ++NCODEDTRANSFER;
  XferRec& x = CODEDTRANSFER[ICODEDTRANSFER];
  x.XFER_FROMSTOPNO = x.XFER_TOSTOPNO = 0;
  x.transfer_type = 2;
  x.XFER_SPARE1 = 0;
  x.min_transfer_time = 0;
  x.XFER_DELETED = 0;
  ICODEDTRANSFER_HOLD = ICODEDTRANSFER_MARK = ICODEDTRANSFER;
  freshFill();
  ORIGXFER_FROMSTOPNO = ORIGXFER_TOSTOPNO = 0;
  status("Draw a box around the new from_stop. ");
  PORTS().main->setCursor(IDCUR_STOP);
}

void ABANDONTRANSFEREDIT(bool full) {
  if (ADDXFERMODE == 1) {
    dropNewTransfer();
  } else if (full && XFERPICKSTATE == 2 && ICODEDTRANSFER_HOLD >= 1 && ICODEDTRANSFER_HOLD <= NCODEDTRANSFER) {
    // An edit left while an end was being pointed keeps the stops it had when it was picked.
    XferRec& x = CODEDTRANSFER[ICODEDTRANSFER_HOLD];
    x.XFER_FROMSTOPNO = ORIGXFER_FROMSTOPNO;
    x.XFER_TOSTOPNO = ORIGXFER_TOSTOPNO;
  }
}

namespace {
// The click resets live on a floor below the map window: they reach the transfer edit through
// this handler.
ClickResetHandler abandonOnReset(ABANDONTRANSFEREDIT);
}  // namespace

}  // namespace vm
