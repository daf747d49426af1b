// Times of day: minutes after midnight of the service day, and their hh:mm:ss texts.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/runtime.h"

namespace vm {

// The forms of a time that every reader of one takes, as their messages name them.
inline constexpr const char* TIMEFORMS = "H:MM:SS, HH:MM:SS, H:MM or HH:MM";

// The parts of a time text: hours of one digit or more (at most nine), a colon and minutes of two
// digits, then either nothing or a colon and seconds of two digits (0 when left off); minutes and
// seconds 00 to 59; blanks around the text ignored, and nothing else before or after it. False for
// any other text, a blank one included. `hourDigits` gets the digits the hours were written with.
bool TIMEPARTS(std::string_view text, std::int32_t& hours, int& minutes, int& seconds, int& hourDigits);

// Reads a time text of the feeds into minutes: H:MM:SS or HH:MM:SS (hours of more digits too, as
// in 100:40:39), or H:MM or HH:MM, as TIMEPARTS takes them; a blank text is 0 minutes. False, with
// 0 minutes, for any other text: "4:40:00 PM", "2345", "16:60:00", "16:45:00 x" and "16;45;00"
// are no times.
bool TIME2MIN(std::string_view text, float& minutes);

// hh:mm:ss followed by three blanks (11 characters); seconds rounded to the nearest second and
// carried into the minute and the hour; 100 hours and more give "99:99:99", a negative part "**".
std::string MIN2TIME(float minutes);
// The same text without its three blanks, written to out[0..7].
void MIN2TIMECHARS(float minutes, char* out);
// The time as the text files hold it: hh:mm:ss as MIN2TIME writes it, but with the hours written
// whole from 100 hours on (100:40:39), so that TIME2MIN reads every saved time back as it was.
std::string TIMEFIELD(float minutes);

// The time in whole seconds as MIN2TIME and TIMEFIELD write it (rounded to the nearest second).
std::int64_t TIMESECONDS(float minutes);
// The time on the whole second that TIMEFIELD writes for it, held exactly as TIME2MIN reads that
// text back. Every time an edit stores (a typed time, a delay, a shift, a time taken as the next
// day, Pop In, a frequency) goes through this, so that memory, a save and a reopen hold the same
// value, and times of one second stay equal whatever the same delay adds to them. A negative or
// not-a-number value, which no file holds, is given back as it is.
float WHOLESECOND(float minutes);
// Time a after time b, in whole seconds (negative where a comes first). Times are held in minutes
// in single precision, so a time just moved a day (23:55:05 plus 1,440) and the same time read
// from text (47:55:05) may differ in their last bit, and a time left by a fractional delay may lie
// a fraction of a second from the one the user sees and types. Every order decision (the next-day
// rules, the order checks of the stop-time dialog and its store, Pop In's later-day rule)
// compares times through this, as the files write them.
inline std::int64_t TIMEDIFF(float a, float b) { return TIMESECONDS(a) - TIMESECONDS(b); }
// How far a trip runs backwards from time `first` to the time `then` that follows it, in whole
// seconds (0 where it runs forwards).
inline std::int64_t SECONDSBEHIND(float first, float then) { return std::max<std::int64_t>(0, TIMEDIFF(first, then)); }
// A time moved by `by` minutes, on the whole second a save writes; a time not moved stays as it is.
inline float SHIFTTIME(float t, float by) { return by == 0.0f ? t : WHOLESECOND(t + by); }

}  // namespace vm
