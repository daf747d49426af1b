// The Operating Day picker: when its calendar closes up or it loses the focus, a new date becomes
// the operating day, and the services, trip groups and Route list follow it.
#include <cstdint>

#include "core/units.h"
#include "feed/tables.h"
#include "index/dates.h"
#include "index/listings.h"
#include "index/services.h"
#include "index/tripgroups.h"
#include "port/commands.h"
#include "port/messages.h"
#include "port/ports.h"
#include "resource.h"
#include "ui/controlbar/controlbar.h"

namespace vm {
namespace {

void operatingDayNotify(int code) {
  if (code != NOTIFY_DATECLOSEUP && code != NOTIFY_KILLFOCUS) return;
  WRITEMESSAGE();  // the status line shows the message buffer again, whatever it holds
  DialogDate d = PORTS().bar->operatingDay();
  std::int64_t day = 0;
  PACKTIMEQQ8(day, static_cast<std::int16_t>(d.year), static_cast<std::int16_t>(d.month),
              static_cast<std::int16_t>(d.day), 0, 0, 0);
  if (day == OPERATINGDAY) return;
  WRITELINE(UNIT_REPORT, "User updated analysis date to: " + DATETEXT(day));
  OPERATINGDAY = day;
  UPDATESERVICE();
  PRINTSERVICE(UNIT_REPORT, 1);
  BUILDTRIPGROUPS();
  // Only the Route list is refilled, with nothing selected; the Trip selector keeps its list until
  // a route is picked again, and the map is not redrawn here.
  LOADROUTEOPTIONS();
}
NotifyHandler picker(IDC_OPERATINGDAY, operatingDayNotify);

}  // namespace
}  // namespace vm
