// A small feed filled straight into the tables, with the quirks of real feeds.
#pragma once
#include <cstdint>
#include <string>

namespace vmtest {

// Two agencies, calendars, calendar dates, three routes (one extended route type), four trips,
// two frequencies, two transfers, one park-and-ride, five stops and eight stop times. The service
// table and the stop-time working sequences are set as the indexes would set them.
void FILLSMALLFEED();

// Every byte of every record of the working-copy tables, for comparing two states.
std::string TABLEIMAGE(bool withStopTimes = true);

}  // namespace vmtest
