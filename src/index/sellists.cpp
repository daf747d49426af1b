// Selection lists of the Route, Trip Group and Trip combo boxes.
#include "index/sellists.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "feed/tables.h"
#include "index/stoptimes.h"
#include "index/times.h"
#include "index/tripgroups.h"

namespace vm {

Table<SelEntry, MAXROUTESEL> ROUTESELLIST("ROUTESELLIST");
Table<std::int32_t, MAXROUTESEL> ROUTESELLISTNO("ROUTESELLISTNO");
std::int32_t NROUTESEL;
Table<SelEntry, MAXTRIPS> TGRPSELLIST("TGRPSELLIST");
Table<std::int32_t, MAXTRIPS> TGRPSELLISTNO("TGRPSELLISTNO");
std::int32_t NTGRPSEL;
Table<SelEntry, MAXTRIPS> TRIPSELLIST("TRIPSELLIST");
Table<std::int32_t, MAXTRIPS> TRIPSELLISTNO("TRIPSELLISTNO");
std::int32_t NTRIPSEL;
std::int32_t ROUTESELPOS, SELROUTENO, TGRPSELPOS, TRIPSELPOS, SELGROUPTRIPNO;

namespace {

constexpr int LABEL = 80;

// One list with its numbers and count. Number entries past the count are 0: every build clears
// those its predecessors wrote. Each entry's record number is kept beside it while the list is
// built and carried through the sort, never read back from the entry's text.
template <std::int64_t CAP>
struct SelList {
  Table<SelEntry, CAP>& list;
  Table<std::int32_t, CAP>& no;
  std::int32_t& count;
  std::int32_t written = 0;     // number entries that may be non-zero
  std::vector<RECNO> recnos{};  // the record behind entries 1 to count, in the order added

  void begin() {
    count = 0;
    no.zero(1, written);
    written = 0;
    recnos.clear();
  }
  // Adds a label (cut to 80 columns) with its record number, unless the list is full.
  void add(std::string_view label, std::int64_t recno) {
    if (count >= CAP) return;
    SelEntry& e = list[++count];
    std::string text(label.substr(0, LABEL));
    text.resize(LABEL, ' ');
    text += fmt::I(recno, 6);
    std::memcpy(e.c, text.data(), sizeof e.c);
    recnos.push_back(recno);
  }
  // Sorts the entries byte by byte (equal labels by their number columns, and in the order added,
  // which is record order, when those are equal too) and puts the numbers beside them.
  void finish() {
    std::vector<SelEntry> entries(static_cast<std::size_t>(count));
    for (std::int32_t n = 1; n <= count; ++n) entries[n - 1] = list[n];
    std::vector<std::uint32_t> order = SORTORDER(entries.data(), count, sizeof(SelEntry));
    for (std::int32_t n = 1; n <= count; ++n) {
      std::uint32_t from = order[static_cast<std::size_t>(n - 1)];
      list[n] = entries[from];
      no[n] = static_cast<std::int32_t>(recnos[from]);
    }
    written = count;
    recnos.clear();
  }
};

SelList<MAXROUTESEL> routeList{ROUTESELLIST, ROUTESELLISTNO, NROUTESEL};
SelList<MAXTRIPS> groupList{TGRPSELLIST, TGRPSELLISTNO, NTGRPSEL};
SelList<MAXTRIPS> tripList{TRIPSELLIST, TRIPSELLISTNO, NTRIPSEL};

void resetLists() {
  ROUTESELLIST.reset(); ROUTESELLISTNO.reset(); TGRPSELLIST.reset(); TGRPSELLISTNO.reset();
  TRIPSELLIST.reset(); TRIPSELLISTNO.reset();
  NROUTESEL = NTGRPSEL = NTRIPSEL = 0;
  routeList.written = groupList.written = tripList.written = 0;
  routeList.recnos.clear();
  groupList.recnos.clear();
  tripList.recnos.clear();
  ROUTESELPOS = SELROUTENO = TGRPSELPOS = TRIPSELPOS = SELGROUPTRIPNO = 0;
}
ResetHook hook(resetLists);

std::string trimmed(std::string_view s) { return std::string(TRIMBOTH(s)); }
template <std::size_t N>
std::string first(const Text<N>& t, std::size_t n) { return trimmed(t.raw().substr(0, n)); }
template <std::size_t N>
bool blank(const Text<N>& t) { return trimmed(t.raw()).empty(); }
std::string cut(std::string s) { return s.substr(0, LABEL); }

// The route of the selection: the entry at ROUTESELPOS, or SELROUTENO when the position is unset.
std::int64_t selectedRoute() {
  if (ROUTESELPOS >= 1 && ROUTESELPOS <= NROUTESEL) return ROUTESELLISTNO[ROUTESELPOS];
  return SELROUTENO;
}

// First 15 characters of a stop's name, or the text for a stop that is not defined.
std::string stopPart(std::int32_t stop, const char* none) {
  if (stop == PATTERNFILL || stop < 1 || stop > NSTOP) return none;
  return first(STOP[stop].stop_name, 15);
}

}  // namespace

std::string SELLABEL(const SelEntry& e) {
  std::string_view s(e.c, LABEL);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  s = s.substr(0, s.find('\0'));
  return std::string(s.substr(0, LABEL - 1));
}

void BUILDROUTESELLIST() {
  routeList.begin();
  routeList.add(" -- no route selected --", 0);
  for (RECNO r = 1; r <= NROUTES; ++r) {
    const RouteRec& rt = ROUTES[r];
    if (rt.ROUTE_DELETED == 1) continue;
    std::string name(rt.route_short_name.raw());
    if (!blank(rt.route_long_name))
      name = blank(rt.route_short_name) ? std::string(rt.route_long_name.raw())
                                        : cut(first(rt.route_short_name, LABEL) + "-" + std::string(rt.route_long_name.raw()));
    routeList.add(cut(trimmed(rt.route_id.raw()) + " : " + trimmed(name) + '\0'), r);
  }
  routeList.finish();
  // No trip group is selected any more, so the map draws no trip group's pattern either.
  ROUTESELPOS = SELROUTENO = TGRPSELPOS = SELGROUPTRIPNO = 0;
}

void BUILDTGRPSELLIST() {
  groupList.begin();
  // Without a route the list stays empty and the selection stays as it was (unless there are no
  // groups at all, when the list is simply complete and empty).
  if (SELROUTENO == 0 && NTRIPGROUPS > 0) return;
  std::int64_t route = selectedRoute();
  for (RECNO g = 1; g <= NTRIPGROUPS; ++g) {
    std::int32_t t = TRIPGROUPTRIPNO[g];
    if (t < 1 || t > NTRIPS || TRIPS[t].TRIP_ROUTENO != route) continue;
    groupList.add(cut(first(TRIPS[t].trip_id, 15) + " : " + stopPart(FIRSTSTOP[g], "No beginning defined") + "-to-" +
                      stopPart(LASTSTOP[g], "No end defined") + '\0'),
                  g);
  }
  groupList.finish();
  TGRPSELPOS = SELGROUPTRIPNO = 0;
}

void BUILDTRIPSELLIST() {
  tripList.begin();
  if (TGRPSELPOS <= 0 || TGRPSELPOS > NTGRPSEL) return;
  std::int32_t group = TGRPSELLISTNO[TGRPSELPOS];
  std::int64_t route = selectedRoute();
  if (route < 1 || route > NROUTES) return;
  std::string routePart = first(ROUTES[route].route_id, 15) + " : ";
  for (RECNO t = 1; t <= NTRIPS; ++t) {
    const TripRec& tr = TRIPS[t];
    if (tr.TRIP_ACTIVE != 1 || tr.TRIP_GROUP != group || tr.TRIP_ROUTENO != route) continue;
    std::string part = cut(trimmed(routePart + trimmed(tr.trip_id.raw())) + '\0');
    RECNO s = FINDSTOPTM(t, 1);
    std::string start = s >= 1 && s <= NSTOPTM ? MIN2TIME(STOPTM[s].departure_time) : "99:99:99   ";
    tripList.add(start + "--" + part.substr(0, 67), t);
  }
  tripList.finish();
  TRIPSELPOS = 0;
}

}  // namespace vm
