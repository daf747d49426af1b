// Side values of the tables: extra columns and the full text of cut values, per record.
//
// A record's values lie one after another in the table's text: its extra cells separated by a
// line feed, then, when the end mark of the record has its top bit set, a line feed and its cut
// values, each a slot byte (slot + 32) followed by the text, separated by line feeds. A value may
// hold a line feed (a quoted value over several lines): in the text each line feed of a value, and
// each escape byte, is the escape byte followed by the byte with its bit 0x40 flipped, so that a
// line feed in the text always separates values. An extra cell whose field the load kept as the
// file wrote it (see OFFFORMQUOTED) is the escape byte, 'F', then those bytes (escaped alike); an
// escape byte followed by 'F' stands nowhere else, since an escaped byte never becomes 'F'. A cut
// value that is kept no longer has the slot byte of slot 0 (a blank), which no value is kept in.
#include "feed/sidevalues.h"

#include <optional>

#include "core/runtime.h"
#include "feed/errors.h"
#include "feed/fields.h"

namespace vm {

SideTable SIDEVALUES[NSIDETABLES];

namespace {
constexpr std::uint32_t CUTS = std::uint32_t{1} << 31;
constexpr std::size_t LIMIT = CUTS - 1;  // text bytes a table can hold
constexpr char SEP = '\n';
constexpr char ESC = '\x10';
constexpr char FORM = 'F';  // after the escape byte at the start of a cell: the cell is its field's bytes
constexpr char DROPPED = 32;  // the slot byte of a cut value kept no longer (slot 0)

std::size_t escapes(std::string_view v) {
  std::size_t n = 0;
  for (char c : v) n += c == SEP || c == ESC;
  return n;
}
void appendEscaped(std::string& text, std::string_view v) {
  if (escapes(v) == 0) {
    text.append(v.data(), v.size());
    return;
  }
  for (char c : v) {
    if (c == SEP || c == ESC) {
      text += ESC;
      c = static_cast<char>(c ^ 0x40);
    }
    text += c;
  }
}
ResetHook hook([] {
  for (auto& t : SIDEVALUES) t.clear();
});
}  // namespace

void SideTable::clear() {
  decoded_.clear();
  names_.clear();
  names_.shrink_to_fit();
  std::string().swap(text_);
  std::vector<std::uint32_t>().swap(at_);
  full_ = false;
}

// Whether `more` bytes still fit; the first time they do not, the load gets an error.
bool SideTable::fits(std::size_t more) {
  if (!full_ && text_.size() + more <= LIMIT) return true;
  if (!full_)
    ADDERRORMESSAGE("***Error: The values of columns that Velomark does not hold exceed 2 GB in one table file");
  full_ = true;
  return false;
}

void SideTable::setColumns(std::vector<std::string> names) {
  clear();
  names_ = std::move(names);
}

void SideTable::addRecord(const std::vector<std::string>& cells, const std::vector<std::string>& forms) {
  if (names_.empty()) return;
  // What cell c holds: its field's bytes when they are kept, else its value.
  auto held = [&](std::size_t c, bool& form) -> std::string_view {
    form = c < forms.size() && !forms[c].empty();
    if (form) return forms[c];
    return c < cells.size() ? std::string_view(cells[c]) : std::string_view();
  };
  std::size_t more = names_.size();
  bool form;
  for (std::size_t c = 0; c < names_.size(); ++c) {
    std::string_view v = held(c, form);
    more += v.size() + escapes(v) + (form ? 2 : 0);
  }
  if (!fits(more)) return;
  if (at_.empty()) at_.push_back(0);
  for (std::size_t c = 0; c < names_.size(); ++c) {
    if (c > 0) text_ += SEP;
    std::string_view v = held(c, form);
    if (form) text_ += {ESC, FORM};
    appendEscaped(text_, v);
  }
  at_.push_back(static_cast<std::uint32_t>(text_.size()));
}

void SideTable::addCut(std::int64_t k, int slot, std::string_view full) {
  if (k < 1 || slot < 1 || slot > 200 || !fits(full.size() + escapes(full) + 2)) return;
  if (at_.empty()) at_.push_back(0);
  // A table without extra columns gets empty records up to k; one with them has added k already.
  while (records() < k) at_.push_back(static_cast<std::uint32_t>(text_.size()));
  if (records() != k) return;
  std::uint32_t& end = at_.back();
  // The first cut of a record follows its cells after a separator (none when there are no cells).
  if ((end & CUTS) || !names_.empty()) text_ += SEP;
  text_ += static_cast<char>(slot + 32);
  appendEscaped(text_, full);
  end = static_cast<std::uint32_t>(text_.size()) | CUTS;
}

bool SideTable::copyRecord(std::int64_t from, std::int64_t to) {
  bool cuts;
  // A copy of the values: appending to the text may move them.
  std::string values(blob(from, cuts));
  if (to <= records() || (values.empty() && !cuts) || !fits(values.size())) return false;
  while (records() < to - 1) at_.push_back(static_cast<std::uint32_t>(text_.size()));
  text_ += values;
  at_.push_back(static_cast<std::uint32_t>(text_.size()) | (cuts ? CUTS : 0));
  return true;
}

std::string_view SideTable::blob(std::int64_t k, bool& hasCuts) const {
  hasCuts = false;
  if (k < 1 || k > records()) return {};
  std::uint32_t from = at_[static_cast<std::size_t>(k - 1)] & ~CUTS;
  std::uint32_t to = at_[static_cast<std::size_t>(k)];
  hasCuts = (to & CUTS) != 0;
  to &= ~CUTS;
  return std::string_view(text_).substr(from, to - from);
}

// A value as it was added: the text itself, or, when it holds escapes, its decoded copy (kept
// for the table's life, so that views of several values can be held at once).
std::string_view SideTable::decoded(std::string_view v) const {
  if (v.find(ESC) == std::string_view::npos) return v;
  auto [it, added] = decoded_.try_emplace(static_cast<std::size_t>(v.data() - text_.data()));
  if (added) {
    std::string& d = it->second;
    for (std::size_t i = 0; i < v.size(); ++i)
      d += v[i] == ESC && i + 1 < v.size() ? static_cast<char>(v[++i] ^ 0x40) : v[i];
  }
  return it->second;
}

// Cell c of record k as the text holds it.
std::string_view SideTable::stored(std::int64_t k, std::size_t c) const {
  bool cuts;
  std::string_view b = blob(k, cuts);
  if (c >= names_.size() || b.empty()) return {};
  for (std::size_t i = 0; i < c; ++i) {
    std::size_t sep = b.find(SEP);
    if (sep == std::string_view::npos) return {};
    b.remove_prefix(sep + 1);
  }
  return b.substr(0, b.find(SEP));
}

namespace {
bool isForm(std::string_view v) { return v.size() >= 2 && v[0] == ESC && v[1] == FORM; }
}  // namespace

std::string_view SideTable::cell(std::int64_t k, std::size_t c, std::string_view& form) const {
  std::string_view v = stored(k, c);
  form = {};
  if (!isForm(v)) return decoded(v);
  form = decoded(v.substr(2));
  // The value the kept bytes read as, kept by the cell's place like a decoded value.
  const std::size_t at = static_cast<std::size_t>(v.data() - text_.data());
  if (auto it = decoded_.find(at); it != decoded_.end()) return it->second;
  return decoded_.emplace(at, FIELDVALUE(form)).first->second;
}

std::string_view SideTable::cell(std::int64_t k, std::size_t c) const {
  std::string_view form;
  return cell(k, c, form);
}

// Record k's entry of `slot` as the text holds it: its slot byte, then its value; none when the
// record keeps no value there.
std::optional<std::string_view> SideTable::entry(std::int64_t k, int slot) const {
  bool cuts;
  std::string_view b = blob(k, cuts);
  if (!cuts || slot < 1) return std::nullopt;
  // Past the cells: one separator after each of them.
  for (std::size_t i = 0; i < names_.size(); ++i) b.remove_prefix(b.find(SEP) + 1);
  while (!b.empty()) {
    std::size_t sep = b.find(SEP);
    std::string_view e = b.substr(0, sep);
    if (!e.empty() && static_cast<unsigned char>(e[0]) == slot + 32) return e;
    if (sep == std::string_view::npos) break;
    b.remove_prefix(sep + 1);
  }
  return std::nullopt;
}

std::string_view SideTable::cut(std::int64_t k, int slot) const {
  std::optional<std::string_view> e = entry(k, slot);
  return e ? decoded(e->substr(1)) : std::string_view();
}

bool SideTable::dropCut(std::int64_t k, int slot) {
  std::optional<std::string_view> e = entry(k, slot);
  if (!e) return false;
  text_[static_cast<std::size_t>(e->data() - text_.data())] = DROPPED;
  return true;
}

bool SideTable::assign(std::vector<std::string> names, std::vector<std::uint32_t> ends, std::string text) {
  clear();
  bool ok = ends.empty() ? text.empty() : ends[0] == 0 && (ends.back() & ~CUTS) == text.size();
  for (std::size_t k = 1; ok && k < ends.size(); ++k) ok = (ends[k - 1] & ~CUTS) <= (ends[k] & ~CUTS);
  if (!ok) return false;
  decoded_.clear();
  names_ = std::move(names);
  at_ = std::move(ends);
  text_ = std::move(text);
  return true;
}

std::string_view FULLVALUE(SideTableNo t, std::int64_t k, int slot, std::string_view field, std::size_t width) {
  std::string_view full = SIDEVALUES[t].cut(k, slot);
  if (full.empty()) return field;
  std::string_view head = TRIM(full.substr(0, width));
  return TRIM(field) == head ? full : field;
}

}  // namespace vm
