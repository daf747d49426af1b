// Selection lists of the control bar's Route, Trip Group and Trip combo boxes.
#pragma once

namespace vm {

void LOADROUTEOPTIONS();
void LOADTGRPOPTIONS();
void LOADTRIPOPTIONS();

}  // namespace vm
