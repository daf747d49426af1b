// Field readers for the comma-separated feed tables, a whole-line file reader, and text helpers.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/runtime.h"

namespace vm {

// The dialect of every feed table: fields split at commas outside quote characters, a UTF-8
// byte-order mark at the start of any line skipped, blanks after the last non-blank character
// (and a CR or LF there) ignored, leading blanks of a field dropped, one enclosing pair of
// quotes removed and doubled quotes collapsed. Field numbers start at 1; field 0 or a number
// beyond the last field is empty.
//
// The numeric readers convert the whole field (blanks anywhere ignored). An empty or blank field
// gives 0 silently. A field that is not a number, or an integer outside the 4-byte range, gives
// 0, sets iok to 0 (never to 1: the caller sets it beforehand), puts the error text into MESSAGE
// and appends it to the error list: "*** Error Reading " + first 20 characters of currentfile +
// ", Integer field" / ", Real field" / ", Real*8 field" + first 20 characters of the field +
// "*** Replacing with 0".
Text<100> READFIELDC(int fieldno, std::string_view line);  // cut after 100 characters
std::int32_t READFIELDI(int fieldno, std::string_view line, std::string_view currentfile,
                        std::int16_t& iok);
float READFIELDR(int fieldno, std::string_view line, std::string_view currentfile, std::int16_t& iok);
double READFIELDD(int fieldno, std::string_view line, std::string_view currentfile,
                  std::int16_t& iok);

// One line split once, for readers that take many fields of each line (the same results as the
// READFIELD routines, without rescanning the line per field and without allocating per field).
// The line's text must outlive the CsvLine's use of it.
class CsvLine {
 public:
  CsvLine() = default;
  explicit CsvLine(std::string_view line) { set(line); }
  void set(std::string_view line);
  int count() const { return static_cast<int>(fields_.size()); }  // fields located
  bool empty(int fieldno) const;                                   // empty or absent
  std::size_t size(int fieldno) const;  // bytes of the field in the line, quotes included
  std::string_view raw(int fieldno) const;  // the field's bytes in the line, quotes included
  // The cells as a spreadsheet counts them: the fields located, and an empty one after a comma
  // that ends the line.
  int cells() const;
  // Each field whose value holds a line break (a record read over several lines):
  // fn(fieldno, first, last) with the lines of the record (1 = its first) on which the field
  // begins and ends. Every line break of a record lies inside a quoted field.
  template <class Fn>
  void lineBreaks(Fn&& fn) const {
    if (line_.find('\n') == std::string_view::npos) return;
    int at = 1;
    for (int f = 1; f <= count(); ++f) {
      const std::string_view r = raw(f);
      const int n = static_cast<int>(std::count(r.begin(), r.end(), '\n'));
      if (n > 0) fn(f, at, at + n);
      at += n;
    }
  }
  // The first such field: its lines of the record, {0, 0} when none holds a line break.
  std::pair<int, int> firstLineBreak() const {
    std::pair<int, int> lines{0, 0};
    lineBreaks([&](int, int first, int last) {
      if (lines.first == 0) lines = {first, last};
    });
    return lines;
  }
  // The first field that holds a quote but does not begin with one (blanks aside), where the
  // dialect takes the quote as an ordinary character: {the field, the line of the record it stands
  // on (1 = the first)}, {0, 0} when none does. CSV (RFC 4180) lets a quote stand only inside a
  // quoted value, and no spreadsheet writes one anywhere else: in a file a spreadsheet saved, such
  // a quote is what is left of a value whose opening quote was lost.
  std::pair<int, int> firstStrayQuote() const;
  // Field text with the dialect's quote rules, of any length, trailing blanks removed; valid
  // until the next text() or set().
  std::string_view text(int fieldno);
  Text<100> textc(int fieldno) const;  // as READFIELDC
  // READFIELDC's text before blank-padding (cut after 100 characters, trailing blanks removed),
  // a view of the line itself unless the field is quoted; valid until the next text() or set().
  std::string_view textv(int fieldno);
  std::int32_t integer(int fieldno, std::string_view currentfile, std::int16_t& iok) const;
  float real(int fieldno, std::string_view currentfile, std::int16_t& iok) const;
  double real8(int fieldno, std::string_view currentfile, std::int16_t& iok) const;

 private:
  struct Range {
    std::size_t a, b;  // [a, b) within the line; a == b for an empty field
  };
  Range range(int fieldno) const;
  std::string_view line_;
  std::vector<Range> fields_;
  std::string buf_;
};

// Reads a text file line by line through a large buffer. Lines are whole, of any length; the LF
// and a CR before it (or a CR at the end of the file) are removed.
class LineReader {
 public:
  // The bytes a record may take after its first line while a quoted value in it is open: a quote
  // that is never closed cannot make the reader hold the rest of a large file.
  static constexpr std::size_t MAXQUOTEDSPAN = std::size_t{1} << 20;

  LineReader() = default;
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader() { close(); }
  bool open(std::string_view path);   // false when the file cannot be opened
  // false at the end of the file or when a read fails; the view lasts until the next call
  bool next(std::string_view& line);
  // The next record of a table file: a line and, while a quoted value of the dialect is open at
  // its end, the lines after it, with their line breaks kept inside the record (only the record's
  // own line end is removed). `lines` gets how many lines it took. False at the end of the file,
  // when a read fails, and when a quote is still open at the end of the file or MAXQUOTEDSPAN
  // bytes after the record's first line, or a value that began on an earlier line of the record
  // closes with text after its closing quote (taken to have lost its own closing quote, the quote
  // that closes it having opened a value of a later record): unclosed() then tells where it opened,
  // and the reader gives nothing more. A record over several lines is returned whole: a GTFS value
  // holds no line break, so each reader tells the values that do (CsvLine::lineBreaks).
  bool nextRecord(std::string_view& record, int& lines);
  void close();
  bool isOpen() const { return f_ != nullptr; }
  bool failed() const { return failed_; }  // a read failed (next() then gave false)
  std::uint64_t bytesRead() const { return consumed_; }  // bytes of the lines returned so far
  std::int64_t linesRead() const { return lines_; }      // lines of the file returned so far
  // After nextRecord() gave false on an open quote: the line of the unreturned record on which the
  // value whose closing quote is missing began (1 = its first line), else 0; atEnd() tells whether
  // the file ended (rather than the record reaching MAXQUOTEDSPAN or a later quote closing it).
  int unclosed() const { return unclosed_; }
  bool unclosedAtEnd() const { return unclosedAtEnd_; }
  // That line as a line of the file, as the messages name it.
  std::int64_t unclosedLine() const { return lines_ + unclosed_; }
  // The unreturned record as far as it was read (its first line is line linesRead() + 1 of the
  // file): the values over a line break that closed before the line named are told as any.
  std::string_view refusedRecord() const {
    return unclosed_ != 0 ? std::string_view(buf_.data() + begin_, refusedEnd_ - begin_) : std::string_view();
  }
  // How far the open quote went, as every reader's message says it: "not closed by the end of the
  // file", "not closed within the 1 MB that a quoted value may span" or "not closed on its line:
  // line 7 of the file closes it with text after the quote" (the loader's error list holds 200
  // characters: the line named before it says that its lines are the file's).
  std::string notClosed() const;
  // A quoted value that runs over a line break where it has no place (a cell that never holds
  // one), as the findings above say it: "not closed on its line: its <what> runs to line <line>".
  static std::string runsOn(std::string_view what, std::int64_t line) {
    return "not closed on its line: its " + std::string(what) + " runs to line " + std::to_string(line);
  }
  // The whole finding for a file named `file`: "A quote opened in line 30 of the <file> is not
  // closed by the end of the file" (the loader names the data line too, around the same parts).
  std::string quoteNotClosed(std::string_view file) const {
    return "A quote opened in line " + std::to_string(unclosedLine()) + " of the " + std::string(file) + " is " +
           notClosed();
  }
  // The finding for a value over a line break that a reader refuses: "A quote opened in line 12 of
  // the <file> is not closed on its line: its <what> runs to line 13".
  static std::string quoteRunsOn(std::string_view file, std::int64_t first, std::string_view what, std::int64_t last) {
    return "A quote opened in line " + std::to_string(first) + " of the " + std::string(file) + " is " +
           runsOn(what, last);
  }
  // The finding for a quote inside a value that does not begin with one (CsvLine::firstStrayQuote),
  // which a reader of a file saved by a spreadsheet refuses: "A quote in line 24 of the <file>
  // stands inside its <what>, which does not begin with a quote".
  static std::string quoteInside(std::string_view file, std::int64_t line, std::string_view what) {
    return "A quote in line " + std::to_string(line) + " of the " + std::string(file) + " stands inside its " +
           std::string(what) + ", which does not begin with a quote";
  }

 private:
  bool read(std::string_view& out, bool record, int& lines);

  std::FILE* f_ = nullptr;
  std::vector<char> buf_;
  std::size_t begin_ = 0, end_ = 0;
  bool eof_ = false;
  bool failed_ = false;
  std::uint64_t consumed_ = 0;
  std::int64_t lines_ = 0;
  int unclosed_ = 0;
  bool unclosedAtEnd_ = false;
  int closedOn_ = 0;  // the record's line whose quote closed the value of unclosed_, 0 if none did
  std::size_t refusedEnd_ = 0;  // the end in buf_ of the unreturned record's bytes read
};

// Whether a table file holds more than `limit` data records: the records after the header that
// hold something besides blanks and CRs, each read whole by nextRecord (the records a table step
// reads; the header is such a record too). A file too small to hold that many is not read; a count
// stops as soon as it passes the limit. False when the file cannot be opened.
bool MOREDATALINES(std::string_view path, std::int64_t limit);

// Whether a field's bytes begin (after blanks) with a quote but are not one quoted value: text
// after the closing quote, or a quote inside that is not doubled. Such a field reads as its text
// without the first quote; written back quoted, it would not stand as it stood.
bool OFFFORMQUOTED(std::string_view raw);
// The value a field's bytes read as, by the dialect's rules (a field kept by its bytes because
// OFFFORMQUOTED holds gives its value back through this).
std::string FIELDVALUE(std::string_view raw);
// Whether kept bytes of a field may stand for `value` in a written file: they read as it (blanks
// after it aside). A value edited since the bytes were kept is written by the save's quoting.
bool FORMHOLDS(std::string_view raw, std::string_view value);

// Whether two texts are the same apart from their line ends: a CR LF is taken as the LF that a
// spreadsheet writes for a line break inside a cell, so that a value of the feed written with CR LF
// is the value a spreadsheet saved back over the same lines.
bool SAMEAPARTFROMLINEENDS(std::string_view a, std::string_view b);
// Copy with each CR LF written as LF: texts that are the same apart from their line ends give the
// same copy (a key to look them up by).
std::string LFLINEENDS(std::string_view text);

// Upper-case copy (a to z only; other bytes, multi-byte characters included, stay).
std::string UPPER(std::string_view text);
// Copy without the blanks and NUL bytes that stand before the last non-blank character, blank-padded
// to the length of the text.
std::string NOBLANK(std::string_view text);
// 80-character copy of an 80-character text (cut or padded) with the UTF-8 en dash written as "-";
// stray bytes 0x80 and 0x93 and NUL bytes are dropped.
std::string FIXENDASH(std::string_view text);

}  // namespace vm
