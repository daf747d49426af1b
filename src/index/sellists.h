// Selection lists of the control bar's Route, Trip Group and Trip combo boxes.
#pragma once
#include <cstdint>
#include <string>

#include "core/config.h"
#include "core/runtime.h"

namespace vm {

// An entry: the label in columns 1 to 80 (blank-filled, ending in a NUL where it fits) and the
// record number right-aligned in columns 81 to 86; the lists are sorted byte by byte and combo
// item k (from 0) is entry k + 1. The ...SELLISTNO tables hold the record behind each entry,
// carried beside the entries through the sort, never read back from their text.
using SelEntry = Text<86>;
inline constexpr std::int64_t MAXROUTESEL = MAXROUTES + 1;  // the placeholder and every route

extern Table<SelEntry, MAXROUTESEL> ROUTESELLIST;
extern Table<std::int32_t, MAXROUTESEL> ROUTESELLISTNO;  // route record numbers, 0 the placeholder
extern std::int32_t NROUTESEL;
extern Table<SelEntry, MAXTRIPS> TGRPSELLIST;
extern Table<std::int32_t, MAXTRIPS> TGRPSELLISTNO;      // trip group numbers
extern std::int32_t NTGRPSEL;
extern Table<SelEntry, MAXTRIPS> TRIPSELLIST;
extern Table<std::int32_t, MAXTRIPS> TRIPSELLISTNO;      // trip record numbers
extern std::int32_t NTRIPSEL;

// The selection: 1-based positions in the lists (0 = none), the selected route (0 = none) and
// the trip whose stop pattern stands for the selected trip group.
extern std::int32_t ROUTESELPOS, SELROUTENO, TGRPSELPOS, TRIPSELPOS, SELGROUPTRIPNO;

// The lists only; the control bar shows them in its combo boxes (LOADROUTEOPTIONS and its
// siblings). Each reset of the trip-group selection also clears SELGROUPTRIPNO.
// Route list: the placeholder and the live routes; resets the route and trip-group selection.
void BUILDROUTESELLIST();
// Trip Group list: the trip groups of the selected route.
void BUILDTGRPSELLIST();
// Trip list: the active trips of the selected trip group, by start time.
void BUILDTRIPSELLIST();
// An entry's text in its combo box: the label without surrounding blanks, up to its NUL, at most
// 79 characters.
std::string SELLABEL(const SelEntry& e);

}  // namespace vm
