// Side values: what the fixed fields of the tables cannot hold, kept from the load so that a save
// without edits loses nothing: the cells of the columns a table does not know (with their header
// names), the full text of every value that had to be cut to its field's width, and the text of a
// coordinate or date that the save's usual form would write otherwise.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vm {

// The tables in the order of the working-copy table codes.
enum SideTableNo {
  SIDE_AGENCY, SIDE_CALENDAR, SIDE_CALENDAR_DATES, SIDE_ROUTES, SIDE_TRIPS, SIDE_FREQUENCIES,
  SIDE_TRANSFERS, SIDE_PNR, SIDE_STOPS, SIDE_STOPTIMES, NSIDETABLES
};

// The side values of one table, by record number. Records 1 to records() were loaded or copied
// since; any other record has none (its extra cells are blank). Memory: the text of the values, one separator
// byte between values, and 4 bytes per loaded record, and nothing for a table that has no side
// values at all. A table's side values hold at most 2 GiB of text; more is a load error.
class SideTable {
 public:
  // The load: the extra columns' header names, then every record in order, with its cells.
  void setColumns(std::vector<std::string> names);
  // Record records()+1: its extra cells (as many as the columns; missing ones are blank). A cell
  // whose entry in `forms` is not empty keeps those bytes, the field as the file wrote it (see
  // OFFFORMQUOTED), in place of its value: cell() gives the value they read as, and the bytes too.
  void addRecord(const std::vector<std::string>& cells, const std::vector<std::string>& forms = {});
  // The full text of a value of record k cut to the width of the field in `slot` (1 to 200), or the
  // text of a value that the save's usual form would write otherwise.
  // k is the record being loaded: the last one added, or a later one when the table has no extra
  // columns.
  void addCut(std::int64_t k, int slot, std::string_view full);
  // A record added during the run as a copy of record `from` takes its values; `to` lies after
  // every record held (the records between get none). False when nothing was added: `from` holds
  // no values, `to` is not after the last record, or the text is full.
  bool copyRecord(std::int64_t from, std::int64_t to);

  const std::vector<std::string>& columns() const { return names_; }
  std::int64_t records() const { return at_.empty() ? 0 : static_cast<std::int64_t>(at_.size()) - 1; }
  bool empty() const { return names_.empty() && at_.empty(); }
  // Cell c (0-based) of record k; "" for a record without side values.
  std::string_view cell(std::int64_t k, std::size_t c) const;
  // cell(k, c), with the bytes it was written as in the file in `form` when the load kept them
  // ("" otherwise).
  std::string_view cell(std::int64_t k, std::size_t c, std::string_view& form) const;
  // The full text of record k's value in `slot`, "" when none was cut.
  std::string_view cut(std::int64_t k, int slot) const;
  // Record k's value in `slot` is kept no longer: cut() gives "" for it from now on, also in the
  // stored form and in a copy of the record. Its bytes stay in the text, named by no slot, so that
  // no other value moves. False when the record kept no value there.
  bool dropCut(std::int64_t k, int slot);
  std::size_t bytesHeld() const { return text_.capacity() + at_.capacity() * sizeof(std::uint32_t); }

  // The stored form, for the working copy: the names, the end of each record's values in the
  // text (top bit: the record holds cut values), the text. assign() takes a stored form read
  // back and answers false (leaving the table empty) when it does not hold together.
  const std::vector<std::uint32_t>& ends() const { return at_; }
  const std::string& text() const { return text_; }
  bool assign(std::vector<std::string> names, std::vector<std::uint32_t> ends, std::string text);
  void clear();

 private:
  std::string_view blob(std::int64_t k, bool& hasCuts) const;
  std::optional<std::string_view> entry(std::int64_t k, int slot) const;
  std::string_view stored(std::int64_t k, std::size_t c) const;
  std::string_view decoded(std::string_view v) const;
  bool fits(std::size_t more);

  std::vector<std::string> names_;
  std::string text_;               // the records' values, one after another
  std::vector<std::uint32_t> at_;  // at_[k] = end of record k in text_ (top bit: it holds cuts)
  bool full_ = false;              // the text reached its limit: nothing more is kept
  // Values that hold escapes, decoded, by their place in the text.
  mutable std::unordered_map<std::size_t, std::string> decoded_;
};

extern SideTable SIDEVALUES[NSIDETABLES];

// The slot of a field's own form (slot + FORMSLOT): a field that the saver's quoting would not give
// back as the file wrote it (a quoted value with text after its closing quote) keeps its bytes.
// An extra cell keeps them in its own place (SideTable::cell).
constexpr int FORMSLOT = 100;

// A value as it was loaded, when the field still holds the text it was cut to: the full text;
// otherwise the field's value.
std::string_view FULLVALUE(SideTableNo t, std::int64_t k, int slot, std::string_view field, std::size_t width);

}  // namespace vm
