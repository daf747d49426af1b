// The agency editor: the eight agency columns and the deleted mark of one agency.
#include <optional>
#include <string>

#include "feed/tables.h"
#include "resource.h"
#include "ui/editors/editor.h"
#include "ui/editors/editors.h"

namespace vm {
namespace {

Field agencyText(int control, Table<Text<100>, MAXAGENCY>& column) {
  return TEXTFIELD(control, [&column](RECNO i) { return TextRef(column[i]); });
}

// True when some route (deleted ones included) names the agency.
bool namedByRoute(std::int16_t a) {
  for (RECNO r = 1; r <= NROUTES; ++r)
    if (ROUTES[r].agency_id == AGENCYID[a]) return true;
  return false;
}

}  // namespace

void ADDEDITAGENCY() {
  std::int16_t a = IAGENCY;
  bool adding = AGENCYACTION == ACTIONADD;
  if (adding) {
    for (auto* column : {&AGENCYID, &AGENCYNAME, &AGENCYURL, &AGENCYTIMEZONE, &AGENCYLANG, &AGENCYPHONE,
                         &AGENCYFAREURL, &AGENCYEMAIL})
      (*column)[a] = "";
    AGENCY_DELETED[a] = 0;
  }

  // The id is checked only when adding: an edit cannot change it, so an agency that shares its id
  // with another can still be edited.
  Field id = agencyText(IDC_AGENCY_ID, AGENCYID);
  id.key = true;
  id.check = [a](const Entry& e) -> std::optional<std::string> {
    std::string typed = e[IDC_AGENCY_ID].substr(0, 100);  // as it will be stored
    for (std::int16_t k = 1; k <= NAGENCY; ++k)
      if (k != a && AGENCYID[k] == typed)
        return "This agency_id duplicates another agency_id in the agency file.  Please select another agency_id";
    return std::nullopt;
  };

  Editor e{IDD_AGENCY, IDC_AGENCY_OK, "Information", MsgIcon::Warning, 0};
  e.fields = {id,
              agencyText(IDC_AGENCY_NAME, AGENCYNAME),
              agencyText(IDC_AGENCY_URL, AGENCYURL),
              agencyText(IDC_AGENCY_TIMEZONE, AGENCYTIMEZONE),
              agencyText(IDC_AGENCY_LANG, AGENCYLANG),
              agencyText(IDC_AGENCY_PHONE, AGENCYPHONE),
              agencyText(IDC_AGENCY_FAREURL, AGENCYFAREURL),
              agencyText(IDC_AGENCY_EMAIL, AGENCYEMAIL),
              FLAGFIELD(IDC_AGENCY_DELETE, [](RECNO i) -> std::int8_t& { return AGENCY_DELETED[i]; })};
  e.setCount = [](RECNO i) { NAGENCY = static_cast<std::int16_t>(i); };
  e.fill = [a](DialogView& v, const Entry& entry) {
    // An agency that routes name can be neither deleted nor restored here.
    if (!entry.adding && namedByRoute(a)) v.setEnabled(IDC_AGENCY_DELETE, false);
  };
  RUNEDITOR(e, AGENCYACTION, a);
}

}  // namespace vm
