// The ten table writers of the text save and the checks that run before any file is written.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "feed/sidevalues.h"
#include "save/fileio.h"

namespace vm::save {

// A check that can stop a save: its message and whether it is built in LONGMESSAGE (else MESSAGE).
struct SaveProblem {
  std::string text;
  bool longMessage = true;
  bool found() const { return !text.empty(); }
};

// Every check of the writers, run before the first file is copied or written.
SaveProblem CHECKSAVE(bool restructured);

// One text file: writes it to `out` and answers whether it is kept (false: the table is empty and
// no file of that name is to be left in the output folder).
struct TableWriter {
  const char* name;  // "agency" ... "stop_times"
  bool (*write)(fio::Writer& out, bool restructured);
};
// shapes.txt of a restructured save: the header and, as the feed's file `from` has them, the
// records of the shapes that its written trips name. Absent: the feed has no shapes.txt or its
// trips name none of them (no file is to be left in the output folder). QuoteLost: a quote in the
// file is never closed or has lost its closing quote; LineBreak: a value holds a line break, which
// no GTFS value holds (it may be a lost quote closed by a later one): either way its rows cannot be
// told apart; `lost` then says where, as the reader's finding ("A quote opened in line 4 of the
// shapes file is not closed by the end of the file"), and nothing is to be kept.
enum class Taken { Written, Absent, ReadFailed, QuoteLost, LineBreak };
Taken WRITEUSEDSHAPES(fio::Writer& out, const std::string& from, std::string& lost);

// A calendar file's date `v` of record k (its column `slot`) as a save writes it when not as its
// YYYYMMDD: the text the file wrote while it still gives that date (00000000, a month 13), or ""
// for a blank date; nothing when the save writes the YYYYMMDD.
std::optional<std::string> WRITTENDATE(SideTableNo t, std::int64_t k, int slot, std::int64_t v);
// A date the user picked in an editor for record k's column `slot`: written as its YYYYMMDD from
// now on, also where the file's text reads as that day. The text the file wrote it as is kept no
// longer, and the side values go into the working copy with the edit.
void PICKEDDATE(SideTableNo t, std::int64_t k, int slot);

const TableWriter* TABLEWRITERS();  // the ten, in the order they are written
inline constexpr int NTABLEWRITERS = 10;

}  // namespace vm::save
