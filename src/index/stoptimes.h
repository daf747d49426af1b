// Stop-time working sequences and the two sorted stop-time orders (by trip, and by trip and stop).
#pragma once
#include <cstdint>

#include "core/config.h"
#include "core/runtime.h"

namespace vm {

// Trip order: entry k is the 28-character key of one stop time (trip number in 6 columns,
// "       0.0", working sequence in 5 columns, seven blanks), sorted byte by byte; entry k of
// STOPTMLISTLOC is the stop-time record it stands for. The first NSTOPTMLIST entries are valid.
extern Table<Text<28>, MAXSTOPTM> STOPTMLIST;
extern Table<std::int32_t, MAXSTOPTM> STOPTMLISTLOC;
extern RECNO NSTOPTMLIST;

// By-stop order: trip number in 8 columns, stop number in 8 columns, the trip's visit number to
// that stop as 8 digits, sorted; one entry per live stop time, then keys that match no search.
extern Table<Text<24>, MAXSTOPTM> STOPTMSTOP;
extern Table<std::int32_t, MAXSTOPTM> STOPTMSTOPLOC;

// Sets STOPTM_SEQ and STOPTM_LOADSEQ of every stop time from stop_sequence (once per load).
void FIXSTOPTMSEQ();
// Numbers every trip's stop times, completes untimed and past-midnight times, builds both orders.
void STOPTMINDEX();

// The search keys of the two orders.
Text<28> STOPTMKEY(std::int64_t trip, std::int64_t seq);
Text<24> STOPVISITKEY(std::int64_t trip, std::int64_t stop, std::int64_t visit);
// Binary searches of the orders: the position of the key (1-based), 0 when absent.
RECNO FINDSTOPTMPOS(std::int64_t trip, std::int64_t seq);
RECNO FINDSTOPVISITPOS(std::int64_t trip, std::int64_t stop, std::int64_t visit);
// The stop-time record of trip t at working sequence s (0 when none), and of the k-th visit of
// trip t to stop x (0 when none).
RECNO FINDSTOPTM(std::int64_t trip, std::int64_t seq);
RECNO FINDSTOPVISIT(std::int64_t trip, std::int64_t stop, std::int64_t visit);

}  // namespace vm
