// The control bar's find and point-zoom tools: Find Stop, Find PNR, Find Transfer and Pt.Zoom.
#pragma once
#include <cstdint>
#include <string>

#include "ui/shared/picklist.h"

namespace vm {

PickList STOPFINDLIST();      // every stop, by its id and name
PickList PNRFINDLIST();       // every park-and-ride, by its name
PickList TRANSFERFINDLIST();  // the live transfers, in record order
std::string TRANSFERFINDLINE(std::int32_t i);

void FINDSTOP();
void FINDPNR();
void FINDTRANSFER();
void PTZOOM();

}  // namespace vm
