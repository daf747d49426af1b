// The "Change View Parameters" dialog: the map's scale and centre, the layer switches and scales,
// and the steps back and forward through the view history.
#pragma once
#include <optional>
#include <string_view>

namespace vm {

// The control bar's "Change View".
void CHANGEVIEW();
// Shows history entry IVIEWHISTORY again (after a step back or forward).
void APPLYVIEWHISTORY();
// A real number in fixed-width form from the first `width` characters of a field: blanks around
// it are allowed, an all-blank field reads 0; nothing when it is not a number.
std::optional<double> READFIXEDREAL(std::string_view text, std::size_t width);

}  // namespace vm
