// The route editor: route_id, names, type, description, URL, agency and colours of one route.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "feed/tables.h"
#include "index/keys.h"
#include "index/sellists.h"
#include "ui/shared/selection.h"
#include "port/ports.h"
#include "resource.h"
#include "ui/editors/editor.h"
#include "ui/editors/editors.h"

namespace vm {
namespace {

// The agency list of the dialog: one entry per live agency, "agency_id--agency_name". The entry
// text leads back to its agency whatever the id holds, so every agency can be chosen.
struct AgencyChoices {
  std::vector<std::pair<std::string, std::int16_t>> entries;

  void build() {
    for (std::int16_t a = 1; a <= NAGENCY; ++a) {
      if (AGENCY_DELETED[a] == 1) continue;
      std::string id = AGENCYID[a].str();
      std::string text = id + "--" + AGENCYNAME[a].str();
      entries.emplace_back(text.substr(0, std::max<std::size_t>(49, id.size() + 2)), a);
    }
  }
  // The entry that shows the route's agency, or "" when that agency is deleted or missing.
  std::string entryFor(const std::string& agencyId) const {
    for (const auto& [text, a] : entries)
      if (AGENCYID[a] == agencyId) return text;
    return {};
  }
  // TEMPAGENCYID: the agency of a listed entry, else the typed text up to its first "--".
  std::string agencyOf(const std::string& comboText) const {
    for (const auto& [text, a] : entries)
      if (text == comboText) return AGENCYID[a].str();
    std::string t = comboText.substr(0, 100);
    std::size_t dash = t.find("--");
    if (dash != std::string::npos && dash < 99) t.resize(dash);
    return t;
  }
};

bool liveAgency(const std::string& id) {
  for (std::int16_t a = 1; a <= NAGENCY; ++a)
    if (AGENCY_DELETED[a] != 1 && AGENCYID[a] == id) return true;
  return false;
}

Field routeText(int control, Text<100> RouteRec::*m) {
  return TEXTFIELD(control, [m](RECNO i) { return TextRef(ROUTES[i].*m); });
}
Field routeText(int control, Text<80> RouteRec::*m) {
  return TEXTFIELD(control, [m](RECNO i) { return TextRef(ROUTES[i].*m); });
}
Field routeText(int control, Text<6> RouteRec::*m) {
  return TEXTFIELD(control, [m](RECNO i) { return TextRef(ROUTES[i].*m); });
}

}  // namespace

void ADDEDITROUTE() {
  AgencyChoices agencies;
  agencies.build();

  Field id = routeText(IDC_ROUTE_ID, &RouteRec::route_id);
  id.key = true;
  id.check = [](const Entry& e) -> std::optional<std::string> {
    const std::string& typed = e[IDC_ROUTE_ID];
    std::string trimmed(TRIMBOTH(typed));
    if (trimmed.empty()) return "Route_id cannot be left blank. Please try again with an non-blank, unused route_id";
    if (ROUTEBYID(typed) > 0)  // compared as it will be stored: cut to 100 characters
      return "Route_id: " + trimmed + " already exists. Please try again with an unused route_id";
    return std::nullopt;
  };

  Field agency = routeText(IDC_ROUTE_AGENCY, &RouteRec::agency_id);
  agency.shown = [&agencies](const std::string& stored) { return agencies.entryFor(stored); };
  agency.stored = [&agencies](const std::string& typed) { return agencies.agencyOf(typed); };
  agency.check = [&agencies](const Entry& e) -> std::optional<std::string> {
    std::string chosen = agencies.agencyOf(e[IDC_ROUTE_AGENCY]);
    if (liveAgency(chosen)) return std::nullopt;
    return "Agency_id: " + std::string(TRIMBOTH(chosen)) +
           " does not exist in the agency file. Please try again with an available agency_id";
  };

  Field type{FieldKind::Number, IDC_ROUTE_TYPE};
  type.get = [](RECNO i) { return static_cast<double>(ROUTES[i].route_type); };
  type.set = [](RECNO i, double v) { ROUTES[i].route_type = static_cast<std::int16_t>(v); };
  type.lo = 0;
  type.hi = 7;
  type.required = true;  // a blank box is no route type (not 0, a tram)
  type.keepStoredFrom = 10;  // an extended route type (10 and up) loaded from the feed survives an edit
  type.rangeMessage = [](std::int64_t) {
    return std::string("Route_type must be between 0 and 7. Returning to the route dialogue for correction. ");
  };

  Editor e{IDD_ROUTE, IDC_ROUTE_OK, "Error", MsgIcon::Error, 3};
  e.fields = {id,
              routeText(IDC_ROUTE_SHORTNAME, &RouteRec::route_short_name),
              routeText(IDC_ROUTE_LONGNAME, &RouteRec::route_long_name),
              routeText(IDC_ROUTE_DESC, &RouteRec::route_desc),
              routeText(IDC_ROUTE_URL, &RouteRec::route_url),
              agency,
              routeText(IDC_ROUTE_COLOR, &RouteRec::route_color),
              routeText(IDC_ROUTE_TEXTCOLOR, &RouteRec::route_text_color),
              type};
  e.setCount = [](RECNO i) { NROUTES = i; };
  e.fill = [&agencies](DialogView& v, const Entry&) {
    std::string chosen = v.text(IDC_ROUTE_AGENCY);
    for (const auto& entry : agencies.entries) v.listAdd(IDC_ROUTE_AGENCY, entry.first);
    v.setText(IDC_ROUTE_AGENCY, chosen);
  };
  e.changed = [](DialogView& v, int control, int event) {
    // A picked entry becomes the combo box's text at once, as the user sees it.
    if (control != IDC_ROUTE_AGENCY || event != DLGEV_SELCHANGE) return;
    int k = v.listSelected(IDC_ROUTE_AGENCY);
    if (k >= 0) v.setText(IDC_ROUTE_AGENCY, v.listItem(IDC_ROUTE_AGENCY, k));
  };

  bool adding = ROUTEACTION == ACTIONADD;
  if (!RUNEDITOR(e, ROUTEACTION, IROUTE) || !adding) return;

  // A new route: indexed, listed in the Route selector and selected there, without trips.
  INDEXROUTE();
  REFRESHSELECTORS(KeepSelection::Route, IROUTE);
}

}  // namespace vm
