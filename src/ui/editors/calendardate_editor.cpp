// The calendar date editor: service_id, date, exception type and deleted mark of one calendar date.
#include <optional>
#include <string>

#include "feed/columns.h"
#include "feed/sidevalues.h"
#include "feed/tables.h"
#include "index/dates.h"
#include "resource.h"
#include "save/savetables.h"
#include "ui/editors/editor.h"
#include "ui/editors/editors.h"
#include "ui/editors/service_protect.h"

namespace vm {

void ADDEDITCALENDARDATE() {
  std::int32_t d = ICALENDAR_DATES;
  bool adding = CALENDARDATEACTION == ACTIONADD;
  if (adding) {
    CalendarDateRec& r = CALENDAR_DATES[d];
    r.service_id = "";
    r.exception_type = 0;
    r.CALENDARDATE_DELETED = 0;
    r.CALENDARDATE_END = PACKDATE(CURRENTYEAR, 12, 31);
  }

  Field id = TEXTFIELD(IDC_CALDATE_SERVICEID, [](RECNO i) { return TextRef(CALENDAR_DATES[i].service_id); });
  id.key = true;
  id.check = [](const Entry& e) {
    if (auto blank = BLANKSERVICEID(e[IDC_CALDATE_SERVICEID])) return blank;
    return SERVICEROOM(e[IDC_CALDATE_SERVICEID]);
  };

  // The picker shows the record's second date; both dates are stored equal. The engine stores the
  // date only where the user picked one or the record is new: it is saved as stored, not as a text
  // of the file that reads as the same day.
  Field date{FieldKind::Date, IDC_CALDATE_DATE};
  date.get = [](RECNO i) { return static_cast<double>(CALENDAR_DATES[i].CALENDARDATE_END); };
  date.set = [](RECNO i, double v) {
    CALENDAR_DATES[i].date = CALENDAR_DATES[i].CALENDARDATE_END = static_cast<std::int64_t>(v);
    save::PICKEDDATE(SIDE_CALENDAR_DATES, i, CalendarDateCol::date);
  };

  Field type{FieldKind::Number, IDC_CALDATE_TYPE};
  type.get = [](RECNO i) { return static_cast<double>(CALENDAR_DATES[i].exception_type); };
  type.set = [](RECNO i, double v) { CALENDAR_DATES[i].exception_type = static_cast<std::int8_t>(v); };
  type.showWidth = 10;
  type.lo = 1;
  type.hi = 2;
  type.rangeMessage = [](std::int64_t n) {
    return "The exception type (" + fmt::I(n, 3) +
           ") must either be 1 or 2.  Please correct the exception type and try again";
  };

  Editor e{IDD_CALENDARDATE, IDC_CALDATE_OK, "Information", MsgIcon::Warning, 2};
  e.fields = {id, date, type,
              FLAGFIELD(IDC_CALDATE_DELETE, [](RECNO i) -> std::int8_t& { return CALENDAR_DATES[i].CALENDARDATE_DELETED; })};
  e.setCount = [](RECNO i) { NCALENDAR_DATES = static_cast<std::int32_t>(i); };
  e.fill = [d](DialogView& v, const Entry& entry) {
    const CalendarDateRec& r = CALENDAR_DATES[d];
    if (!entry.adding && r.CALENDARDATE_DELETED != 1 && LASTLIVESERVICERECORD(r.service_id, 0, d))
      v.setEnabled(IDC_CALDATE_DELETE, false);
  };
  if (RUNEDITOR(e, CALENDARDATEACTION, d)) AFTERSERVICESTORE(adding);
}

}  // namespace vm
