// Active services on the operating day.
#include "index/services.h"

#include <string_view>
#include <unordered_map>
#include <vector>

#include "feed/tables.h"
#include "index/dates.h"

namespace vm {

void UPDATESERVICE() {
  // Identifiers compare as fixed texts (trailing blanks do not count, case does). A map from
  // identifier to its entries replaces a scan of SERVICE per record; every equal entry is marked.
  std::unordered_map<std::string_view, RECNO> first;
  std::vector<RECNO> next(static_cast<std::size_t>(NSERVICE > 0 ? NSERVICE : 0) + 1, 0);
  first.reserve(next.size() * 2);
  for (RECNO s = NSERVICE; s >= 1; --s) {
    SERVICE[s].SERVICE_ACTIVE = 0;
    auto [it, fresh] = first.try_emplace(SERVICE[s].service_id.view(), s);
    if (!fresh) {
      next[static_cast<std::size_t>(s)] = it->second;
      it->second = s;
    }
  }
  auto mark = [&](const Text<50>& id, std::int8_t value) {
    auto it = first.find(id.view());
    if (it == first.end()) return;
    for (RECNO s = it->second; s != 0; s = next[static_cast<std::size_t>(s)]) SERVICE[s].SERVICE_ACTIVE = value;
  };

  TimeRecord t;
  GMTIME8(OPERATINGDAY, t);
  const int weekday = t[6];
  for (RECNO c = 1; c <= NCALENDAR; ++c) {
    const CalendarRec& r = CALENDAR[c];
    if (r.start_date <= OPERATINGDAY && OPERATINGDAY <= r.end_date && r.runsOn(weekday) == 1) mark(r.service_id, 1);
  }
  for (RECNO d = 1; d <= NCALENDAR_DATES; ++d) {
    const CalendarDateRec& r = CALENDAR_DATES[d];
    if (r.date != OPERATINGDAY) continue;
    if (r.exception_type == 1) mark(r.service_id, 1);
    if (r.exception_type == 2) mark(r.service_id, 0);
  }
}

}  // namespace vm
