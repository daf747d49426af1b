// "Show Active Service IDs": the full listing of the services against the operating day, with
// their calendar records and trips, written to Service_ID_Listing.prn in the feed folder and shown
// in the text editor.
#include <string>

#include "core/runtime.h"
#include "core/units.h"
#include "feed/tables.h"
#include "index/listings.h"
#include "port/commands.h"
#include "port/ports.h"
#include "resource.h"
#include "ui/controlbar/controlbar.h"
#include "ui/shared/clickmodes.h"

namespace vm {
namespace {

void showServiceIds() {
  PARTIALCLICKRESET();
  std::string path = JOINPATH(GTFSDIR.raw(), "Service_ID_Listing.prn").substr(0, 400);
  if (!OPENUNIT(UNIT_LISTING, path, "wb")) {
    FILEERROR(" Could not create output service ID listing report file:", path);
    return;
  }
  PRINTSERVICE(UNIT_LISTING, 2);
  CLOSEUNIT(UNIT_LISTING);
  PORTS().shell->showInEditor(std::string(TRIMBOTH(path)));
}
CommandHandler handler(IDC_SHOWSERVICEIDS, showServiceIds);

}  // namespace
}  // namespace vm
