// The calendar editor: service_id, weekdays, date range and deleted mark of one calendar record.
#include <cstdio>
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
namespace {

Field dayField(int control, std::int8_t CalendarRec::*day) {
  return FLAGFIELD(control, [day](RECNO i) -> std::int8_t& { return CALENDAR[i].*day; });
}

// The engine stores a date only where the user picked one or the record is new: it is saved as
// stored, not as a text of the file that reads as the same day.
Field dateField(int control, std::int64_t CalendarRec::*date, int slot) {
  Field f{FieldKind::Date, control};
  f.get = [date](RECNO i) { return static_cast<double>(CALENDAR[i].*date); };
  f.set = [date, slot](RECNO i, double v) {
    CALENDAR[i].*date = static_cast<std::int64_t>(v);
    save::PICKEDDATE(SIDE_CALENDAR, i, slot);
  };
  return f;
}

std::string mmddyyyy(const DialogDate& d) {
  char b[40];
  std::snprintf(b, sizeof b, "%02d/%02d/%04d", d.month, d.day, d.year);
  return b;
}

// One date of the entry for the order check: as picked, or the record's date where the user left
// its picker as shown, named as the file wrote it where a save writes it so (blank, 00000000).
struct EntryDate {
  std::int64_t packed;
  std::string shown;
};
EntryDate entryDate(const Entry& e, int control, RECNO c, std::int64_t CalendarRec::*date, int slot) {
  if (!e.keptDates.count(control)) {
    const DialogDate& d = e.date.at(control);
    return {PACKDATE(d.year, d.month, d.day), mmddyyyy(d)};
  }
  std::int64_t v = CALENDAR[c].*date;
  if (auto written = save::WRITTENDATE(SIDE_CALENDAR, c, slot, v)) return {v, *written};
  std::int16_t y, m, d, hh, mm, ss;
  UNPACKTIMEQQ8(v, y, m, d, hh, mm, ss);
  return {v, mmddyyyy({y, m, d})};
}

}  // namespace

void ADDEDITCALENDAR() {
  std::int16_t c = ICALENDAR;
  bool adding = CALENDARACTION == ACTIONADD;
  if (adding) {
    CalendarRec& r = CALENDAR[c];
    r.service_id = "";
    r.sunday = r.monday = r.tuesday = r.wednesday = r.thursday = r.friday = r.saturday = 0;
    r.start_date = PACKDATE(CURRENTYEAR, 1, 1);
    r.end_date = PACKDATE(CURRENTYEAR, 12, 31);
    r.CALENDAR_DELETED = 0;
  }

  // The service_id is checked only when adding: an edit cannot change it.
  Field id = TEXTFIELD(IDC_CAL_SERVICEID, [](RECNO i) { return TextRef(CALENDAR[i].service_id); });
  id.key = true;
  id.check = [c](const Entry& e) -> std::optional<std::string> {
    if (auto blank = BLANKSERVICEID(e[IDC_CAL_SERVICEID])) return blank;
    std::string typed = e[IDC_CAL_SERVICEID].substr(0, 50);  // as it will be stored
    for (RECNO k = 1; k <= NCALENDAR; ++k)
      if (k != c && CALENDAR[k].service_id == typed)
        return "This service_id duplicates another service_id in the calendar file.  Please select another service_id";
    return SERVICEROOM(e[IDC_CAL_SERVICEID]);
  };

  Field end = dateField(IDC_CAL_END, &CalendarRec::end_date, CalendarCol::end_date);
  // The dates are checked for their order once the user changed one; both left as shown stand.
  end.check = [c](const Entry& e) -> std::optional<std::string> {
    if (e.keptDates.count(IDC_CAL_START) && e.keptDates.count(IDC_CAL_END)) return std::nullopt;
    EntryDate s = entryDate(e, IDC_CAL_START, c, &CalendarRec::start_date, CalendarCol::start_date);
    EntryDate t = entryDate(e, IDC_CAL_END, c, &CalendarRec::end_date, CalendarCol::end_date);
    if (s.packed <= t.packed) return std::nullopt;
    return "The starting date (" + s.shown + ") is after the ending date (" + t.shown +
           ") for this service_id.  Please correct the dates and try again";
  };

  Editor e{IDD_CALENDAR, IDC_CAL_OK, "Information", MsgIcon::Warning, 1};
  e.fields = {id,
              dayField(IDC_CAL_SUNDAY, &CalendarRec::sunday),
              dayField(IDC_CAL_MONDAY, &CalendarRec::monday),
              dayField(IDC_CAL_TUESDAY, &CalendarRec::tuesday),
              dayField(IDC_CAL_WEDNESDAY, &CalendarRec::wednesday),
              dayField(IDC_CAL_THURSDAY, &CalendarRec::thursday),
              dayField(IDC_CAL_FRIDAY, &CalendarRec::friday),
              dayField(IDC_CAL_SATURDAY, &CalendarRec::saturday),
              dateField(IDC_CAL_START, &CalendarRec::start_date, CalendarCol::start_date),
              end,
              dayField(IDC_CAL_DELETE, &CalendarRec::CALENDAR_DELETED)};
  e.setCount = [](RECNO i) { NCALENDAR = static_cast<std::int16_t>(i); };
  e.fill = [c](DialogView& v, const Entry& entry) {
    // The last live record of a service that trips run on cannot be deleted here.
    const CalendarRec& r = CALENDAR[c];
    if (!entry.adding && r.CALENDAR_DELETED != 1 && LASTLIVESERVICERECORD(r.service_id, c, 0))
      v.setEnabled(IDC_CAL_DELETE, false);
  };
  if (RUNEDITOR(e, CALENDARACTION, c)) AFTERSERVICESTORE(adding);
}

}  // namespace vm
