// Field readers, the line reader and the text helpers.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "feed/errors.h"
#include "feed/fields.h"
#include "support/scripted_ports.h"
#include "port/messages.h"

using namespace vm;

class FieldsTest : public vmtest::CoreTest {};

namespace {
const std::string BOM = "\xEF\xBB\xBF";
std::string C(int n, std::string_view line) { return READFIELDC(n, line).str(); }
}  // namespace

TEST_F(FieldsTest, LocatesFieldsAsTheDialectSays) {
  struct Case {
    std::string line;
    int no;
    std::string want;
  } cases[] = {
      {"a,,b", 1, "a"},
      {"a,,b", 2, ""},
      {"a,,b", 3, "b"},
      {"\"x,y\",z", 1, "x,y"},
      {"\"x,y\",z", 2, "z"},
      {"\"He said \"\"hi\"\"\",2", 1, "He said \"hi\""},
      {"\"He said \"\"hi\"\"\",2", 2, "2"},
      {BOM + "stop_id,stop_name", 1, "stop_id"},
      {"x," + BOM + "y", 2, BOM + "y"},  // the mark is skipped only at the start of a line
      {"a,b,", 2, "b"},
      {"a,b,", 3, ""},
      {"a,b", 0, ""},
      {"a,b", 9, ""},
      {"\"abc,def", 1, "abc,def"},
      {"\"abc,def", 2, ""},
      {"  a  ,   b c  ,  ", 1, "a"},       // leading blanks dropped, trailing ones invisible
      {"  a  ,   b c  ,  ", 2, "b c"},
      {"  a  ,   b c  ,  ", 3, ""},
      {"", 1, ""},
      {"     ", 1, ""},
      {"a,b\r", 2, "b"},                    // a CR left at the end does not join the last field
      {"\"\"\"\"\"\",x", 1, "\"\""},        // quotes around two doubled quotes
      {"\"  padded \" ,x", 1, "  padded"},  // blanks inside the opening quote stay
      // A quote opens a quoted field only as its first character; elsewhere it is kept as it is.
      {"S9,Palo Alto 12\" Caltrain,37.44,-122.16", 2, "Palo Alto 12\" Caltrain"},
      {"S9,Palo Alto 12\" Caltrain,37.44,-122.16", 3, "37.44"},
      {"S9,Palo Alto 12\" Caltrain,37.44,-122.16", 4, "-122.16"},
      {"a\"b\"\"c,d", 1, "a\"b\"\"c"},
      {"a\"b\"\"c,d", 2, "d"},
      {"x,abc\",y", 2, "abc\""},               // a quote at a field's end is kept too
      {"x,abc\",y", 3, "y"},
      {"x,  \"q,r\",y", 2, "q,r"},            // after leading blanks it still opens the field
      {"  \"q,r\",y", 1, "q,r"},
      {"  \"q,r\",y", 2, "y"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(C(c.no, c.line), c.want) << "line [" << c.line << "] field " << c.no;
    CsvLine l(c.line);
    EXPECT_EQ(std::string(l.text(c.no)), c.want) << "CsvLine [" << c.line << "] field " << c.no;
    EXPECT_EQ(l.textc(c.no).str(), c.want);
  }
}

TEST_F(FieldsTest, TextIsCutAfter100ButCsvLineKeepsTheWholeField) {
  std::string longField(150, 'x');
  std::string line = "id," + longField + ",z";
  EXPECT_EQ(C(2, line), std::string(100, 'x'));
  CsvLine l(line);
  EXPECT_EQ(l.text(2), longField);
  EXPECT_EQ(l.count(), 3);
  EXPECT_EQ(std::string(l.text(3)), "z");
  // A line far longer than the old 1,000-character buffer keeps its last fields.
  std::string wide;
  for (int i = 1; i <= 400; ++i) wide += "f" + std::to_string(i) + ",";
  wide += "last";
  EXPECT_EQ(C(401, wide), "last");
}

TEST_F(FieldsTest, IntegerReader) {
  struct Case {
    std::string field;
    std::int32_t want;
    bool error;
  } cases[] = {
      {" 12 ", 12, false},     {"\"12\"", 12, false},   {"+12", 12, false},
      {"1 2", 12, false},      {"-7", -7, false},       {"00000000012", 12, false},
      {"2147483647", 2147483647, false},  {"-2147483648", INT32_MIN, false},
      {"\"\"", 0, false},      {"", 0, false},
      {"12.5", 0, true},       {"abc", 0, true},        {"+", 0, true},
      {"2147483648", 0, true}, {"123456789012", 0, true}, {"-2147483649", 0, true},
      {"99999999999999999999999", 0, true},
      {"12\"", 0, true},       {"1\"2", 0, true},  // a quote inside an unquoted number is not blanked
  };
  for (auto& c : cases) {
    RESETALL();
    std::int16_t iok = 1;
    std::string line = "x," + c.field + ",y";
    EXPECT_EQ(READFIELDI(2, line, "Route File", iok), c.want) << c.field;
    EXPECT_EQ(iok, c.error ? 0 : 1) << c.field;
    EXPECT_EQ(NERRMESS, c.error ? 1 : 0) << c.field;
    std::int16_t iok2 = 1;
    EXPECT_EQ(CsvLine(line).integer(2, "Route File", iok2), c.want) << c.field;
  }
}

TEST_F(FieldsTest, ConversionErrorTextAndFlag) {
  std::int16_t iok = 1;
  EXPECT_EQ(READFIELDI(1, "12.5,x", "Route File", iok), 0);
  const std::string want =
      "*** Error Reading Route File          , Integer field12.5                *** Replacing with 0";
  EXPECT_EQ(MESSAGE, want);
  ASSERT_EQ(NERRMESS, 1);
  EXPECT_EQ(ERRMESS[1].view(), want);
  EXPECT_EQ(iok, 0);
  // A failed read never sets the flag back; a good one leaves it alone.
  EXPECT_EQ(READFIELDI(2, "12.5,3", "Route File", iok), 3);
  EXPECT_EQ(iok, 0);
  READFIELDR(1, "\"1x\"", "A very long table label here", iok);
  EXPECT_EQ(MESSAGE, "*** Error Reading A very long table la, Real field 1x                 *** Replacing with 0");
  READFIELDD(1, "lat", "stops", iok);
  EXPECT_EQ(MESSAGE, "*** Error Reading stops               , Real*8 fieldlat                 *** Replacing with 0");
  EXPECT_EQ(NERRMESS, 3);
  // A NUL or another control byte of a damaged file is not shown raw.
  READFIELDI(1, std::string("4\0\x01" "5,x", 5), "stops", iok);
  EXPECT_EQ(MESSAGE, "*** Error Reading stops               , Integer field4??5                *** Replacing with 0");
}

TEST_F(FieldsTest, RealReaders) {
  struct Case {
    std::string field;
    double want;
    bool error;
  } cases[] = {
      {"1e3", 1000.0, false},  {"-.5", -0.5, false},     {"7", 7.0, false},
      {"1D2", 100.0, false},   {"2.5d-1", 0.25, false},  {"+3.", 3.0, false},
      {" - 1 . 5 ", -1.5, false}, {"\"45.25\"", 45.25, false},
      {"-122.4194155000000000001", -122.4194155, false},  // longer than 20 characters: whole field
      {"", 0, false},
      {"1e", 0, true},  {".", 0, true},  {"1.2.3", 0, true},  {"inf", 0, true},
      {"nan", 0, true}, {"1e999", 0, true}, {"12,5", 12, false},  // the comma ends the field
  };
  for (auto& c : cases) {
    RESETALL();
    std::int16_t iok = 1;
    std::string line = c.field + ",tail";
    EXPECT_DOUBLE_EQ(READFIELDD(1, line, "stops", iok), c.want) << c.field;
    EXPECT_EQ(iok, c.error ? 0 : 1) << c.field;
    std::int16_t iokr = 1;
    EXPECT_FLOAT_EQ(READFIELDR(1, line, "stops", iokr), static_cast<float>(c.want)) << c.field;
    EXPECT_EQ(iokr, c.error ? 0 : 1) << c.field;
    EXPECT_EQ(NERRMESS, c.error ? 2 : 0) << c.field;
  }
}

TEST_F(FieldsTest, ErrorListKeepsTheFirstThousand) {
  for (int i = 1; i <= 1001; ++i) ADDERRORMESSAGE("e" + std::to_string(i) + std::string(300, 'x'));
  EXPECT_EQ(NERRMESS, 1000);
  EXPECT_EQ(ERRMESS[1].raw().size(), 200u);
  EXPECT_EQ(ERRMESS[1000].view().substr(0, 6), "e1000x");
}

TEST_F(FieldsTest, LineReaderReadsWholeLinesAndDropsCr) {
  vmtest::TempDir tmp;
  std::string big(300000, 'q');
  tmp.write("t.txt", BOM + "h1,h2\r\nA,B\n\r\n" + big + ",end\r\nlast\r");
  LineReader r;
  ASSERT_TRUE(r.open(tmp.file("t.txt")));
  std::string_view l;
  std::vector<std::string> got;
  while (r.next(l)) got.emplace_back(l);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0], BOM + "h1,h2");
  EXPECT_EQ(got[1], "A,B");
  EXPECT_EQ(got[2], "");
  EXPECT_EQ(got[3], big + ",end");
  EXPECT_EQ(got[4], "last");
  EXPECT_EQ(READFIELDC(2, got[3]).str(), "end");
  EXPECT_FALSE(r.next(l));
  tmp.write("empty.txt", "");
  ASSERT_TRUE(r.open(tmp.file("empty.txt")));
  EXPECT_FALSE(r.next(l));
  EXPECT_FALSE(r.open(tmp.file("missing.txt")));
}

TEST_F(FieldsTest, LineReaderHandlesLinesAcrossBufferRefills) {
  vmtest::TempDir tmp;
  std::string content;
  for (int i = 0; i < 200000; ++i) content += "trip" + std::to_string(i) + ",08:00:00\r\n";
  tmp.write("st.txt", content);
  LineReader r;
  ASSERT_TRUE(r.open(tmp.file("st.txt")));
  std::string_view l;
  int n = 0;
  bool ok = true;
  while (r.next(l)) {
    ok = ok && l == "trip" + std::to_string(n) + ",08:00:00";
    ++n;
  }
  EXPECT_TRUE(ok);
  EXPECT_EQ(n, 200000);
  EXPECT_EQ(r.bytesRead(), content.size());
}

// A quoted value may hold a line break: its record is read whole, with the break inside, and the
// lines it took are counted; a quote opens only as a field's first non-blank character. Each value
// over a line break is told with the lines of its record that it runs over (a lost quote that a
// later quote closes at a line end or a comma reads as such a value).
TEST_F(FieldsTest, LineReaderReadsAQuotedLineBreakAsOneRecord) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::pair<std::string, int>> records;  // each record and its lines
    std::vector<std::string> breaks;  // per record, each value over a line break: "field:first-last"
  } cases[] = {
      {"a CRLF inside a quoted value",
       "h\r\nC,1003,\"Name\",\"multi\r\nline desc\",45.0,-121.98,Z2,0,,m3\r\nD,1\r\n",
       {{"h", 1}, {"C,1003,\"Name\",\"multi\r\nline desc\",45.0,-121.98,Z2,0,,m3", 2}, {"D,1", 1}},
       {"", "4:1-2", ""}},
      {"several breaks, a blank line and a doubled quote inside, a byte-order mark before",
       BOM + "\"a\n\n\"\"b\"\"\nc\",x\nlast", {{BOM + "\"a\n\n\"\"b\"\"\nc\",x", 4}, {"last", 1}}, {"1:1-4", ""}},
      {"a quote closed on its line, stray quotes that open nothing",
       "\"Palo Alto\" Caltrain,1\nS2,Palo Alto 12\" Caltrain,2\" wide\n", {{"\"Palo Alto\" Caltrain,1", 1},
                                                                        {"S2,Palo Alto 12\" Caltrain,2\" wide", 1}},
       {"", ""}},
      {"a field that opens a quote after blanks, its value and the next one over lines",
       "a,  \"x\ny\", \"z\n\",b\n", {{"a,  \"x\ny\", \"z\n\",b", 3}}, {"2:1-2 3:2-3"}},
      {"values over lines closed before blanks and a comma, and before blanks at the record's end",
       "a,\"x\ny\"  ,b\n\"p\r\nq\"  \r\nc\n", {{"a,\"x\ny\"  ,b", 2}, {"\"p\r\nq\"  ", 2}, {"c", 1}},
       {"2:1-2", "1:1-2", ""}},
      {"a lost quote closed by a quote at a later line's end",
       "h1,h2,h3,h4\nA,\"Stop A,a\nB,Stop B,Pole 12\"\nC,c,1,2\n",
       {{"h1,h2,h3,h4", 1}, {"A,\"Stop A,a\nB,Stop B,Pole 12\"", 2}, {"C,c,1,2", 1}}, {"", "2:1-2", ""}},
      {"...and closed before a comma, a value over lines after it",
       "A,\"lost\nC,c,1,2\nD,d\",\"x\r\ny\",3\n", {{"A,\"lost\nC,c,1,2\nD,d\",\"x\r\ny\",3", 4}}, {"2:1-3 3:3-4"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    vmtest::TempDir tmp;
    tmp.write("t.txt", c.file);
    LineReader r;
    ASSERT_TRUE(r.open(tmp.file("t.txt")));
    std::string_view rec;
    int lines = 0, total = 0;
    std::vector<std::pair<std::string, int>> got;
    std::vector<std::string> breaks;
    while (r.nextRecord(rec, lines)) {
      got.emplace_back(rec, lines), total += lines;
      std::string told;
      CsvLine(rec).lineBreaks([&](int f, int first, int last) {
        told += (told.empty() ? "" : " ") + std::to_string(f) + ":" + std::to_string(first) + "-" + std::to_string(last);
      });
      breaks.push_back(told);
    }
    EXPECT_EQ(got, c.records);
    EXPECT_EQ(breaks, c.breaks);
    EXPECT_EQ(r.unclosed(), 0);
    EXPECT_EQ(r.linesRead(), total);
    EXPECT_EQ(r.bytesRead(), c.file.size());
  }
  // The record's fields: the break is part of the value.
  CsvLine csv("C,1003,\"Name\",\"multi\r\nline desc\",45.0,-121.98,Z2,0,,m3");
  EXPECT_EQ(csv.count(), 10);
  EXPECT_EQ(csv.text(4), "multi\r\nline desc");
  EXPECT_EQ(csv.text(10), "m3");
}

// A quote that is never closed makes no record: the reader stops at the end of the file, once the
// record's lines after its first pass the bound, or where a quote with text after it closes a value
// that began on an earlier line, and names the line where the quote opened.
TEST_F(FieldsTest, LineReaderStopsAtAQuoteThatIsNeverClosed) {
  vmtest::TempDir tmp;
  std::string many;
  for (int i = 0; many.size() <= 3 * LineReader::MAXQUOTEDSPAN; ++i) many += "row" + std::to_string(i) + ",a,b\r\n";
  struct Case {
    const char* what;
    std::string file;
    int records;  // read before the open quote
    int opened;   // the line of the unreturned record where it opened
    bool atEnd;
    std::string says = {};  // how far the quote went, where it is not the end of the file or the span
  } cases[] = {
      {"open at the end of the file", "h\nA,1\nB,\"open\nC,2\n", 2, 1, true},
      {"opened on the record's second line", "h\nB,\"x\ny\",\"open\nC,2", 1, 2, true},
      {"a lone quote as the last field", "h\nB,\"", 1, 1, true},
      {"a closing quote missing: the quotes of the fields after it flip the open value back and forth",
       "h\nB,\"open\nC,\"x\",\"y\"\nD,\"z\",3\n", 1, 1, true},
      {"...and a comma inside a later quoted value starts a quoted field of its own there",
       "h\nB,\"open\nC,\"x\",\"a, \"\"b\"\"\",3\n", 1, 1, true},
      {"open over more lines than a record may span", "h\nB,\"open\n" + many + "C,\"\n", 1, 1, false},
      // A value closed on a later line than it began with text after its closing quote has lost its
      // quote: the quote taken to close it opened a later value, and the record ends there.
      {"a closing quote missing: a later value's quote closes the value, a comma in that value ends it",
       "h\nA,1\nB,\"lost\nC,\"x, y\"\nD,2\n", 2, 1, false,
       "not closed on its line: line 4 of the file closes it with text after the quote"},
      {"a value over two lines written with a tail after its closing quote", "h\nB,\"two\r\nlines\" tail,3\r\nC,4\r\n",
       1, 1, false, "not closed on its line: line 3 of the file closes it with text after the quote"},
      {"the lost quote opened on the record's second line, after a value over lines closed right",
       "h\nB,\"x\ny\",\"lost\nmore\n\"C, d\"\nE,1\n", 1, 2, false,
       "not closed on its line: line 5 of the file closes it with text after the quote"},
      {"in the first record, the header", "h1,\"h2\nA,1\nB,\"x, y\"\n", 0, 1, false,
       "not closed on its line: line 3 of the file closes it with text after the quote"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    tmp.write("t.txt", c.file);
    LineReader r;
    ASSERT_TRUE(r.open(tmp.file("t.txt")));
    std::string_view rec;
    int lines = 0, n = 0;
    while (r.nextRecord(rec, lines)) ++n;
    EXPECT_EQ(n, c.records);
    EXPECT_FALSE(r.failed());
    EXPECT_EQ(r.unclosed(), c.opened);
    EXPECT_EQ(r.unclosedAtEnd(), c.atEnd);
    if (!c.says.empty()) {
      EXPECT_EQ(r.notClosed(), c.says);
    }
    EXPECT_FALSE(r.nextRecord(rec, lines));  // nothing more is given
  }
}

// The capacity pre-check counts the records a table step reads: a record over several lines is one,
// a line of blanks none, the header (over as many lines as its quoted names take) none.
TEST_F(FieldsTest, MoreDataLinesCountsRecordsNotLines) {
  const std::string head = "trip_id,arrival_time,departure_time,stop_id,stop_sequence,stop_headsign\r\n";
  const std::string plain = "T1,08:00:00,08:00:00,A,1,\r\n";
  const std::string spanning = "T1,08:00:00,08:00:00,A,1,\"Two\r\nLines\"\r\n";
  struct Case {
    const char* what;
    std::string file;
    std::int64_t records;  // the count the check must stop at: more than records - 1, not more than records
  } cases[] = {
      {"three records over two lines among five", head + plain + spanning + spanning + plain + spanning, 5},
      {"a record over four lines, blank lines and a last record without its line end",
       head + "T1,,,A,1,\"a\n\nb\n\"\r\n  \r\n\r\n" + spanning + "T1,,,A,3,\"x\ny\"", 3},
      {"a quote opened inside a field is no quoted value", head + "T1,,,A,1,12\" wide\r\n" + plain, 2},
      {"a header over two lines", "trip_id,arrival_time,departure_time,stop_id,stop_sequence,\"stop\r\nheadsign\"\r\n" +
                                      plain + plain, 2},
      // A value whose closing quote is lost, closed by a later record's quote with text after it,
      // ends the count where it began (the load names it), in the rows as in the header.
      {"a quote lost in a row", head + plain + plain + "T1,,,A,3,\"lost\r\n" + plain + "T1,,,A,5,\"x, y\"\r\n" + plain + plain,
       2},
      {"a quote lost in the header", "trip_id,arrival_time,departure_time,stop_id,stop_sequence,\"stop_headsign\r\n" + plain +
                                         "T1,,,A,2,\"x, y\"\r\n" + plain + plain,
       0},
      // A lost quote that a later quote closes at a line end is one record with a value over lines,
      // as the table step reads it (and names that value).
      {"a quote lost in a row, closed at a later line's end", head + plain + plain + "T1,,,\"A\r\n" + plain + "T1,,,A,5,x\"\r\n" +
                                                                  plain + plain,
       5},
      {"a short record over lines", head + spanning + "T1,,,\"A\r\nB\",2\r\n" + plain, 3},
  };
  vmtest::TempDir tmp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tmp.write("stop_times.txt", c.file);
    EXPECT_FALSE(MOREDATALINES(tmp.file("stop_times.txt"), c.records));
    if (c.records > 0) {
      EXPECT_TRUE(MOREDATALINES(tmp.file("stop_times.txt"), c.records - 1));
    }
  }
  EXPECT_FALSE(MOREDATALINES(tmp.file("missing.txt"), 0));
}

TEST_F(FieldsTest, TellsAQuotedFieldThatIsNotOneQuotedValue) {
  struct Case {
    std::string raw;
    bool off;
  } cases[] = {
      {"\"Palo Alto\" Caltrain", true}, {"  \"a\"b\"", true}, {"\"a\"\"", true}, {"\"", true},
      {"\"Palo Alto\"", false},          {"\"a\"\"b\" ", false}, {"\"\"", false},  {"\"a\"\"\"", false},
      {"Palo Alto 12\" Caltrain", false}, {"", false},         {"\"x\r\ny\"", false},
  };
  for (auto& c : cases) EXPECT_EQ(OFFFORMQUOTED(c.raw), c.off) << c.raw;
}

// A quote inside a field that does not begin with one (blanks aside) is told, with the field and the
// line of the record it stands on; a field that begins with a quote holds its quotes, also where they
// do not make one quoted value.
TEST_F(FieldsTest, TellsAQuoteInsideAFieldThatDoesNotBeginWithOne) {
  struct Case {
    std::string record;
    std::pair<int, int> stray;
  } cases[] = {
      {"S9,Palo Alto 12\" Caltrain,37.44", {2, 1}},
      {"x,abc\",y,z\"", {2, 1}},
      {BOM + "a\"b", {1, 1}},
      {"Stop>B,\"Stop B\r\n(north)\",06:10:00\",TPPD000", {3, 2}},
      {"\"a\r\nb\",\"c\r\nd\",e\"", {3, 3}},
      {"\"a\r\nb\",\" c\"\"\r\nd\",e", {0, 0}},
      {"x,  \"q,r\",y", {0, 0}},
      {"\"Palo Alto\" Caltrain,x", {0, 0}},
      {"\"\"\"KEEP\"\"\" or,x", {0, 0}},
      {"a,b,", {0, 0}},
      {"", {0, 0}},
  };
  for (auto& c : cases) EXPECT_EQ(CsvLine(c.record).firstStrayQuote(), c.stray) << c.record;
}

// Kept bytes of a field stand for a value only while they read as it.
TEST_F(FieldsTest, AKeptFieldStandsForTheValueItReadsAs) {
  struct Case {
    std::string raw, value;
    bool holds;
  } cases[] = {
      {"\"x\" tail", "x\" tail", true},       {"\"x\" tail  ", "x\" tail   ", true},
      {"\"a\"\"b\" c", "a\"b\" c", true},       {"\"a\r\nb\" c", "a\r\nb\" c", true},
      {"\"x\" tail", "x tail", false},         {"\"x\" tail", "x\" tale", false},
      {"", "", false},
  };
  for (auto& c : cases) {
    EXPECT_EQ(FORMHOLDS(c.raw, c.value), c.holds) << c.raw;
    if (c.holds) {
      EXPECT_EQ(FIELDVALUE(c.raw), TRIM(c.value)) << c.raw;
    }
  }
}

TEST_F(FieldsTest, TextHelpers) {
  EXPECT_EQ(UPPER("Stop_Id"), "STOP_ID");
  EXPECT_EQ(UPPER("caf\xC3\xA9 z"), "CAF\xC3\xA9 Z");
  EXPECT_EQ(NOBLANK(" stop id "), "stopid   ");
  EXPECT_EQ(NOBLANK(std::string("a\0b", 3)), "ab ");
  EXPECT_EQ(NOBLANK("   "), "   ");
  EXPECT_EQ(NOBLANK("x"), "x");
  EXPECT_EQ(NOBLANK(UPPER(READFIELDC(1, BOM + "\" Route_Id \",x").raw())).substr(0, 9), "ROUTE_ID ");

  std::string dash = "Downtown \xE2\x80\x93 Airport";
  EXPECT_EQ(FIXENDASH(dash), "Downtown - Airport" + std::string(62, ' '));
  std::string at79(78, 'a');
  at79 += "\xE2\x80";  // E2 at position 79: dropped, and so is the stray 0x80
  EXPECT_EQ(FIXENDASH(at79), std::string(78, 'a') + "  ");
  EXPECT_EQ(FIXENDASH("\x93x\x80y").substr(0, 3), "xy ");
  EXPECT_EQ(FIXENDASH("caf\xC3\xA9").substr(0, 5), "caf\xC3\xA9");

  // A CR LF is the LF a spreadsheet writes for a line break inside a cell; a CR alone is no line end.
  EXPECT_TRUE(SAMEAPARTFROMLINEENDS("Two\r\nLines", "Two\nLines"));
  EXPECT_TRUE(SAMEAPARTFROMLINEENDS("a\nb\r\n", "a\r\nb\n"));
  EXPECT_FALSE(SAMEAPARTFROMLINEENDS("a\rb", "a\nb"));
  EXPECT_FALSE(SAMEAPARTFROMLINEENDS("a\r\n", "a"));
  EXPECT_FALSE(SAMEAPARTFROMLINEENDS("a\r", "a"));
  EXPECT_FALSE(SAMEAPARTFROMLINEENDS("a\r\r\n", "a\n"));
  EXPECT_EQ(LFLINEENDS("a\r\r\nb\r\n\r"), "a\r\nb\n\r");
}
