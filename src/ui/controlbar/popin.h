// Pop In: popout.csv read back, reviewed and applied to the feed tables.
#pragma once
#include <string_view>

namespace vm {

// Reads a time cell of the exchange file (its first 8 characters): "7:30", "07:30:00", "25:10"
// and "7:5:00" are read after their missing zeros are put in; hours, minutes and seconds each
// 0 to 60, the time held on the whole second as the load reads it. False when the text is no such
// time.
bool POPINTIME(std::string_view text, float& minutes);

// The control bar's Pop In command.
void POPIN();

}  // namespace vm
