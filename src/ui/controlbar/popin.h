// Pop In: popout.csv read back, reviewed and applied to the feed tables.
#pragma once
#include <string_view>

namespace vm {

// Reads a time cell of the exchange file: H:MM:SS, HH:MM:SS, H:MM or HH:MM (as TIMEPARTS takes
// them, with hours of one or two digits), hours 0 to 60, the time held on the whole second as the
// load reads it. False when the text is no such time ("4:40:00 PM", "2345", "16:60:00").
bool POPINTIME(std::string_view text, float& minutes);

// The control bar's Pop In command.
void POPIN();

}  // namespace vm
