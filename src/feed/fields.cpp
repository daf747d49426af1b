// Field readers for the comma-separated feed tables, a whole-line file reader, and text helpers.
#include "feed/fields.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "feed/errors.h"
#include "port/messages.h"

namespace vm {
namespace {

constexpr std::size_t NOLIMIT = static_cast<std::size_t>(-1);

// End of the line's content: blanks after the last non-blank character, and a CR or LF left at
// the end by a reader, do not count.
std::size_t contentEnd(std::string_view line) {
  std::size_t n = line.size();
  while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == '\r' || line[n - 1] == '\n')) --n;
  return n;
}

std::size_t contentStart(std::string_view line) {
  if (line.size() >= 3 && static_cast<unsigned char>(line[0]) == 0xEF &&
      static_cast<unsigned char>(line[1]) == 0xBB && static_cast<unsigned char>(line[2]) == 0xBF)
    return 3;
  return 0;
}

bool allBlank(std::string_view s) {
  for (char c : s)
    if (c != ' ') return false;
  return true;
}

// The first position from k on, below `end`, that holds a comma or a quote (or `end`): whole
// words are tested at once while eight characters remain.
std::size_t skipPlain(const char* p, std::size_t k, std::size_t end) {
  constexpr std::uint64_t ONES = 0x0101010101010101ull, HIGHS = 0x8080808080808080ull;
  for (; k + 8 <= end; k += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + k, 8);
    const std::uint64_t c = w ^ (ONES * ','), q = w ^ (ONES * '"');
    const std::uint64_t hit = ((c - ONES) & ~c & HIGHS) | ((q - ONES) & ~q & HIGHS);
    if (hit) {
      if constexpr (std::endian::native == std::endian::little) return k + static_cast<std::size_t>(std::countr_zero(hit)) / 8;
      break;  // the byte loop finds it
    }
  }
  return k;
}

// Walks the fields of a line: visit(number, a, b) gets field `number` as the range [a, b) (empty
// when it holds nothing but blanks) and returns false to stop. A quote opens a quoted field only
// as the field's first non-blank character; inside such a field the quote state flips at every
// quote character (a doubled quote flips it twice). Elsewhere a quote is an ordinary character, so
// a stray one (12" in a name) cannot swallow the rest of the line. A field ends at a comma outside
// quotes or at the last non-blank character, and the next one starts at the first non-blank
// character after the comma.
template <class Visit>
void scanFields(std::string_view line, Visit&& visit) {
  const std::size_t n = contentEnd(line);
  std::size_t start = contentStart(line);
  if (start >= n) return;
  const char* p = line.data();
  bool quoted = false;
  int count = 0;
  auto field = [&](std::size_t end) {
    std::size_t a = start, b = end;
    if (a >= b || (p[a] == ' ' && allBlank(line.substr(a, b - a)))) a = b = end;
    return visit(++count, a, b);
  };
  for (std::size_t k = start;;) {
    std::size_t first = k;
    while (first + 1 < n && p[first] == ' ') ++first;
    const bool quotable = p[first] == '"';
    // Up to a comma outside quotes before the last character; only commas and quotes matter.
    // Outside quotes, eight characters at a time are passed over while they hold neither.
    if (!quoted) k = skipPlain(p, k, n - 1);
    for (; k + 1 < n; ++k) {
      const char c = p[k];
      if (c == '"') quoted = quotable && !quoted;
      else if (c == ',' && !quoted) break;
    }
    if (k + 1 >= n) {  // the last character ends the last field (a comma there is not part of it)
      if (p[k] == ',') field(k);
      else field(k + 1);
      return;
    }
    if (!field(k)) return;
    // The next field starts at its first non-blank character (the line's last one is not blank).
    start = k + 1;
    while (p[start] == ' ') ++start;
    k = start;
  }
}

// The field's range, or an empty one.
std::string_view locate(int fieldno, std::string_view line) {
  std::string_view found;
  if (fieldno <= 0) return found;
  scanFields(line, [&](int no, std::size_t a, std::size_t b) {
    if (no != fieldno) return true;
    found = line.substr(a, b - a);
    return false;
  });
  return found;
}

std::string_view skipLeadingBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

// Field text: leading blanks skipped, the text cut after `limit` characters; when it begins with a
// quote, that quote removed, a trailing quote blanked, then each doubled quote collapsed (pairs up
// to position limit-1 for a limited text, every pair otherwise). A field that does not begin with
// a quote keeps its quotes as they are. Trailing blanks are dropped.
void extractText(std::string_view field, std::size_t limit, std::string& out) {
  field = skipLeadingBlanks(field);
  if (field.size() > limit) field = field.substr(0, limit);
  out.assign(field.data(), field.size());
  if (out.empty() || out[0] != '"') {
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return;
  }
  out.erase(0, 1);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  if (!out.empty() && out.back() == '"') out.pop_back();
  const std::size_t lastPair = limit == NOLIMIT ? NOLIMIT : limit - 2;  // 0-based r of pair (r-1, r)
  for (std::size_t r = 1; r < out.size() && r <= lastPair; ++r)
    if (out[r - 1] == '"' && out[r] == '"') out.erase(r, 1);
  while (!out.empty() && out.back() == ' ') out.pop_back();
}

// extractText's result for a limit of 100: a field without quote characters is only trimmed, so
// its text is a view of the line itself; only a quoted field is copied (into buf).
std::string_view text100(std::string_view field, std::string& buf) {
  field = skipLeadingBlanks(field);
  if (field.empty() || field.front() != '"') {
    if (field.size() > 100) field = field.substr(0, 100);
    while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
    return field;
  }
  extractText(field, 100, buf);
  return buf;
}

Text<100> toText100(std::string_view field) {
  static std::string buf;  // the readers are not re-entrant; the buffer is reused across calls
  Text<100> t;
  t = text100(field, buf);
  return t;
}

enum class Kind { Int, Real, Real8 };

void conversionError(Kind kind, std::string_view currentfile, std::string_view work,
                     std::int16_t& iok) {
  iok = 0;
  const char* type = kind == Kind::Int ? ", Integer field" : kind == Kind::Real ? ", Real field" : ", Real*8 field";
  MESSAGE = "*** Error Reading ";
  MESSAGE += fmt::L(currentfile, 20);
  MESSAGE += type;
  // Control bytes (a NUL of a damaged file) are shown as '?', never raw.
  std::string shown(work.substr(0, 20));
  for (char& ch : shown)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) ch = '?';
  MESSAGE += fmt::L(shown, 20);
  MESSAGE += "*** Replacing with 0";
  ADDERRORMESSAGE(MESSAGE);
}

// Integer: optional sign and digits, blanks anywhere ignored, within the 4-byte range.
bool parseInt(std::string_view s, std::int32_t& v) {
  std::size_t i = 0;
  auto skip = [&] { while (i < s.size() && s[i] == ' ') ++i; };
  skip();
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  std::int64_t x = 0;
  int digits = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c == ' ') continue;
    if (c < '0' || c > '9') return false;
    x = x * 10 + (c - '0');
    ++digits;
    if (x > std::int64_t{2147483648}) return false;
  }
  if (digits == 0) return false;
  if (neg) x = -x;
  if (x > INT32_MAX || x < INT32_MIN) return false;
  v = static_cast<std::int32_t>(x);
  return true;
}

// Real: optional sign, digits with an optional decimal point, optional exponent (E or D, either
// case, optional sign, digits); blanks anywhere ignored. The compacted text goes to `out` in the
// form strtod reads.
bool compactReal(std::string_view s, std::string& out) {
  out.clear();
  for (char c : s)
    if (c != ' ') out += (c == 'd' || c == 'D') ? 'e' : c;
  std::size_t i = 0;
  if (i < out.size() && (out[i] == '+' || out[i] == '-')) ++i;
  int mant = 0;
  while (i < out.size() && out[i] >= '0' && out[i] <= '9') ++i, ++mant;
  if (i < out.size() && out[i] == '.') {
    ++i;
    while (i < out.size() && out[i] >= '0' && out[i] <= '9') ++i, ++mant;
  }
  if (mant == 0) return false;
  if (i < out.size() && (out[i] == 'e' || out[i] == 'E')) {
    ++i;
    if (i < out.size() && (out[i] == '+' || out[i] == '-')) ++i;
    int ex = 0;
    while (i < out.size() && out[i] >= '0' && out[i] <= '9') ++i, ++ex;
    if (ex == 0) return false;
  }
  return i == out.size();
}

// The numeric readers' common part: the working copy of the field (leading blanks skipped; when it
// begins with a quote, that quote and a quote as its last non-blank character blanked), converted;
// blank gives 0 silently. A quote elsewhere is an ordinary character (and a conversion error).
template <class T>
T readNumber(Kind kind, std::string_view field, std::string_view currentfile, std::int16_t& iok) {
  if (field.empty()) return 0;
  static std::string workbuf, compact;
  std::string_view work = skipLeadingBlanks(field);
  if (work.empty()) return 0;
  // A field that does not begin with a quote is its own working copy.
  if (work.front() == '"') {
    workbuf.assign(work);
    if (workbuf[0] == '"') workbuf[0] = ' ';
    if (allBlank(workbuf)) return 0;
    std::size_t last = workbuf.find_last_not_of(' ');
    if (workbuf[last] == '"') workbuf[last] = ' ';
    work = workbuf;
  }
  if (allBlank(work)) return 0;
  if (kind == Kind::Int) {
    std::int32_t v = 0;
    if (parseInt(work, v)) return static_cast<T>(v);
  } else if (compactReal(work, compact)) {
    errno = 0;
    T v = kind == Kind::Real ? static_cast<T>(std::strtof(compact.c_str(), nullptr))
                             : static_cast<T>(std::strtod(compact.c_str(), nullptr));
    if (std::isfinite(static_cast<double>(v))) return v;
  }
  conversionError(kind, currentfile, work, iok);
  return 0;
}

}  // namespace

Text<100> READFIELDC(int fieldno, std::string_view line) { return toText100(locate(fieldno, line)); }

std::int32_t READFIELDI(int fieldno, std::string_view line, std::string_view currentfile,
                        std::int16_t& iok) {
  return readNumber<std::int32_t>(Kind::Int, locate(fieldno, line), currentfile, iok);
}

float READFIELDR(int fieldno, std::string_view line, std::string_view currentfile, std::int16_t& iok) {
  return readNumber<float>(Kind::Real, locate(fieldno, line), currentfile, iok);
}

double READFIELDD(int fieldno, std::string_view line, std::string_view currentfile,
                  std::int16_t& iok) {
  return readNumber<double>(Kind::Real8, locate(fieldno, line), currentfile, iok);
}

// CsvLine

void CsvLine::set(std::string_view line) {
  line_ = line;
  fields_.clear();
  scanFields(line, [&](int, std::size_t a, std::size_t b) {
    fields_.push_back({a, b});
    return true;
  });
}

int CsvLine::cells() const {
  const std::size_t end = contentEnd(line_);
  return count() + (end > 0 && line_[end - 1] == ',' ? 1 : 0);
}

CsvLine::Range CsvLine::range(int fieldno) const {
  if (fieldno <= 0 || fieldno > count()) return {0, 0};
  return fields_[static_cast<std::size_t>(fieldno - 1)];
}

bool CsvLine::empty(int fieldno) const {
  Range r = range(fieldno);
  return r.a == r.b;
}

std::size_t CsvLine::size(int fieldno) const {
  Range r = range(fieldno);
  return r.b - r.a;
}

std::string_view CsvLine::raw(int fieldno) const {
  Range r = range(fieldno);
  return line_.substr(r.a, r.b - r.a);
}

std::pair<int, int> CsvLine::firstStrayQuote() const {
  if (line_.find('"') == std::string_view::npos) return {0, 0};
  for (int f = 1; f <= count(); ++f) {
    const std::string_view r = raw(f);
    const std::size_t k = r.find_first_not_of(' ');
    if (k == std::string_view::npos || r[k] == '"' || r.find('"', k) == std::string_view::npos) continue;
    const auto before = line_.begin() + static_cast<std::ptrdiff_t>(range(f).a);
    return {f, 1 + static_cast<int>(std::count(line_.begin(), before, '\n'))};
  }
  return {0, 0};
}

std::string_view CsvLine::text(int fieldno) {
  Range r = range(fieldno);
  extractText(line_.substr(r.a, r.b - r.a), NOLIMIT, buf_);
  return buf_;
}

std::string_view CsvLine::textv(int fieldno) {
  Range r = range(fieldno);
  return text100(line_.substr(r.a, r.b - r.a), buf_);
}

Text<100> CsvLine::textc(int fieldno) const {
  Range r = range(fieldno);
  return toText100(line_.substr(r.a, r.b - r.a));
}

std::int32_t CsvLine::integer(int fieldno, std::string_view currentfile, std::int16_t& iok) const {
  Range r = range(fieldno);
  return readNumber<std::int32_t>(Kind::Int, line_.substr(r.a, r.b - r.a), currentfile, iok);
}

float CsvLine::real(int fieldno, std::string_view currentfile, std::int16_t& iok) const {
  Range r = range(fieldno);
  return readNumber<float>(Kind::Real, line_.substr(r.a, r.b - r.a), currentfile, iok);
}

double CsvLine::real8(int fieldno, std::string_view currentfile, std::int16_t& iok) const {
  Range r = range(fieldno);
  return readNumber<double>(Kind::Real8, line_.substr(r.a, r.b - r.a), currentfile, iok);
}

// LineReader

namespace {
// A read buffer for the open file: one byte more than the file (so the end is seen in one read),
// at least 4 KiB, at most a megabyte; a megabyte when the size cannot be told. The file is left at
// its start.
std::size_t BUFFERFOR(std::FILE* f) {
  constexpr std::size_t MAXBUF = std::size_t{1} << 20, MINBUF = std::size_t{1} << 12;
  std::size_t n = MAXBUF;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    long size = std::ftell(f);
    if (size >= 0 && static_cast<std::size_t>(size) < MAXBUF)
      n = std::max(MINBUF, static_cast<std::size_t>(size) + 1);
  }
  std::rewind(f);
  return n;
}
}  // namespace


bool LineReader::open(std::string_view path) {
  close();
  f_ = OPENFILE(path, "rb");
  if (!f_) return false;
  // The buffer follows the file's size up to a megabyte, so a small file costs little to read.
  buf_.resize(BUFFERFOR(f_));
  begin_ = end_ = 0;
  eof_ = false;
  failed_ = false;
  consumed_ = 0;
  lines_ = 0;
  unclosed_ = 0;
  unclosedAtEnd_ = false;
  closedOn_ = 0;
  return true;
}

void LineReader::close() {
  if (f_) std::fclose(f_);
  f_ = nullptr;
  begin_ = end_ = 0;
  eof_ = true;
}

bool LineReader::next(std::string_view& line) {
  int lines = 0;
  return read(line, false, lines);
}

bool LineReader::nextRecord(std::string_view& record, int& lines) { return read(record, true, lines); }

namespace {
// The quote state of a record read line by line, by the rules of scanFields: a quote opens a
// quoted value only as its field's first non-blank character, and inside such a field every quote
// flips the state; a comma outside quotes starts the next field.
//
// A value whose closing quote is missing is flipped closed and open again by the quotes of the
// values after it, so the line to name when a quote stays open is where the open value's field
// began, not where a later quote opened it again. Those quotes pair up the wrong way round: the
// first of them closes the value on a later line with the text of the next value after it, and a
// comma inside a later quoted value starts a field of its own there. A value that closes on a later
// line than its field began with text after its closing quote is therefore taken for the one whose
// quote is missing, and its line is named whatever opens after it; a record that holds such a value
// is not returned even where the later quotes leave none open at its end, since it has taken in the
// lines of the records after it.
struct QuoteState {
  bool atStart = true;   // before the current field's first non-blank character
  bool quotable = false;
  bool quoted = false;
  int openedOn = 0;      // the record's line on which the current quoted field began
  int suspectOn = 0;     // the line of the first value closed as above, 0 while there is none
  int suspectClosedOn = 0;  // the line on which that value closed

  int unclosed() const { return suspectOn != 0 ? suspectOn : openedOn; }

  // Whether text stands after a closing quote at p[k - 1]: not a doubled quote, nor blanks up to
  // a comma or the line's end.
  static bool textAfter(const char* p, std::size_t k, std::size_t n) {
    if (k < n && p[k] == '"') return false;
    while (k < n && p[k] == ' ') ++k;
    return k < n && p[k] != ',';
  }

  // The bytes of the record's line `line` (1 = the first), without its line end.
  void feed(const char* p, std::size_t n, int line) {
    std::size_t k = 0;
    // A byte-order mark before the record is not part of its first field.
    if (line == 1 && n >= 3 && static_cast<unsigned char>(p[0]) == 0xEF &&
        static_cast<unsigned char>(p[1]) == 0xBB && static_cast<unsigned char>(p[2]) == 0xBF)
      k = 3;
    for (; k < n; ++k) {
      const char c = p[k];
      if (atStart) {
        if (c == ' ') continue;
        atStart = false;
        quotable = c == '"';
        if (quotable) openedOn = line;
      }
      if (c == '"') {
        if (quotable && !(quoted = !quoted) && openedOn < line && suspectOn == 0 && textAfter(p, k + 1, n)) {
          suspectOn = openedOn;
          suspectClosedOn = line;
        }
      } else if (c == ',' && !quoted) {
        atStart = true;
      }
    }
  }
};
}  // namespace

// Lines, or records whose quoted values may hold line breaks. A record's lines stay in the buffer
// one after another, so that the record is one view; its quote state is carried from line to line
// and each byte is looked at once. A first line without a quote character is a whole record.
bool LineReader::read(std::string_view& out, bool record, int& lines) {
  lines = 0;
  if (!f_ || unclosed_ != 0) return false;
  std::size_t scanFrom = begin_;  // where the search for the next line end goes on
  std::size_t lineFrom = begin_;  // the start of the record's line being read
  std::size_t firstLine = 0;      // the length of the record's first line, once it is known
  int line = 1;
  QuoteState quote;
  for (;;) {
    const char* nl = static_cast<const char*>(
        std::memchr(buf_.data() + scanFrom, '\n', end_ - scanFrom));
    if (nl || eof_) {
      std::size_t stop = nl ? static_cast<std::size_t>(nl - buf_.data()) : end_;
      if (!nl && begin_ == end_) return false;
      if (record) {
        std::size_t n = stop - lineFrom;
        if (n > 0 && buf_[stop - 1] == '\r') --n;
        const char* p = buf_.data() + lineFrom;
        if (line > 1 || std::memchr(p, '"', n)) quote.feed(p, n, line);
        if (line == 1) firstLine = stop - begin_;
        if (quote.quoted) {
          if (!nl || stop - begin_ - firstLine > MAXQUOTEDSPAN) {
            unclosed_ = quote.unclosed();
            unclosedAtEnd_ = !nl;
            refusedEnd_ = stop;
            return false;
          }
          lineFrom = scanFrom = stop + 1;
          ++line;
          continue;
        }
        if (quote.suspectOn != 0) {
          unclosed_ = quote.suspectOn;
          unclosedAtEnd_ = false;
          closedOn_ = quote.suspectClosedOn;
          refusedEnd_ = stop;
          return false;
        }
      }
      std::size_t len = stop - begin_;
      consumed_ += len + (nl ? 1 : 0);
      if (len > 0 && buf_[begin_ + len - 1] == '\r') --len;
      out = std::string_view(buf_.data() + begin_, len);
      begin_ = nl ? stop + 1 : end_;
      lines = line;
      lines_ += line;
      return true;
    }
    // No line end in the buffer: keep the partial record at the front, grow when it fills the
    // whole buffer, and read more. A record past its first line stops growing at its limit.
    std::size_t have = end_ - begin_;
    if (line > 1 && have - firstLine > MAXQUOTEDSPAN) {
      unclosed_ = quote.unclosed();
      unclosedAtEnd_ = false;
      refusedEnd_ = end_;
      return false;
    }
    if (begin_ > 0) {
      std::memmove(buf_.data(), buf_.data() + begin_, have);
      lineFrom -= begin_;
      begin_ = 0;
      end_ = have;
    }
    if (end_ == buf_.size()) buf_.resize(buf_.size() * 2);
    scanFrom = end_;
    std::size_t got = std::fread(buf_.data() + end_, 1, buf_.size() - end_, f_);
    end_ += got;
    if (got == 0 && std::ferror(f_)) {
      // A failed read is not the end of the file: the partial line before it is not returned.
      failed_ = true;
      return false;
    }
    if (got == 0) eof_ = true;
  }
}

std::string LineReader::notClosed() const {
  if (closedOn_ != 0)
    return "not closed on its line: line " + std::to_string(lines_ + closedOn_) +
           " of the file closes it with text after the quote";
  return unclosedAtEnd_ ? std::string("not closed by the end of the file")
                        : "not closed within the " + std::to_string(MAXQUOTEDSPAN >> 20) +
                              " MB that a quoted value may span";
}

bool MOREDATALINES(std::string_view path, std::int64_t limit) {
  // A record takes two bytes at least (a character and its line end; the last one may lack the
  // end), and the header line one: a file smaller than that is not read.
  if (std::FILE* f = OPENFILE(path, "rb")) {
    const long size = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
    std::fclose(f);
    if (size >= 0 && static_cast<std::int64_t>(size) < 2 * limit + 2) return false;
  }
  // The records as a table step reads them: the header and each record after it whole (a quoted
  // value, a column name too, may hold line breaks), one of blanks and CRs alone no record. The
  // count stops as soon as it passes the limit; a quote never closed, or one whose closing quote is
  // lost, ends it (the load then names that quote).
  LineReader in;
  if (!in.open(path)) return false;
  std::string_view record;
  int lines = 0;
  if (!in.nextRecord(record, lines)) return false;
  std::int64_t count = 0;
  while (count <= limit && in.nextRecord(record, lines))
    if (record.find_first_not_of(" \r") != std::string_view::npos) ++count;
  return count > limit;
}

bool OFFFORMQUOTED(std::string_view raw) {
  raw = skipLeadingBlanks(raw);
  while (!raw.empty() && raw.back() == ' ') raw.remove_suffix(1);
  if (raw.empty() || raw.front() != '"') return false;
  if (raw.size() < 2 || raw.back() != '"') return true;
  const std::string_view inner = raw.substr(1, raw.size() - 2);
  for (std::size_t k = 0; k < inner.size(); ++k)
    if (inner[k] == '"' && (++k == inner.size() || inner[k] != '"')) return true;
  return false;
}

std::string FIELDVALUE(std::string_view raw) {
  std::string v;
  extractText(raw, NOLIMIT, v);
  return v;
}

bool FORMHOLDS(std::string_view raw, std::string_view value) {
  return !raw.empty() && FIELDVALUE(raw) == TRIM(value);
}

// Text helpers

bool SAMEAPARTFROMLINEENDS(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  for (;;) {
    if (i + 1 < a.size() && a[i] == '\r' && a[i + 1] == '\n') ++i;
    if (j + 1 < b.size() && b[j] == '\r' && b[j + 1] == '\n') ++j;
    if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    if (a[i++] != b[j++]) return false;
  }
}

std::string LFLINEENDS(std::string_view text) {
  std::string r;
  r.reserve(text.size());
  for (std::size_t k = 0; k < text.size(); ++k)
    if (text[k] != '\r' || k + 1 == text.size() || text[k + 1] != '\n') r += text[k];
  return r;
}

std::string UPPER(std::string_view text) {
  std::string r(text);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}

std::string NOBLANK(std::string_view text) {
  std::string r(text);
  std::size_t e = r.find_last_not_of(' ');  // the end mark: the last non-blank position
  if (e == std::string::npos) return r;
  // The pointer examines the first position in any case and further positions while it stands
  // before the end mark; a removed blank or NUL lets a blank in at the end and moves the end
  // mark back.
  std::size_t p = 0;
  for (;;) {
    if (r[p] == ' ' || r[p] == '\0') {
      r.erase(p, 1);
      r.push_back(' ');
      if (e == 0) break;
      --e;
    } else {
      ++p;
    }
    if (p >= e) break;
  }
  return r;
}

std::string FIXENDASH(std::string_view text) {
  std::string in(text.substr(0, 80));
  in.resize(80, ' ');
  std::string out;
  out.reserve(80);
  for (std::size_t p = 0; p < 80; ++p) {
    unsigned char c = static_cast<unsigned char>(in[p]);
    if (c == 0x80 || c == 0x93 || c == 0x00) continue;
    if (c == 0xE2) {
      if (out.size() <= 78 && p + 2 < 80 && static_cast<unsigned char>(in[p + 1]) == 0x80 &&
          static_cast<unsigned char>(in[p + 2]) == 0x93)
        out += '-';
      continue;
    }
    out += static_cast<char>(c);
  }
  out.resize(80, ' ');
  return out;
}

}  // namespace vm
