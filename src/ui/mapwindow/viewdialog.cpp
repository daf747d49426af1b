// The "Change View Parameters" dialog and the steps through the view history.
#include "ui/mapwindow/viewdialog.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/runtime.h"
#include "map/layers.h"
#include "port/commands.h"
#include "port/messages.h"
#include "port/ports.h"
#include "resource.h"
#include "ui/shared/clickmodes.h"
#include "ui/mapwindow/mapedit.h"
#include "ui/mapwindow/mapview.h"

namespace vm {

// The text is cut to the width before it is trimmed, so blanks within the width use up characters:
// " 12.5678" with width 5 is cut to " 12.5" and reads as 12.5. A width beyond the end of the text
// is harmless.
std::optional<double> READFIXEDREAL(std::string_view text, std::size_t width) {
  std::string t(TRIMBOTH(text.substr(0, std::min(width, text.size()))));
  if (t.empty()) return 0.0;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  // strtod stops at the first character it cannot use, so the end pointer must reach the end of
  // the text; "12abc" stops after 12 and is refused. The finite test also turns away overflow,
  // such as "1e999", which consists only of permitted characters.
  if (end != t.c_str() + t.size() || !std::isfinite(v)) return std::nullopt;
  for (char ch : t)  // only the characters of a plain number (no "inf", "nan" or hex forms)
    if (!std::isdigit(static_cast<unsigned char>(ch)) && ch != '+' && ch != '-' && ch != '.' && ch != 'e' && ch != 'E')
      return std::nullopt;
  return v;
}

namespace {

// One scale field of the dialog, with its global and the text shown when it is not a number.
struct ScaleField {
  int id;
  float* value;
  const char* what;
};
// In the order they are read after OK (the scale and the centre come first).
const ScaleField kScales[] = {
    {IDC_VIEW_A1_SCALE, &STREETLAYERSCALE[0], "Limited Access Layer Scale"},
    {IDC_VIEW_A2_SCALE, &STREETLAYERSCALE[1], "Major Arterial Layer Scale"},
    {IDC_VIEW_A3_SCALE, &STREETLAYERSCALE[2], "Minor Arterial Layer Scale"},
    {IDC_VIEW_OTHER_SCALE, &STREETLAYERSCALE[3], "Other Street Layer Scale"},
    {IDC_VIEW_TAZ_SCALE, &TAZLAYERSCALE, "TAZ Boundary Layer Scale"},
    {IDC_VIEW_CENTROID_SCALE, &CENTROIDLAYERSCALE, "TAZ Centroid Layer Scale"},
    {IDC_VIEW_INTERSECTION_SCALE, &INTERSECTIONLAYERSCALE, "Intersection Layer Scale"},
    {IDC_VIEW_STOP_SCALE, &STOPLAYERSCALE, "Transit Stop Layer Scale"},
    {IDC_VIEW_PNR_SCALE, &PNRLAYERSCALE, "Transit PNR Scale"},
    {IDC_VIEW_RULER_SCALE, &RULERLAYERSCALE, "Map Ruler Layer Scale"},
    {IDC_VIEW_A1_LABELSCALE, &STREETLABELSCALE[0], "Limited Access Label Scale"},
    {IDC_VIEW_A2_LABELSCALE, &STREETLABELSCALE[1], "Major Arterial Label Scale"},
    {IDC_VIEW_A3_LABELSCALE, &STREETLABELSCALE[2], "Minor Arterial Lable Scale"},
    {IDC_VIEW_OTHER_LABELSCALE, &STREETLABELSCALE[3], "Other Street Label Scale"},
    {IDC_VIEW_CENTROID_LABELSCALE, &CENTROIDLABELSCALE, "TAZ Centroid Label Scale"},
    {IDC_VIEW_STOP_LABELSCALE, &STOPLABELSCALE, "Transit Stop Label Scale"},
};

// Ties a check box to the global flag that init shows and closing stores.
struct Switch {
  int id;
  bool* on;
};
const Switch kSwitches[] = {
    {IDC_VIEW_A1_ON, &STREETLAYERON[0]},       {IDC_VIEW_A2_ON, &STREETLAYERON[1]},
    {IDC_VIEW_A3_ON, &STREETLAYERON[2]},       {IDC_VIEW_OTHER_ON, &STREETLAYERON[3]},
    {IDC_VIEW_TAZ_ON, &TAZLAYERON},            {IDC_VIEW_CENTROID_ON, &CENTROIDLAYERON},
    {IDC_VIEW_INTERSECTION_ON, &INTERSECTIONLAYERON}, {IDC_VIEW_STOP_ON, &STOPLAYERON},
    {IDC_VIEW_PNR_ON, &PNRLAYERON},            {IDC_VIEW_RULER_ON, &RULERLAYERON},
    {IDC_VIEW_A1_LABEL, &STREETLABELON[0]},    {IDC_VIEW_A2_LABEL, &STREETLABELON[1]},
    {IDC_VIEW_A3_LABEL, &STREETLABELON[2]},    {IDC_VIEW_OTHER_LABEL, &STREETLABELON[3]},
    {IDC_VIEW_CENTROID_LABEL, &CENTROIDLABELON}, {IDC_VIEW_STOP_LABEL, &STOPLABELON},
};

// Controls that init greys out when there is no street layer with links. They are raw control
// numbers, so they have to stay in step with the dialog resource.
constexpr int kStreetControls[] = {1178, 1182, 1202, 1186, 1190, 1179, 1183, 1203, 1187,
                                   1180, 1184, 1204, 1188, 1192, 1181, 1185, 1205, 1189};
constexpr int kZoneControls[] = {1206, 1208, 1209, 1207, 1210, 1211};

// Fills the dialog from the globals and, on OK, checks every number before writing any of them
// back. Layer scales and switches are stored here, while the scale and centre are only held in the
// typed members for CHANGEVIEW to apply once the dialog has closed.
struct ViewLogic : DialogLogic {
  void init(DialogView& v) override {
    v.setText(IDC_VIEW_SCALE, fmt::F(MILES2XY, 10, 2));
    // STREETCENTER keeps longitude in [0] and latitude in [1], the reverse of the order shown in
    // the dialog.
    v.setText(IDC_VIEW_LAT, fmt::F(STREETCENTER[1], 11, 6));
    v.setText(IDC_VIEW_LON, fmt::F(STREETCENTER[0], 11, 6));
    for (const ScaleField& f : kScales) v.setText(f.id, fmt::F(*f.value, 10, 2));
    for (const Switch& s : kSwitches) v.setChecked(s.id, *s.on);
    if (!(STREETLAYER.present && STREETLAYER.NLINK > 0))
      for (int id : kStreetControls) v.setEnabled(id, false);
    if (!(ZONELAYER.present && ZONELAYER.NLINK > 0))
      for (int id : kZoneControls) v.setEnabled(id, false);
    // Back is greyed only at the first entry of a history that is not yet full, and Forward only
    // at the newest entry of one. With 3 entries in a larger table, entry 3 allows Back but not
    // Forward. Once the table is full both stay enabled, because the steps wrap round its ends.
    v.setEnabled(IDC_VIEW_BACK, !(IVIEWHISTORY <= 1 && NVIEWHISTORY != MAXVIEWHISTORY));
    v.setEnabled(IDC_VIEW_FORWARD, !(IVIEWHISTORY == NVIEWHISTORY && NVIEWHISTORY != MAXVIEWHISTORY));
  }

  // Returns false so that closing can show the message and reject the OK in one statement.
  bool refuse(const std::string& text) {
    MESSAGE = text;
    SHOWBOX(MESSAGE, "Error", MsgIcon::Error);
    return false;
  }

  // Any button other than OK closes without reading the fields, so stepping through the history
  // discards whatever was typed.
  bool closing(DialogView& v, int button) override {
    if (button != IDC_VIEW_OK) return true;
    const char* again = " must be coded as a real number.  Please update this value and try again.";
    // The scale and the centre must also make a view: a scale above 0 and a place on the globe.
    const auto scale = BOXNUMBER(v.text(IDC_VIEW_SCALE));
    if (!scale) return refuse(std::string("Pixels per Mile") + again);
    // Written as a negated comparison so that a NaN would be refused as well.
    if (!(*scale > 0))
      return refuse("Pixels per Mile must be a real number greater than 0.  Please update this value and try again.");
    const auto lat = BOXNUMBER(v.text(IDC_VIEW_LAT));
    if (!lat) return refuse(std::string("Latitude") + again);
    if (*lat < -90 || *lat > 90)
      return refuse("Latitude must be a real number between -90. and +90.  Please update this value and try again.");
    const auto lon = BOXNUMBER(v.text(IDC_VIEW_LON));
    if (!lon) return refuse(std::string("Longitude") + again);
    if (*lon < -180 || *lon > 180)
      return refuse("Longitude must be a real number between -180. and +180.  Please update this value and try again.");
    // Parsed scales wait here, under the same index as kScales, so a bad entry in a later field
    // leaves all the layer globals unchanged.
    float values[std::size(kScales)];
    for (std::size_t k = 0; k < std::size(kScales); ++k) {
      const auto x = BOXNUMBER(v.text(kScales[k].id));
      if (!x) return refuse(std::string(kScales[k].what) + again);
      values[k] = static_cast<float>(*x);
    }
    // Nothing from here on can refuse the input, so scales and switches are stored together.
    for (std::size_t k = 0; k < std::size(kScales); ++k) *kScales[k].value = values[k];
    for (const Switch& s : kSwitches) *s.on = v.checked(s.id);
    typedScale = *scale;
    typedLat = static_cast<float>(*lat);
    typedLon = static_cast<float>(*lon);
    return true;
  }

  double typedScale = 0;
  float typedLat = 0, typedLon = 0;
};

CommandHandler changeView(IDC_CHANGEVIEW, CHANGEVIEW);

}  // namespace

// Entries run from 1 to MAXVIEWHISTORY, and an index outside that range does nothing. If
// CENTREVIEW fails, MILES2XY and the entry keep their values. Otherwise the centre is copied back
// from STREETCENTER, so the entry records the centre in force after the call.
void APPLYVIEWHISTORY() {
  if (IVIEWHISTORY < 1 || IVIEWHISTORY > MAXVIEWHISTORY) return;
  const float scale = MILES2XYHISTORY[IVIEWHISTORY];
  if (!CENTREVIEW(STREETCENTERHISTORY[IVIEWHISTORY][0], STREETCENTERHISTORY[IVIEWHISTORY][1], scale,
                  CURRENTCLIENTRECT()))
    return;
  MILES2XY = scale;
  STREETCENTERHISTORY[IVIEWHISTORY][0] = STREETCENTER[0];
  STREETCENTERHISTORY[IVIEWHISTORY][1] = STREETCENTER[1];
  MILES2XYHISTORY[IVIEWHISTORY] = MILES2XY;
  PORTS().main->invalidate();
}

// The drawn box, the line and any click sequence are reset before the dialog opens, so they are
// gone even if the user then cancels.
void CHANGEVIEW() {
  BOXDRAWN = 0;
  LINEDRAWN = 0;
  FULLCLICKRESET();
  PORTS().main->setCursor(IDCUR_ARROW);
  ViewLogic logic;
  // The main window takes no input while the dialog runs, and is enabled again before it is
  // raised.
  PORTS().main->enable(false);
  const int button = PORTS().dialog->run(IDD_VIEW, logic);
  PORTS().main->enable(true);
  PORTS().main->bringToTop();
  // From entry 1 a full history wraps to MAXVIEWHISTORY; one that is not full stays at 1 and the
  // same entry is applied again.
  if (button == IDC_VIEW_BACK) {
    if (IVIEWHISTORY > 1)
      --IVIEWHISTORY;
    else if (NVIEWHISTORY == MAXVIEWHISTORY)
      IVIEWHISTORY = MAXVIEWHISTORY;
    APPLYVIEWHISTORY();
  } else if (button == IDC_VIEW_FORWARD) {
    // The wrap to 1 is tested first, since the last slot has no successor. Below it the index
    // stops at NVIEWHISTORY: with 3 entries, 2 moves to 3 and 3 stays.
    if (IVIEWHISTORY == MAXVIEWHISTORY)
      IVIEWHISTORY = 1;
    else if (IVIEWHISTORY < NVIEWHISTORY)
      ++IVIEWHISTORY;
    APPLYVIEWHISTORY();
  } else if (button == IDC_VIEW_OK) {
    // The closing check has already stored the layer settings, so this one redraw shows them along
    // with the new centre and scale.
    if (CENTREVIEW(logic.typedLon, logic.typedLat, logic.typedScale, CURRENTCLIENTRECT())) PORTS().main->invalidate();
  }
}

}  // namespace vm
