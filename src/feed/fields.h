// Field readers for the comma-separated feed tables, a whole-line file reader, and text helpers.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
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
  LineReader() = default;
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader() { close(); }
  bool open(std::string_view path);   // false when the file cannot be opened
  // false at the end of the file or when a read fails; the view lasts until the next call
  bool next(std::string_view& line);
  void close();
  bool isOpen() const { return f_ != nullptr; }
  bool failed() const { return failed_; }  // a read failed (next() then gave false)
  std::uint64_t bytesRead() const { return consumed_; }  // bytes of the lines returned so far

 private:
  std::FILE* f_ = nullptr;
  std::vector<char> buf_;
  std::size_t begin_ = 0, end_ = 0;
  bool eof_ = false;
  bool failed_ = false;
  std::uint64_t consumed_ = 0;
};

// Whether a table file holds more than `limit` data lines: lines after the first that hold
// something besides blanks and CRs (the lines a table step reads as records). A file too small to
// hold that many is not read; a count stops as soon as it passes the limit. False when the file
// cannot be opened.
bool MOREDATALINES(std::string_view path, std::int64_t limit);

// Upper-case copy (a to z only; other bytes, multi-byte characters included, stay).
std::string UPPER(std::string_view text);
// Copy without the blanks and NUL bytes that stand before the last non-blank character, blank-padded
// to the length of the text.
std::string NOBLANK(std::string_view text);
// 80-character copy of an 80-character text (cut or padded) with the UTF-8 en dash written as "-";
// stray bytes 0x80 and 0x93 and NUL bytes are dropped.
std::string FIXENDASH(std::string_view text);

}  // namespace vm
