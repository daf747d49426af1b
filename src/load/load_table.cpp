// The table-file pattern of the loader: opening, header matching, line reading and field access.
#include "load/load_table.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "core/units.h"
#include "load/loader.h"
#include "port/messages.h"

namespace vm {

std::string SCANLN;
Table<i16, 200> FIELD("FIELD");
i16 HEADEROK;
std::string CURRENTFILE;
i16 IOK;

namespace {

constexpr int MAXHEADERCOLUMNS = 1000;

// Values cut to their field's width: per file and column, how many and the first few rows.
struct CutEntry {
  std::int64_t count = 0;
  std::size_t width = 0;
  std::vector<std::string> first;
};
std::map<std::pair<std::string, std::string>, CutEntry> cuts;
std::vector<std::pair<std::string, std::string>> cutOrder;

// Normalised column names of the header: many columns, reused between tables.
std::vector<std::string> headerNames;

std::int64_t lineBreakValues = 0;  // values of the load that hold a line break

void resetTableState() {
  SCANLN.clear();
  FIELD.reset();
  HEADEROK = 0;
  CURRENTFILE.clear();
  IOK = 0;
  cuts.clear();
  cutOrder.clear();
  lineBreakValues = 0;
}
ResetHook hook(resetTableState);

// The side values of a table file, by its name.
SideTable* sideTable(std::string_view file) {
  static const char* const files[NSIDETABLES] = {"agency.txt", "calendar.txt", "calendar_dates.txt",
                                                 "routes.txt", "trips.txt", "frequencies.txt",
                                                 "transfers.txt", "pnr.txt", "stops.txt", "stop_times.txt"};
  for (int t = 0; t < NSIDETABLES; ++t)
    if (file == files[t]) return &SIDEVALUES[t];
  return nullptr;
}

std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return r;
}

}  // namespace

std::string ATLEAST(std::int64_t v, int w) {
  std::string d = std::to_string(v);
  return d.size() >= std::size_t(w) ? d : std::string(w - d.size(), ' ') + d;
}

std::string FEEDPATH(std::string_view name) { return JOINPATH(GTFSDIR.view(), name); }

void STATUS(std::string_view text) {
  MESSAGE = std::string(text);
  WRITEMESSAGE();
}

TableFile::~TableFile() { close(); }

void TableFile::begin() {
  FULL_FILE_NAME = FEEDPATH(s_.file);
  if (s_.status) STATUS(std::string(s_.status) + std::string(FULL_FILE_NAME.raw().substr(0, 70)));
}

bool TableFile::open() {
  close();
  row_ = dataLine_ = dataLines_ = 0;
  long_.clear();
  cellCounts_.clear();
  countedCells_ = -1;
  counted_ = nullptr;
  headerCells_ = fewestCells_ = 0;
  fewestLine_ = 0;
  return in_.open(NATIVEPATH(FULL_FILE_NAME.view()));
}

bool TableFile::createPlaceholder(std::initializer_list<std::string_view> lines) {
  close();
  if (!OPENUNIT(UNIT_READ, FULL_FILE_NAME.view(), "wb")) return false;
  for (auto l : lines) WRITELINE(UNIT_READ, l);
  if (!CLOSEUNIT(UNIT_READ)) PLACEHOLDERFAILED();
  return open();
}

void PLACEHOLDERFAILED() {
  ADDERRORMESSAGE("Error: Could not write GTFS file: " + std::string(TRIM(FULL_FILE_NAME.view())) +
                  ". Make sure that the disk is not full.");
  LOADFATAL();
}

// A read that fails is reported with the file's name; the table is not taken as complete.
void TableFile::readFailed() {
  ADDERRORMESSAGE("Error: Could not read GTFS file: " + std::string(TRIM(FULL_FILE_NAME.view())) +
                  (dataLines_ > 0 ? " after its data line " + std::to_string(dataLines_) : std::string()) +
                  ". The file may be damaged or on a drive that is no longer available.");
  LOADFATAL();
}

void TableFile::processingLine() {
  if (s_.processing) WRITELINE(UNIT_REPORT, std::string(s_.processing) + FULL_FILE_NAME.str());
}

void TableFile::close() { in_.close(); }

// The header is a record like the rows. A column name never holds a line break: one that does has
// lost its closing quote and taken in the rows up to a later quote (the last name, closed at the
// end of the first data row, would swallow that row), and the load ends naming it.
bool TableFile::header() {
  std::string_view l;
  int lines = 0;
  if (!in_.nextRecord(l, lines)) {
    if (in_.failed()) readFailed();
    if (in_.unclosed() != 0) quoteNotClosed(true);
    return false;
  }
  if (lines > 1) {
    const auto [first, last] = CsvLine(l).firstLineBreak();
    ADDERRORMESSAGE("***Error: " + std::string(s_.file) + " has a quote opened in its header (line " +
                    std::to_string(first) + " of the file) that is " + LineReader::runsOn("column name", last));
    LOADFATAL();
  }
  SCANLN.assign(l);
  WRITELINE(UNIT_REPORT, "header:" + std::string(TRIM(SCANLN)) + "<");
  return true;
}

// KnownColumn names matched in any order, by their normalised form. An exact match of a known name
// wins over a longer name that only begins with it; among equal kinds the first column wins, and a
// later one is kept as an extra column (written back as it was) and named in the report.
// Every column of the header is examined, so no known column is taken for absent.
void TableFile::match() {
  line_.set(SCANLN);
  headerCells_ = fewestCells_ = line_.cells();
  fewestLine_ = 0;
  // Every column is examined; a line of binary garbage is held to a header's plausible size.
  int nfields_ = std::min(line_.count(), MAXHEADERCOLUMNS);
  for (int j = 1; j <= 200; ++j) FIELD[j] = 0;
  HEADEROK = 1;
  headerNames.assign(nfields_, std::string());
  names_.assign(nfields_, std::string());
  named_ = 0;
  nameless_.clear();
  for (int c = 1; c <= nfields_; ++c) {
    names_[c - 1] = TRIMBOTH(line_.text(c).substr(0, 40));
    std::string& name = headerNames[c - 1];
    name = NOBLANK(UPPER(line_.textc(c).view()));
    name.resize(TRIM(name).size());
    WRITELINE(UNIT_REPORT, "field" + fmt::I(c, 2) + ":" + fmt::L(name, 200));
    if (name.empty()) nameless_.push_back(c);
    else named_ = c;
  }
  std::erase_if(nameless_, [&](int c) { return c > named_; });
  for (int j = 1; j <= s_.ncols; ++j) {
    std::string_view known = s_.cols[j - 1].name;
    int exact = 0, prefix = 0;
    for (int c = 1; c <= nfields_; ++c) {
      const std::string& name = headerNames[c - 1];
      if (name == known) {
        if (exact == 0) exact = c;
      } else if (prefix == 0 && !s_.cols[j - 1].exact && name.size() > known.size() &&
                 name.compare(0, known.size(), known) == 0) {
        prefix = c;
      }
    }
    FIELD[j] = static_cast<i16>(exact ? exact : prefix);
  }
  // The columns that no known column takes are kept with their header names, in their order; so
  // is a second column of a known name, which the report names.
  extra_.clear();
  std::vector<std::string> names;
  side_ = sideTable(s_.file);
  for (int c = 1; c <= nfields_ && side_; ++c) {
    bool known = false;
    for (int j = 1; j <= s_.ncols && !known; ++j) {
      known = FIELD[j] == c;
      if (!known && FIELD[j] != 0 && headerNames[c - 1] == headerNames[FIELD[j] - 1])
        WRITELINE(UNIT_REPORT, "Warning: " + std::string(s_.file) + " has the column " + std::string(line_.text(c)) +
                                   " more than once: column " + std::to_string(FIELD[j]) + " is read, column " +
                                   std::to_string(c) + " is kept as it is");
    }
    if (known || headerNames[c - 1].empty()) continue;
    extra_.push_back(c);
    names.emplace_back(line_.text(c));
  }
  if (side_) side_->setColumns(std::move(names));
}

bool TableFile::required() {
  for (int j = 1; j <= s_.slots; ++j) {
    WRITELINE(UNIT_REPORT, "fieldindex " + fmt::I(j, 5) + fmt::I(FIELD[j], 5));
    if (j > s_.ncols || FIELD[j] != 0) continue;
    const KnownColumn& col = s_.cols[j - 1];
    if (!col.missing) continue;
    MESSAGE = col.missing;
    if (col.statusToo) WRITEMESSAGE();
    ADDERRORMESSAGE(col.missing);
    HEADEROK = 0;
  }
  return HEADEROK != 0;
}

bool TableFile::columns() {
  if (!header()) return false;
  match();
  if (!required()) LOADFATAL();
  return true;
}

bool TableFile::openOptional(i16& found) {
  begin();
  found = 0;
  if (!open()) return false;
  found = 1;
  processingLine();
  return true;
}

// Records, not lines: a quoted value may hold a line break, and its record is read whole.
bool TableFile::next() {
  std::string_view l;
  int lines = 0;
  while (in_.nextRecord(l, lines)) {
    std::string_view t = l;
    while (!t.empty() && (t.back() == ' ' || t.back() == '\r')) t.remove_suffix(1);
    if (t.empty()) continue;
    ++row_;
    dataLine_ = dataLines_ + 1;
    dataLines_ += lines;
    line_.set(l);
    if (lines > 1) noteLineBreaks(in_.linesRead() - lines + 1, INT64_MAX);
    if (!nameless_.empty()) namelessCells(in_.linesRead() - lines + 1);
    cellsPastHeader(in_.linesRead() - lines + 1);
    CURRENTFILE = s_.label;
    if (!extra_.empty()) keepExtraCells();
    return true;
  }
  if (in_.failed()) readFailed();
  if (in_.unclosed() != 0) quoteNotClosed(false);
  refuseLongRecords();
  return false;
}

// A GTFS value holds no line break, yet a quoted one may, and a quote whose closing quote was lost
// makes one of the rows up to a later quote that closes it at a comma or a line end. The two read
// alike, so each such value is loaded as written and named in the report: its record's first data
// line, its column and the lines of the file (the header and blank lines counted) it runs over.
// A record refused for a quote not closed on its line tells those that begin before the line its
// message names, where the quote state is still the file's: one of them may be the quote whose
// closing quote was lost, though a later value closed with text after its quote is the one named.
// A column whose value the tables hold as a number, a time or a date cannot give such a value back:
// it is refused as an illegal value is, naming the same lines, and the load ends on its errors.
void TableFile::noteLineBreaks(std::int64_t first, std::int64_t before) {
  line_.lineBreaks([&](int f, int a, int b) {
    if (first + a - 1 >= before) return;
    ++lineBreakValues;
    const std::string column = f <= static_cast<int>(names_.size()) && !names_[f - 1].empty()
                                   ? names_[f - 1]
                                   : std::to_string(f);
    const std::string where = std::string(s_.file) + " data line " + std::to_string(dataLine_) + ", column " + column +
                              ": its value holds a line break, from line " + std::to_string(first + a - 1) +
                              " to line " + std::to_string(first + b - 1) + " of the file";
    WRITELINE(UNIT_REPORT, "Warning: " + where);
    static const char* const heldAs[] = {nullptr, "a number", "a time", "a date"};
    for (int j = 1; j <= s_.ncols; ++j)
      if (FIELD[j] == f && s_.cols[j - 1].held != Held::Text) {
        ADDERRORMESSAGE("***Error: " + where + ", and " + heldAs[static_cast<int>(s_.cols[j - 1].held)] +
                        " holds none");
        break;
      }
  });
}

// Where a record starts and ends in the file, as the messages name it.
std::string TableFile::lines(std::int64_t dataLine, std::int64_t first, std::int64_t last) const {
  return std::string(s_.file) + " data line " + std::to_string(dataLine) + ", " +
         (first == last ? "line " + std::to_string(first)
                        : "over lines " + std::to_string(first) + " to " + std::to_string(last)) +
         " of the file";
}

std::string TableFile::place() const {
  const std::int64_t last = in_.linesRead();
  return lines(dataLine_, last - (dataLines_ - dataLine_), last);
}

// The text is shown as written (its first 20 characters, control bytes as '?'), so that the user
// finds it in the file.
void TableFile::badTime(std::string_view text, const char* words) {
  if (text.find('\n') != std::string_view::npos) return;
  std::string shown(TRIMBOTH(text).substr(0, 20));
  for (char& ch : shown)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = '?';
  ADDERRORMESSAGE(std::string(words) + shown + "< in " + place() + ": times are " + TIMEFORMS);
  LOADFATAL();
}

// A cell of blanks, tabs or both holds no value: a save that drops it loses nothing.
bool TableFile::blankCell(int column) {
  return line_.empty(column) || line_.text(column).find_first_not_of(" \t") == std::string_view::npos;
}

// A record whose cells run on past the header's columns holds values that no column takes and that
// a save could not write: a comma left unquoted in a value moves the values after it one column
// on, and a lost quote joins the rows after it this way. The load refuses it, naming its lines.
// A column without a name past the last named one (a header's own trailing comma) is no column:
// no save writes it either. Empty cells there (trailing commas) lose nothing where they are a
// writer's habit; elsewhere they are the same slip in a row ending in an empty cell. A record with
// empty cells past the named columns loads where the header line and every record above it have
// as many cells (a spreadsheet writes its delimiter past the header on its leading rows), or,
// once the file is read, where most of its records, two at least, have as many (the shorter of two
// counts that tie). A file of one record ending in a comma its header lacks is so refused.
void TableFile::cellsPastHeader(std::int64_t first) {
  const int cells = line_.cells();
  countCells(cells);
  const int above = fewestCells_;
  const std::int64_t aboveLine = fewestLine_;
  if (cells < fewestCells_) fewestCells_ = cells, fewestLine_ = dataLine_;
  if (cells <= named_) return;
  int past = 0;
  for (int f = named_ + 1; f <= line_.count(); ++f) past += blankCell(f) ? 0 : 1;
  if (past > 0) {
    ADDERRORMESSAGE("***Error: " + lines(dataLine_, first, in_.linesRead()) + ", has " + std::to_string(past) +
                    (past == 1 ? " value" : " values") + " past the header's " + std::to_string(named_) +
                    " columns, which a save cannot write");
    return;
  }
  if (cells <= above) return;
  // Whichever count turns out most, the first records of each longer kind are those it may refuse.
  std::vector<LongRecord>& kind = long_[cells];
  // The line it is longer than: the header line where it is, else the record above with fewest cells.
  const bool pastHeaderLine = cells > headerCells_;
  if (kind.size() < static_cast<std::size_t>(MAXERRMESS))
    kind.push_back({dataLine_, first, in_.linesRead(), pastHeaderLine ? 0 : aboveLine,
                    pastHeaderLine ? headerCells_ : above});
}

void TableFile::countCells(int cells) {
  if (cells != countedCells_) {
    counted_ = &cellCounts_[cells];
    countedCells_ = cells;
  }
  ++*counted_;
}

// The records longer than a line above them and than most records of the file (the shorter of two
// counts that tie; where no two records have the same cells, than any), in file order.
void TableFile::refuseLongRecords() {
  int most = 0;
  std::int64_t mostRecords = 0;
  for (const auto& [cells, count] : cellCounts_)
    if (count > mostRecords) most = cells, mostRecords = count;
  const bool habit = mostRecords >= 2;
  std::vector<std::pair<LongRecord, int>> refused;
  for (auto kind = habit ? long_.upper_bound(most) : long_.begin(); kind != long_.end(); ++kind)
    for (const LongRecord& r : kind->second) refused.emplace_back(r, kind->first);
  std::ranges::sort(refused, {}, [](const auto& r) { return r.first.dataLine; });
  if (refused.size() > static_cast<std::size_t>(MAXERRMESS)) refused.resize(MAXERRMESS);
  for (const auto& [r, cells] : refused) {
    const std::string n = std::to_string(cells);
    const std::string above =
        (r.aboveLine == 0 ? std::string("the header line's ") : "data line " + std::to_string(r.aboveLine) + "'s ") +
        std::to_string(r.aboveCells);
    ADDERRORMESSAGE("***Error: " + lines(r.dataLine, r.first, r.last) + ", has " + n + " cells, more than " + above +
                    (habit ? " and most records of the file" : ", and no other record of the file has " + n + " cells") +
                    ", which a save cannot write as read");
  }
  long_.clear();
}

// A value under a column that the header leaves without a name, before its last named one, has no
// column to be saved in: the record is refused, naming its lines. Empty cells there lose nothing.
void TableFile::namelessCells(std::int64_t first) {
  std::vector<std::string> columns;
  for (int c : nameless_)
    if (!blankCell(c)) columns.push_back(std::to_string(c));
  if (columns.empty()) return;
  const bool one = columns.size() == 1;
  ADDERRORMESSAGE("***Error: " + lines(dataLine_, first, in_.linesRead()) + ", has " +
                  (one ? "a value under column " : "values under columns ") + LISTED(columns) +
                  (one ? ", which has no name in the header, and a save cannot write it"
                       : ", which have no name in the header, and a save cannot write them"));
}

std::int64_t LINEBREAKVALUES() { return lineBreakValues; }

// A quote still open at the end of the file (or past the span a record may take), or one whose
// closing quote is lost (a later line's quote closes its value with text after it), makes no
// record of what follows it, in the header as in the rows: the load ends, naming the line where
// the quoted value opened.
void TableFile::quoteNotClosed(bool inHeader) {
  if (!inHeader) {
    dataLine_ = dataLines_ + 1;
    line_.set(in_.refusedRecord());
    noteLineBreaks(in_.linesRead() + 1, in_.unclosedLine());
  }
  const std::string where =
      inHeader ? std::string("its header") : "data line " + std::to_string(dataLines_ + in_.unclosed());
  ADDERRORMESSAGE("***Error: " + std::string(s_.file) + " has a quote opened in " + where + " (line " +
                  std::to_string(in_.unclosedLine()) + " of the file) that is " + in_.notClosed());
  LOADFATAL();
}

std::string TableFile::unknownId(std::string_view id, std::size_t width, int slot) const {
  std::string note = columnRead(slot);
  return note.empty() ? fmt::L(id, static_cast<int>(width)) : std::string(id.substr(0, width)) + note;
}

std::string TableFile::columnRead(int slot) const {
  const int c = slot >= 1 && slot <= 200 ? FIELD[slot] : 0;
  if (c < 1 || static_cast<std::size_t>(c) > headerNames.size()) return {};
  std::string others;
  for (std::size_t k = 0; k < headerNames.size(); ++k)
    if (static_cast<int>(k) + 1 != c && headerNames[k] == headerNames[static_cast<std::size_t>(c) - 1])
      others += (others.empty() ? "" : ", ") + std::to_string(k + 1);
  if (others.empty()) return {};
  return " (column " + std::to_string(c) + " of data line " + std::to_string(dataLine_) + " is read; the header has " +
         lower(TRIM(headerNames[static_cast<std::size_t>(c) - 1])) + " in column " + others + " too)";
}

// The extra cells, each by its value or, where the save's quoting would not give it back as the
// file wrote it, by its bytes.
void TableFile::keepExtraCells() {
  cells_.resize(extra_.size());
  forms_.resize(extra_.size());
  for (std::size_t i = 0; i < extra_.size(); ++i) {
    cells_[i].assign(line_.text(extra_[i]));
    forms_[i].assign(formOf(extra_[i]));
  }
  side_->addRecord(cells_, forms_);
}


Text<100> TableFile::text(int slot) { return line_.textc(FIELD[slot]); }
std::string_view TableFile::view(int slot) { return line_.textv(FIELD[slot]); }
// A number that cannot be read: its error entry names the data line it is on.
template <class T>
T TableFile::numbered(T value, std::int32_t errorsBefore) {
  if (NERRMESS > errorsBefore && ERRMESS[NERRMESS].view().find(" in data line ") == std::string_view::npos)
    ERRMESS[NERRMESS] = std::string(TRIM(ERRMESS[NERRMESS].view())) + " in data line " + std::to_string(dataLine_);
  return value;
}
i32 TableFile::integer(int slot) {
  const std::int32_t n = NERRMESS;
  return numbered(line_.integer(FIELD[slot], CURRENTFILE, IOK), n);
}
float TableFile::real(int slot) {
  const std::int32_t n = NERRMESS;
  return numbered(line_.real(FIELD[slot], CURRENTFILE, IOK), n);
}
double TableFile::real8(int slot) {
  const std::int32_t n = NERRMESS;
  return numbered(line_.real8(FIELD[slot], CURRENTFILE, IOK), n);
}

// A coordinate of 0 means no position: a written 0 keeps its text, so that a save tells it from
// an empty cell (which loads as 0 and is saved empty).
double TableFile::coordinate(int slot) {
  double v = real8(slot);
  char six[64];
  std::snprintf(six, sizeof six, "%.6f", v);
  if (side_ && (std::strtod(six, nullptr) != v || (v == 0.0 && !line_.empty(FIELD[slot]))))
    side_->addCut(row_, slot, line_.text(FIELD[slot]));
  return v;
}

void TableFile::keepText(int slot) {
  if (!side_ || !has(slot)) return;
  side_->addCut(row_, slot, line_.text(FIELD[slot]));
  keepForm(slot);
}

// A value cut to its field's width: its full text is kept for the save, and the report lists it.
void TableFile::noteCut(int slot, std::size_t width, std::string_view full) {
  if (side_) side_->addCut(row_, slot, full);
  std::string col = slot <= s_.ncols ? lower(s_.cols[slot - 1].name) : std::to_string(slot);
  auto key = std::make_pair(std::string(s_.file), col);
  auto [it, added] = cuts.try_emplace(key);
  if (added) cutOrder.push_back(key);
  CutEntry& e = it->second;
  e.width = width;
  if (++e.count <= 5) {
    std::string who = "record " + std::to_string(row_);
    if (s_.idSlot) {
      Text<100> id = text(s_.idSlot);
      who += " (" + std::string(id.view().substr(0, 40)) + ")";
    }
    e.first.push_back(who);
  }
}

// The bytes of column `column` of the current record when the save's quoting would not give them
// back (a quoted value with text after its closing quote), else "": every column keeps them by
// this one rule, a known column's field as a value of its own slot, an extra cell in its place.
std::string_view TableFile::formOf(int column) const {
  std::string_view raw = line_.raw(column);
  return OFFFORMQUOTED(raw) ? raw : std::string_view();
}

// A field whose bytes the saver's quoting would not give back keeps them for the save.
void TableFile::keepForm(int slot) {
  if (!side_ || slot < 1 || slot > FORMSLOT) return;
  std::string_view raw = formOf(FIELD[slot]);
  if (!raw.empty()) side_->addCut(row_, slot + FORMSLOT, raw);
}

bool ANYCUTVALUES() { return !cuts.empty(); }

void REPORTCUTVALUES() {
  if (cuts.empty()) return;
  WRITELINE(UNIT_REPORT, " ");
  WRITELINE(UNIT_REPORT, "Values longer than their field were shortened to the field's width:");
  for (auto& key : cutOrder) {
    const CutEntry& e = cuts[key];
    std::string line = "  " + key.first + " " + key.second + " (" + std::to_string(e.width) +
                       " characters): " + std::to_string(e.count) + " value" +
                       (e.count == 1 ? "" : "s") + " shortened, first in ";
    for (std::size_t i = 0; i < e.first.size(); ++i) line += (i ? ", " : "") + e.first[i];
    WRITELINE(UNIT_REPORT, line);
  }
}

}  // namespace vm
