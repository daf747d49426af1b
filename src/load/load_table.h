// The pattern every table step of the loader shares: path and status text, open (or create a
// placeholder), the header echo and column matching, the required-column check, and the data
// lines with their fields.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include "core/runtime.h"
#include "feed/fields.h"
#include "feed/sidevalues.h"
#include "feed/tables.h"
#include "index/times.h"

namespace vm {

// What the tables hold of a known column's value: its text, or a number, a time or a date read
// from it. Only a text keeps a value over a line break as it was read.
enum class Held { Text, Number, Time, Date };

// One known column of a table, in slot order.
struct KnownColumn {
  const char* name;     // normalised name (upper case, no blanks)
  const char* missing;  // the error text when the column is absent; nullptr for an optional column
  Held held = Held::Text;
  bool exact = false;   // matches only the whole name, never a longer one beginning with it
  bool statusToo = false;  // a missing-column message is also shown in the status line
};

struct TableLayout {
  const char* file;        // "routes.txt"
  const char* status;      // status text before the path, nullptr for none
  const char* processing;  // report line before the path, nullptr for none
  const char* label;       // the field readers' file label
  int slots;               // "fieldindex" lines written (may exceed the known columns)
  const KnownColumn* cols;
  int ncols;
  int idSlot;              // the slot of the row's identifier (named when a value is cut), 0 = none
};

extern std::string SCANLN;        // the header just read
extern Table<i16, 200> FIELD;     // slot -> column number (0 = absent)
extern i16 HEADEROK;
extern std::string CURRENTFILE;   // the field readers' file label
extern i16 IOK;

// A table file being read, one line at a time through a large buffer.
class TableFile {
 public:
  explicit TableFile(const TableLayout& layout) : s_(layout) {}
  ~TableFile();
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;

  // FULL_FILE_NAME of the file; the status text when the table has one.
  void begin();
  bool open();  // as an existing file
  // Creates the file with these lines and opens it again; false when any step fails.
  bool createPlaceholder(std::initializer_list<std::string_view> lines);
  void processingLine();
  // Reads the header (a record, which a quoted name may carry over several lines) and echoes it;
  // false when the file has no line at all.
  bool header();
  // Matches the header's columns into FIELD and writes the "field" lines.
  void match();
  // The "fieldindex" lines and the missing-column messages; returns HEADEROK.
  bool required();
  // The header read, echoed and matched, its required columns checked (a missing one ends the
  // load); false when the file has no line at all.
  bool columns();
  // An optional file: its status text, its found flag (0 when it is absent) and, when it opens,
  // its processing line; false when it is absent.
  bool openOptional(i16& found);
  bool has(int slot) const { return FIELD[slot] != 0; }
  // The next data line that is not blank; false at the end of the file.
  bool next();
  std::int64_t row() const { return row_; }  // records read so far
  // The data line on which the current record starts: the lines after the header that are not
  // blank, each line of a record whose quoted value holds a line break counted, as the messages
  // name them.
  std::int64_t dataLine() const { return dataLine_; }
  // The current record as the messages name it: "stop_times.txt data line 3, line 4 of the file".
  std::string place() const;
  // The field's whole text, of any length, as view() gives it (leading and trailing blanks
  // removed) where no cut shortened it; valid until the next field is read.
  std::string_view whole(int slot) { return line_.size(FIELD[slot]) <= 100 ? view(slot) : line_.text(FIELD[slot]); }
  // A time text of the current record in minutes, a blank one 0 (TIME2MIN). One that is no time
  // ends the load at once: `words`, the text up to "<", the record's place and the forms taken. One
  // over a line break is 0: the line break is its error (the load ends on its error list).
  float minutes(std::string_view text, const char* words) {
    float m = 0;
    if (!TIME2MIN(text, m)) badTime(text, words);
    return m;
  }
  // A note for a message about the value in `slot` when the header holds its column's name more
  // than once: which column was read; "" otherwise.
  std::string columnRead(int slot) const;
  // An identifier that names no record, as the error message shows it: padded to `width`, or,
  // when the header repeats its column, followed by the column read.
  std::string unknownId(std::string_view id, std::size_t width, int slot) const;
  void close();

  // Fields of the current data line, by slot (an absent column reads as an empty field).
  Text<100> text(int slot);
  // text(slot) before blank-padding, without copying an unquoted field; valid until the next
  // field is read.
  std::string_view view(int slot);
  i32 integer(int slot);
  float real(int slot);
  double real8(int slot);
  // A coordinate; one that six decimals do not give back (the saver writes six) keeps its text.
  double coordinate(int slot);
  // Keeps the field's text for the save (and its bytes where the save's quoting would not give them
  // back): a value that the save's usual form would write otherwise.
  void keepText(int slot);
  // The field's text stored into a narrower or equal field; a longer value is cut and noted.
  // A value longer than the field keeps its first N characters, and its full text is kept.
  template <std::size_t N>
  void store(Text<N>& dst, int slot) {
    keepForm(slot);
    if (line_.size(FIELD[slot]) <= N) {
      dst = TRIM(view(slot));
      return;
    }
    std::string_view full = line_.text(FIELD[slot]);
    dst = full;
    if (full.size() > N) noteCut(slot, N, full);
  }

  // An optional column's value: stored as above when the file has the column, "" when not.
  template <std::size_t N>
  void storeIf(bool present, Text<N>& dst, int slot) {
    if (present) store(dst, slot);
    else dst = "";
  }

  const TableLayout& layout() const { return s_; }

 private:
  void noteCut(int slot, std::size_t width, std::string_view full);
  void keepForm(int slot);
  std::string_view formOf(int column) const;
  template <class T>
  T numbered(T value, std::int32_t errorsBefore);
  [[noreturn]] void readFailed();
  void badTime(std::string_view text, const char* words);
  [[noreturn]] void quoteNotClosed(bool inHeader);
  // Tells the values over a line break of the record in line_, which begins in line `first` of the
  // file, that begin before line `before`.
  void noteLineBreaks(std::int64_t first, std::int64_t before);
  void cellsPastHeader(std::int64_t first);
  void namelessCells(std::int64_t first);
  void refuseLongRecords();
  std::string lines(std::int64_t dataLine, std::int64_t first, std::int64_t last) const;
  bool blankCell(int column);
  void keepExtraCells();

  const TableLayout& s_;
  LineReader in_;
  CsvLine line_;
  std::int64_t row_ = 0;
  std::int64_t dataLine_ = 0;    // the current record's first data line
  std::int64_t dataLines_ = 0;   // data lines read so far
  std::vector<std::string> names_;  // the header's column names as written, for the report
  int named_ = 0;                   // the header's last column with a name
  std::vector<int> nameless_;       // the header's columns without a name before its last named one
  // The file's records counted by their cells, the last count reached kept at hand: most records of
  // a file have the same cells.
  void countCells(int cells);
  std::map<int, std::int64_t> cellCounts_;
  int countedCells_ = -1;
  std::int64_t* counted_ = nullptr;
  int headerCells_ = 0;  // the header line's cells, its own trailing commas counted
  // The fewest cells of the header line and the records read so far, and the data line that has
  // them first (0: the header line).
  int fewestCells_ = 0;
  std::int64_t fewestLine_ = 0;
  // Records with more cells than a line above them whose cells past the header's named columns are
  // all empty, by their cells, each kind's first in file order (as many as the error list can name):
  // refused at the end of the file unless most of its records, two at least, have as many. Each
  // keeps the line above that it is longer than, and that line's cells.
  struct LongRecord {
    std::int64_t dataLine, first, last;
    std::int64_t aboveLine;
    int aboveCells;
  };
  std::map<int, std::vector<LongRecord>> long_;
  SideTable* side_ = nullptr;     // the table's side values, when it is one of the ten
  std::vector<int> extra_;        // the header's columns that no known column takes
  std::vector<std::string> cells_;
  std::vector<std::string> forms_;  // the extra cells' bytes where they are kept
};

// Opens a required table file; a new feed gets a placeholder holding its header line, any other
// folder without the file ends the load with "Error: GTFS <what> file: ... does not exist".
void OPENREQUIRED(TableFile& tf, std::string_view placeholder, std::string_view what);

// A placeholder file whose writing failed: the error names it and the load ends.
[[noreturn]] void PLACEHOLDERFAILED();

// The values cut to their field's width during the load, listed in the report at its end.
void REPORTCUTVALUES();
bool ANYCUTVALUES();

// How many values of the tables loaded hold a line break (each named in the report as it is read).
std::int64_t LINEBREAKVALUES();

// An integer right-aligned in at least w columns, never cut.
std::string ATLEAST(std::int64_t v, int w);
// The low byte of a value, as the one-byte fields keep it.
inline i8 LOWBYTE(i32 v) { return static_cast<i8>(static_cast<std::uint8_t>(v & 0xFF)); }

// The full file name of a feed file in the feed folder.
std::string FEEDPATH(std::string_view name);
// MESSAGE = text and shown in the status line.
void STATUS(std::string_view text);

}  // namespace vm
