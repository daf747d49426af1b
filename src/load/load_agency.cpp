// The agency step: agency.txt into the agency arrays, or a new feed's placeholder agency.
#include <iterator>

#include "feed/columns.h"
#include "core/units.h"
#include "load/load_steps.h"
#include "load/load_table.h"
#include "load/loader.h"
#include "port/messages.h"

namespace vm {
namespace {

// Rows stand in the order of the AgencyCol slots, because those slot numbers select the columns in
// the calls below. A null message goes with a column that LOADAGENCY passes to optional(); the
// others carry the text for a header that lacks them.
constexpr KnownColumn agencyCols[] = {
    {"AGENCY_ID", nullptr},
    {"AGENCY_NAME", "***Error: No agency_name field in agency file"},
    {"AGENCY_URL", "***Error: No agency_url field in agency file"},
    {"AGENCY_TIMEZONE", "***Error: No agency_timezone field in agency file"},
    {"AGENCY_LANG", nullptr},
    {"AGENCY_PHONE", nullptr},
    {"AGENCY_FARE_URL", nullptr},
    {"AGENCY_EMAIL", nullptr},
};
// Catches a row added to the table but not to the enum, or the reverse. Two swapped rows would
// still pass and then load each other's values.
static_assert(std::size(agencyCols) == AgencyCol::count);
const TableLayout agencyLayout{"agency.txt", nullptr, nullptr, "Agency File", 10, agencyCols, AgencyCol::count,
                              AgencyCol::agency_id};

// An optional column: its value (blank when absent) and its presence flag.
void optional(TableFile& tf, int slot, Text<100>& dst, i8& flag) {
  if (tf.has(slot)) {
    tf.store(dst, slot);
    flag = 1;
  } else {
    dst = "";
    flag = 0;
  }
}

}  // namespace

void LOADAGENCY() {
  TableFile tf(agencyLayout);
  tf.begin();
  if (!tf.open()) {
    std::string path(TRIM(FULL_FILE_NAME.view()));
    LONGMESSAGE = path +
                  " file does not exist.  Should Velomark create a placeholder agency file and new "
                  "required GTFS files (if not already present) in this directory? Click \"Yes\" to "
                  "create new GTFS files as needed, \"No\" to cancel this run.";
    if (SHOWBOX(LONGMESSAGE, "Question", MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
      ENDRUN(0);
    // Set in this step because DEFAULTCALENDAR and OPENREQUIRED test it later to decide whether a
    // missing file is created or ends the load.
    NEWGTFSFILES = 1;
    if (!tf.createPlaceholder({"agency_name,agency_url,agency_timezone", "VelomarkAgency,tbd,tbd"})) {
      ADDERRORMESSAGE("Error: GTFS agency file: " + path + " does not exist");
      LOADFATAL();
    }
  }
  CURRENTFILE = "Agency File";
  if (!tf.columns()) return;

  NAGENCY = 0;
  bool duplicate = false;
  while (tf.next()) {
    if (NAGENCY >= MAXAGENCY) {
      // The agency arrays are full: refused like every other table over its capacity.
      ADDERRORMESSAGE("***Error: Number of agency records exceeds program dimensions" +
                      fmt::I(MAXAGENCY, 5));
      LOADFATAL();
    }
    i16 a = ++NAGENCY;
    // The presence flags are shared by the whole table and follow the header, so each row sets
    // them to the same value. A file without data rows leaves them as they were.
    optional(tf, AgencyCol::agency_id, AGENCYID[a], HAS_AGENCY_ID);
    optional(tf, AgencyCol::agency_lang, AGENCYLANG[a], HAS_AGENCY_LANG);
    optional(tf, AgencyCol::agency_phone, AGENCYPHONE[a], HAS_AGENCY_PHONE);
    optional(tf, AgencyCol::agency_fare_url, AGENCYFAREURL[a], HAS_AGENCY_FARE_URL);
    optional(tf, AgencyCol::agency_email, AGENCYEMAIL[a], HAS_AGENCY_EMAIL);
    tf.store(AGENCYNAME[a], AgencyCol::agency_name);
    tf.store(AGENCYURL[a], AgencyCol::agency_url);
    tf.store(AGENCYTIMEZONE[a], AgencyCol::agency_timezone);
    AGENCY_DELETED[a] = 0;
    // Compares the new id with each earlier row, so three equal ids give three messages: one at
    // row 2 and two at row 3. Blank ids count as equal, also when the agency_id column is absent.
    // Reading goes on after a clash, so the rest are listed before the load ends.
    for (i16 k = 1; k < a; ++k) {
      if (AGENCYID[k].raw() != AGENCYID[a].raw()) continue;
      duplicate = true;
      // The raw text is padded with blanks, so a blank id is recognised by its first 20
      // characters.
      if (AGENCYID[a].raw().substr(0, 20) == std::string(20, ' '))
        ADDERRORMESSAGE("***Error: agency file has a duplicate blank agency id ");
      else
        ADDERRORMESSAGE("***Error: agency file has a duplicate agency id: " +
                        std::string(AGENCYID[a].raw()));
    }
  }
  tf.close();
  if (NAGENCY > 0) {
    WRITELINE(UNIT_REPORT, "Agency Seq#:" + fmt::I(NAGENCY, 4) + "Agency id:   " +
                               std::string(TRIM(AGENCYID[NAGENCY].view())));
    WRITELINE(UNIT_REPORT, "Agency Seq#:" + fmt::I(NAGENCY, 4) + "Agency name: " +
                               std::string(TRIM(AGENCYNAME[NAGENCY].view())));
  }
  // Duplicate agency ids end the load right after the agency file.
  if (duplicate) LOADFATAL();
}

}  // namespace vm
