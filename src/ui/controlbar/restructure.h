// Restructure: the definition file that the user edits (which routes a reduced copy of the feed
// carries, new route and stop ids, names and types, all stops or only those in use), and its
// application, which writes that copy into another folder through the restructured save.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "save/fileio.h"

namespace vm {

// The definition file in the feed folder: GTFS_Restructure_Definitions.csv.
std::string RESTRUCTUREFILENAME();

// Writes the definition file's rows for the routes and stops of the moment.
void WRITERESTRUCTUREFILE(fio::Writer& out);

// Puts every restructure field of the routes and stops back to "carry unchanged": live routes
// kept under their own values, deleted routes dropped, stops under their own values, none kept.
void RESETRESTRUCTURE();

// What reading the definition file found.
struct RestructureReading {
  std::string ended;     // "RTE#" or "STP#" when a key's number was not a number: the application ends at once
  bool good = true;      // no row was refused
  bool allStops = true;  // "ALL" (else "IN-USE")
};
// Reads the rows of the definition file, record by record from `next` (false at the end), storing
// every accepted cell in the restructure fields and showing an "Error" box for every refused one.
RestructureReading READRESTRUCTURE(const std::function<bool(std::string_view&)>& next);

// Marks the stops a restructured save writes: all, or those used by the live stop times of the
// live trips of the kept, live routes.
void SELECTRESTRUCTURESTOPS(bool allStops);

// The restructure listing appended to the report file.
void WRITERESTRUCTURELISTING(bool allStops);

// Whether two folders are the same place on disk (however they are spelt).
bool SAMEFOLDER(std::string_view a, std::string_view b);

// Asks for the restructure folder in the open-file dialog; RESTRUCTDIR becomes the folder of the
// chosen file, blank when the dialog was cancelled.
void SELECTRESTRUCTDIRECTORY();

// The two buttons.
void DEFINERESTRUCTURE();
void APPLYRESTRUCTURE();

}  // namespace vm
