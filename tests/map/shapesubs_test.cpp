// The shapefile and dBASE reader and the point-in-polygon sampling.
#include <gtest/gtest.h>

#include "core/runtime.h"
#include "core/units.h"
#include "map/shapesubs.h"
#include "support/scripted_ports.h"
#include "support/shapewriter.h"

using namespace vm;
using vmtest::ShapeWriter;
using vmtest::ShapeXY;

// Writes small shapefile sets with ShapeWriter into a temporary folder, opens them through
// SHAPEOPEN and checks what the reader leaves in its globals; a second fixture fills those same
// globals by hand to test the polygon sampling. A reader test writes the files, calls open(),
// which sets the first unit and the file name before opening a slot, then calls GETSHAPEREC or
// GETDBFRECORD. Each of those calls reports through SHAPEOK, the SHAPEREC globals or a returned
// row, so results must be checked before the next call replaces them. Message boxes are answered
// from msg.answers, filled before the call that shows them, and recorded in msg.shown.
class ShapeReaderTest : public vmtest::CoreTest {
 protected:
  vmtest::TempDir tmp;
  std::string base = tmp.file("roads");

  // Trailing blanks are added to the name on purpose: the reader has to drop them, as the expected
  // messages show the base name directly followed by ".shx" or ".shp".
  void open(int slot = 1) {
    ISHAPEUNIT1 = 41;
    SHAPEFILENAME[slot] = base + "   ";
    SHAPEOPEN(slot);
  }
  // Three records cover the main cases: one part with three points, a null shape that still has an
  // attribute row, and two parts with two points each. Many tests below count on these sizes and
  // on the field widths 20, 3 and 4.
  static ShapeWriter streets() {
    ShapeWriter w;
    w.fields = {{"NAME", 'C', 20}, {"CLASS", 'C', 3}, {"LANES", 'N', 4}};
    w.add({{{-74.0, 40.0}, {-73.9, 40.1}, {-73.8, 40.1}}}, {"Main St", "A31", "2"});
    w.addNull({"Nowhere", "A41", ""});
    w.add({{{-74.0, 40.0}, {-74.0, 40.2}}, {{-73.5, 40.5}, {-73.4, 40.6}}}, {"Broad Ave", "A21", "4"});
    return w;
  }
  // The box texts alone, in the order shown, so that a test can compare them in one go.
  std::vector<std::string> texts() const {
    std::vector<std::string> t;
    for (const auto& b : msg.shown) t.push_back(b.text);
    return t;
  }
};

TEST_F(ShapeReaderTest, SlotAndUnitChecks) {
  streets().write(base);
  ISHAPEUNIT1 = 0;
  SHAPEFILENAME[0] = base;
  msg.answers = {MsgAnswer::OK, MsgAnswer::OK, MsgAnswer::OK};
  SHAPEOPEN(0);
  // Slot 0 and unit 0 are both wrong, and one call reports both: the slot check does not end the
  // call before the unit check.
  ASSERT_EQ(texts(), (std::vector<std::string>{"illegal unit number", "ishapeunit1 not defined"}));
  EXPECT_EQ(msg.shown[0].caption, "Error");
  EXPECT_EQ(SHAPEOK, 0);
  ISHAPEUNIT1 = 41;
  SHAPEOPEN(11);
  EXPECT_EQ(msg.shown.size(), 3u);

  open(3);
  EXPECT_EQ(SHAPEOK, 1);
  // The unit follows from the file and the slot: 41 + 10 * (file - 1) + (slot - 1). For slot 3
  // this gives 41 + 0 + 2 = 43, then 53 and 63 for the second and third file, so the slots' units
  // never collide while there are at most ten slots.
  EXPECT_EQ(SHAPEUNIT(1, 3), 43);
  EXPECT_EQ(SHAPEUNIT(2, 3), 53);
  EXPECT_EQ(SHAPEUNIT(3, 3), 63);
  EXPECT_TRUE(UNITOPEN(43) && UNITOPEN(53) && UNITOPEN(63));
  SHAPECLOSE(3);
  EXPECT_FALSE(UNITOPEN(43) || UNITOPEN(53) || UNITOPEN(63));
}

TEST_F(ShapeReaderTest, ReadsPolylinesNullsAndAttributes) {
  ShapeWriter w = streets();
  w.records[2].deleted = true;
  w.write(base);
  open();
  ASSERT_EQ(SHAPEOK, 1);
  EXPECT_EQ(SHAPENREC(1), 3);
  EXPECT_EQ(SHAPETYPE(1, 1), 3);
  EXPECT_EQ(SHAPEDBFNFIELD(1), 3);
  // One byte for the deletion mark plus the field widths: 1 + 20 + 3 + 4 = 28.
  EXPECT_EQ(SHAPESLOT[1].dbfRecl, 28);

  GETSHAPEREC(1, 1);
  EXPECT_EQ(SHAPEOK, 1);
  EXPECT_EQ(SHAPERECNPARTS, 1);
  EXPECT_EQ(SHAPERECNPOINTS, 3);
  // Part starts count from 1 while the arrays are indexed from 0: the first part starts at point
  // 1, which is SHAPERECPOINTS[0].
  EXPECT_EQ(SHAPERECPARTINDEX[0], 1);
  EXPECT_DOUBLE_EQ(SHAPERECPOINTS[1].x, -73.9);
  // The box is stored as least x, least y, greatest x, greatest y, so index 3 holds the greatest
  // y, 40.1.
  EXPECT_DOUBLE_EQ(SHAPERECBOX[0], -74.0);
  EXPECT_DOUBLE_EQ(SHAPERECBOX[3], 40.1);

  GETSHAPEREC(1, 2);  // a null shape adds nothing and is no failure
  EXPECT_EQ(SHAPEOK, 1);
  EXPECT_EQ(SHAPERECNPARTS, 0);
  EXPECT_EQ(SHAPERECNPOINTS, 0);

  GETSHAPEREC(1, 3);
  EXPECT_EQ(SHAPERECNPARTS, 2);
  // The first part holds points 1 and 2, so the second starts at point 3.
  EXPECT_EQ(SHAPERECPARTINDEX[1], 3);

  const std::string row = GETDBFRECORD(1, 1);
  EXPECT_EQ(row.size(), 28u);
  // Field names match without regard to case, and a text value comes back at its full field width:
  // 7 characters and 13 blanks make 20.
  EXPECT_EQ(GETDBFFIELDC("name", row, 1), "Main St" + std::string(13, ' '));
  EXPECT_EQ(GETDBFFIELDC("CLASS", row, 1), "A31");
  // The number is right-aligned in its four columns; the integer reading below ignores the blanks
  // in front.
  EXPECT_EQ(GETDBFFIELDC("LANES", row, 1), "   2");
  EXPECT_EQ(GETDBFFIELDI("Lanes", row, 1), 2);
  // A name must match as a whole: neither a shorter nor a longer one finds NAME, and an unknown
  // field gives an empty string instead of an error.
  EXPECT_EQ(GETDBFFIELDC("NAM", row, 1), "");
  EXPECT_EQ(GETDBFFIELDC("NAMES", row, 1), "");
  // A row marked as deleted is still returned, with '*' in its first byte. Leaving it out would
  // shift the later rows against their shapes.
  const std::string deleted = GETDBFRECORD(1, 3);
  EXPECT_EQ(deleted[0], '*');
  EXPECT_EQ(GETDBFFIELDC("NAME", deleted, 1).substr(0, 9), "Broad Ave");
  EXPECT_TRUE(msg.shown.empty());
}

TEST_F(ShapeReaderTest, FieldNamesAndNumbers) {
  ShapeWriter w;
  w.fields = {{std::string("LONGFIELDNAM"), 'C', 5}, {"VALUE", 'N', 8, 1}, {"FLAG", 'L', 1}, {"DAY", 'D', 8}};
  // A reader that compared all 11 bytes of the name slot would take these bytes as part of the
  // name and miss the field.
  w.nameJunk = "\x7F\x01";  // stray bytes after the NUL that ends a name
  w.addNull({"abc", "12.5", "T", "20261212"});
  w.write(base);
  open();
  ASSERT_EQ(SHAPEOK, 1);
  const std::string row = GETDBFRECORD(1, 1);
  EXPECT_EQ(GETDBFFIELDC("LONGFIELDNAMEXTRA", row, 1), "abc  ");  // compared on 11 characters
  // The length is given explicitly so that the string keeps its NUL and the two characters after
  // it; the lookup has to stop at the NUL.
  EXPECT_EQ(GETDBFFIELDC(std::string("value\0xx", 8), row, 1), "    12.5");
  // A value with decimals is no integer and reads as 0, not as 12. The same 0 stands for an absent
  // field, so callers cannot tell the two apart by the result.
  EXPECT_EQ(GETDBFFIELDI("VALUE", row, 1), 0);
  EXPECT_DOUBLE_EQ(GETDBFFIELDR("VALUE", row, 1), 12.5);
  EXPECT_EQ(GETDBFFIELDI("ABSENT", row, 1), 0);
  EXPECT_EQ(GETDBFFIELDC("flag", row, 1), "T");
  EXPECT_EQ(GETDBFFIELDC("Day", row, 1), "20261212");
  EXPECT_EQ(GETDBFFIELDI("DAY", row, 1), 20261212);
}

TEST_F(ShapeReaderTest, WideFieldsAndLongHeaders) {
  ShapeWriter w;
  // The width 254 is above 127, so the descriptor's length byte must be read as unsigned; as a
  // signed byte it would be -2.
  w.fields = {{"WIDE", 'C', 254}, {"NEXT", 'C', 4}};
  w.dbfExtraHeaderBytes = 263;  // some writers keep a block after the descriptors
  w.addNull({std::string(254, 'w'), "nxt!"});
  w.write(base);
  open();
  ASSERT_EQ(SHAPEOK, 1);
  ASSERT_EQ(SHAPEDBFNFIELD(1), 2);
  // Columns count from 1 and column 1 is the deletion mark, so the first field runs from 2 to 2 +
  // 254 - 1 = 255 and the next begins at 256.
  EXPECT_EQ(SHAPESLOT[1].fields[0].colBeg, 2);
  EXPECT_EQ(SHAPESLOT[1].fields[0].colEnd, 255);
  EXPECT_EQ(SHAPESLOT[1].fields[1].colBeg, 256);
  EXPECT_EQ(GETDBFFIELDC("NEXT", GETDBFRECORD(1, 1), 1), "nxt!");
}

TEST_F(ShapeReaderTest, RecordsReadThroughTheIndexAcrossGaps) {
  ShapeWriter w = streets();
  // With stray bytes between the records, stepping from one record to the next would go wrong; the
  // offsets in the .shx still lead to record 3.
  w.gapBytes = 6;
  w.write(base);
  open();
  GETSHAPEREC(1, 3);
  EXPECT_EQ(SHAPEOK, 1);
  EXPECT_DOUBLE_EQ(SHAPERECPOINTS[3].y, 40.6);
}

TEST_F(ShapeReaderTest, ZAndMShapesReadByTheirXY) {
  // Slot 1 is opened again in each pass without a SHAPECLOSE, so an open must also replace
  // whatever the slot held before.
  for (int type : {13, 15, 23, 25}) {
    ShapeWriter w;
    w.shapeType = type;
    w.fields = {{"NAME", 'C', 10}};
    w.add({{{1, 1}, {2, 2}, {3, 1}, {1, 1}}}, {"z"});
    w.add({{{5, 5}, {6, 6}}}, {"z2"});
    w.write(base);
    open();
    ASSERT_EQ(SHAPEOK, 1) << type;
    GETSHAPEREC(1, 2);
    EXPECT_EQ(SHAPEOK, 1) << type;
    EXPECT_EQ(SHAPERECNPOINTS, 2) << type;
    EXPECT_DOUBLE_EQ(SHAPERECPOINTS[1].x, 6) << type;
  }
  EXPECT_TRUE(msg.shown.empty());
}

TEST_F(ShapeReaderTest, PointRecordGivesABoxAndNoParts) {
  ShapeWriter w;
  w.shapeType = 1;
  w.addPoint({-74.5, 40.5});
  w.write(base);
  open();
  GETSHAPEREC(1, 1);
  EXPECT_EQ(SHAPEOK, 1);
  EXPECT_EQ(SHAPERECNPARTS, 0);
  // A single point gives a box without extent: its least and greatest x are both -74.5.
  EXPECT_DOUBLE_EQ(SHAPERECBOX[0], -74.5);
  EXPECT_DOUBLE_EQ(SHAPERECBOX[2], -74.5);
  EXPECT_DOUBLE_EQ(SHAPERECBOX[1], 40.5);
}

TEST_F(ShapeReaderTest, MissingFiles) {
  ShapeWriter w = streets();
  w.writeDbf = false;
  w.write(base);
  open();  // no attribute table: the shapes read with blank attributes
  ASSERT_EQ(SHAPEOK, 1);
  // Unit 0 marks the absent attribute table. Code that uses the third unit has to check for it,
  // since SHAPEOK is 1 all the same.
  EXPECT_EQ(SHAPEUNIT(3, 1), 0);
  EXPECT_EQ(GETDBFFIELDC("NAME", GETDBFRECORD(1, 1), 1), "");

  std::remove((base + ".shx").c_str());
  msg.answers = {MsgAnswer::OK};
  open();
  ASSERT_EQ(texts().size(), 1u);
  EXPECT_EQ(texts()[0], "Error opening: " + base +
                            ".shx. Make sure this file is not open in another application and try again.");
  EXPECT_EQ(SHAPEOK, 0);
  EXPECT_FALSE(UNITOPEN(41));  // what the failed open opened is closed again
}

TEST_F(ShapeReaderTest, EmptyIndexGivesNoRecords) {
  ShapeWriter w;
  w.fields = {{"NAME", 'C', 10}};
  w.write(base);
  // 100 bytes is the bare header of an index, which leaves (100 - 100) / 8 = 0 records. An empty
  // set is a valid one and its attribute table is open too.
  ASSERT_EQ(w.shx().size(), 100u);
  open();
  EXPECT_EQ(SHAPEOK, 1);
  EXPECT_EQ(SHAPENREC(1), 0);
  EXPECT_NE(SHAPEUNIT(3, 1), 0);
}

TEST_F(ShapeReaderTest, TypeMismatchAndLimits) {
  ShapeWriter poly = streets(), line = streets();
  poly.shapeType = 5;
  // The three files are written one by one, so that the .shp states type 5 and the .shx type 3.
  vmtest::writeBytes(base + ".shp", poly.shp());
  vmtest::writeBytes(base + ".shx", line.shx());
  vmtest::writeBytes(base + ".dbf", line.dbf());
  msg.answers = {MsgAnswer::OK};
  open();
  ASSERT_EQ(texts().size(), 1u);
  EXPECT_EQ(texts()[0], "Shapetype mismatch: " + base + ".shp holds shape type 5, " + base + ".shx shape type 3.");

  // An index whose length gives 1,000,001 records is refused; 1,000,000 are accepted.
  for (std::int32_t n : {1000001, 1000000}) {
    msg.shown.clear();
    std::string shx = line.shx().substr(0, 100);
    // The header's length counts 16-bit words: 50 for the 100-byte header and 4 for each 8-byte
    // entry. For 1,000,001 records that is 4,000,054 words, or 8,000,108 bytes.
    const std::int32_t words = 50 + 4 * n;
    // The length is stored at byte 24 with its highest byte first, unlike the counts inside a .shp
    // record.
    for (int k = 0; k < 4; ++k) shx[24 + k] = static_cast<char>((words >> (8 * (3 - k))) & 0xFF);
    // The file must really have the stated length, otherwise it would be refused as truncated
    // before the limit is tested. The zero entries do no harm, as the open alone does not read the
    // records.
    shx.resize(100 + 8 * static_cast<std::size_t>(n), '\0');
    ShapeWriter d;
    d.fields = {};
    // The open compares the record counts of the index and the table, so the table needs n rows
    // for the accepted case to pass.
    d.records.resize(n);  // an attribute table of as many (empty) rows
    vmtest::writeBytes(base + ".shx", shx);
    vmtest::writeBytes(base + ".shp", line.shp());
    vmtest::writeBytes(base + ".dbf", d.dbf());
    if (n > MAXSHAPERECORDS) msg.answers = {MsgAnswer::OK};
    open();
    if (n > MAXSHAPERECORDS) {
      ASSERT_EQ(texts().size(), 1u);
      EXPECT_EQ(texts()[0], "Error reading: " + base + ".shx. Its number of records (1000001) exceeds the limit of 1000000.");
    } else {
      EXPECT_EQ(SHAPEOK, 1) << (texts().empty() ? "" : texts()[0]);
      EXPECT_EQ(SHAPENREC(1), 1000000);
    }
  }
}

TEST_F(ShapeReaderTest, FieldLimit) {
  // The last accepted count and the first refused one, so that a limit off by one shows up.
  for (int n : {1000, 1001}) {
    msg.shown.clear();
    ShapeWriter w;
    for (int j = 0; j < n; ++j) w.fields.push_back({"F" + std::to_string(j), 'C', 1});
    w.write(base);
    if (n != 1000) msg.answers = {MsgAnswer::OK};
    open();
    if (n == 1000) {
      EXPECT_EQ(SHAPEOK, 1);
      EXPECT_EQ(SHAPEDBFNFIELD(1), 1000);
    } else {
      ASSERT_EQ(texts().size(), 1u);
      EXPECT_EQ(texts()[0], "Error reading: " + base + ".dbf. Its number of fields (1001) exceeds the limit of 1000.");
    }
  }
}

TEST_F(ShapeReaderTest, PartLimitRefusesOneRecordOnly) {
  ShapeWriter w;
  w.shapeType = 5;
  // One point per part keeps both records far below the limit of 1,000,000 points, so that only
  // the part count can cause the refusal.
  for (int n : {100000, 100001}) {
    std::vector<std::vector<ShapeXY>> parts(n, std::vector<ShapeXY>{{1, 1}});
    w.add(parts);
  }
  w.add({{{0, 0}, {1, 1}}});
  w.write(base);
  open();
  GETSHAPEREC(1, 1);
  EXPECT_EQ(SHAPEOK, 1);
  EXPECT_EQ(SHAPERECNPARTS, 100000);
  msg.answers = {MsgAnswer::OK};
  GETSHAPEREC(1, 2);
  EXPECT_EQ(SHAPEOK, 0);
  ASSERT_EQ(texts().size(), 1u);
  EXPECT_EQ(texts()[0], "Error reading: " + base + ".shp, record 2. Its number of parts (100001) exceeds the limit of 100000.");
  // The refusal concerns record 2 alone: the slot stays open and the next record reads normally,
  // with SHAPEOK back at 1.
  GETSHAPEREC(1, 3);
  EXPECT_EQ(SHAPEOK, 1);
  EXPECT_EQ(SHAPERECNPOINTS, 2);
}

// Damaged files: each is refused at open or its bad records are skipped with a message; nothing
// is read outside a buffer (the sanitizers watch) and every call returns.
TEST_F(ShapeReaderTest, DamagedFilesAreRefusedOrSkipped) {
  const ShapeWriter good = streets();
  const std::string shp = good.shp(), shx = good.shx(), dbf = good.dbf();
  // Overwrites a 4-byte integer with its lowest byte first, the order of the counts and part
  // starts inside a record.
  auto setLE = [](std::string& s, std::size_t at, std::int32_t v) {
    for (int k = 0; k < 4; ++k) s[at + k] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xFF);
  };
  // Puts a carriage return before each line feed, as a text-mode transfer does to a binary file.
  // Every byte after the first insertion moves.
  auto crlf = [](std::string s) {
    std::string o;
    for (char c : s) {
      if (c == '\n') o += '\r';
      o += c;
    }
    return o;
  };
  // The first record's content starts at byte 108 of the .shp; its counts at 144 and 148.
  const std::size_t rec1 = 108;
  struct Case {
    const char* what;
    std::string shp, shx, dbf;
    // Tells whether SHAPEOPEN itself must refuse the files; otherwise the open succeeds and at
    // least one record must fail.
    bool openFails;
    int boxes = 1;  // the error boxes it shows
  };
  std::vector<Case> cases;
  cases.push_back({"truncated shp", shp.substr(0, shp.size() - 20), shx, dbf, false});
  cases.push_back({"truncated shx", shp, shx.substr(0, shx.size() - 5), dbf, true});
  cases.push_back({"shx shorter than its header", shp, shx.substr(0, 60), dbf, true});
  cases.push_back({"truncated dbf", shp, shx, dbf.substr(0, dbf.size() - 10), true});
  cases.push_back({"dbf header only", shp, shx, dbf.substr(0, 20), true});
  cases.push_back({"CRLF-mangled shp", crlf(shp), shx, dbf, true});  // the file code 0x270A holds a line feed
  cases.push_back({"CRLF-mangled shx", shp, crlf(shx), dbf, true});
  {
    // Mangled after the file code: from record 10 on (its number holds a line feed) the records
    // go astray.
    ShapeWriter many = streets();
    // With the three of streets() this makes 15 records. Records 10 to 15 fail, one box each,
    // hence the 6 in the case below.
    for (int k = 0; k < 12; ++k) many.add({{{-74.0, 40.0}, {-73.0, 41.0}}}, {"x", "A1", "1"});
    const std::string m = many.shp();
    // The first four bytes stay as they are, so that the file code passes and the damage is met
    // only while reading records.
    cases.push_back({"CRLF-mangled shp body", m.substr(0, 4) + crlf(m.substr(4)), many.shx(), many.dbf(), false, 6});
  }
  {
    std::string s = shp;
    // Within a record's content the type takes 4 bytes and the box 32, so the part count lies at
    // 36, the point count at 40 and the part starts from 44.
    setLE(s, rec1 + 36, -1);
    cases.push_back({"negative part count", s, shx, dbf, false});
    s = shp;
    setLE(s, rec1 + 40, -5);
    cases.push_back({"negative point count", s, shx, dbf, false});
    s = shp;
    // 900,000 is below the limit of 1,000,000 points, so the limit does not catch it; the count
    // has to be checked against the record's length.
    setLE(s, rec1 + 40, 900000);
    cases.push_back({"oversized point count", s, shx, dbf, false});
    s = shp;
    // The content is 44 + 4 + 3 * 16 = 96 bytes long, but two parts and three points would need
    // 100.
    setLE(s, rec1 + 36, 2);
    cases.push_back({"oversized part count", s, shx, dbf, false});
  }
  {
    // Record 3 has two parts: starts 0 and 2.
    const std::size_t rec3 = 108 + (44 + 4 + 48) + 8 + 4 + 8;
    // rec3 comes to 216: record 1's content of 96 bytes, then the header and the 4-byte null shape
    // of record 2, then record 3's own header. Its four points are 0 to 3, so a part start of 7
    // lies outside.
    std::string s = shp;
    setLE(s, rec3 + 48, 7);
    cases.push_back({"part start past the points", s, shx, dbf, false});
    s = shp;
    // The starts become 3 and 2, each of them within the points, so only a check of their order
    // finds this.
    setLE(s, rec3 + 44, 3);
    cases.push_back({"parts out of order", s, shx, dbf, false});
  }
  {
    std::string x = shx;
    // Entries start at byte 100, each with the offset first and its highest byte in front; this
    // byte alone makes the offset huge.
    x[100] = 0x7F;  // offset of record 1 far beyond the file
    cases.push_back({"offset beyond the file", shp, x, dbf, false});
    x = shx;
    x[100] = static_cast<char>(0xFF);  // negative offset
    cases.push_back({"negative offset", shp, x, dbf, false});
    x = shx;
    x.replace(100, 4, "\x7F\xFF\xFF\xFF");  // the largest offset: its word count plus 1 does not fit 4 bytes
    cases.push_back({"largest offset", shp, x, dbf, false});
    // The index's own length in words: the smallest and the largest 4-byte values.
    x = shx;
    // The explicit length 4 is needed because the value holds NUL bytes, which would end a plain
    // literal early.
    x.replace(24, 4, std::string("\x80\0\0\0", 4));
    cases.push_back({"index length the smallest integer", shp, x, dbf, true});
    x = shx;
    x.replace(24, 4, "\x7F\xFF\xFF\xFF");
    cases.push_back({"index length the largest integer", shp, x, dbf, true});
  }
  {
    ShapeWriter other = streets();
    other.records.pop_back();
    cases.push_back({"shx of another file", shp, other.shx(), dbf, true});  // record counts differ
    cases.push_back({"dbf of another file", shp, shx, other.dbf(), true});
    ShapeWriter wide = streets();
    wide.add({{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}});
    // The index and the table both list four records while the .shp holds three, so the counts
    // agree at the open and only reading record 4 fails.
    std::string mixed = wide.shx().substr(0, 100) + shx.substr(100, 16) + wide.shx().substr(116);
    cases.push_back({"index of longer records", shp, mixed, wide.dbf(), false});
  }
  {
    std::string s = shp;
    s[3] = 0;  // not the shapefile code
    cases.push_back({"not a shapefile", s, shx, dbf, true});
    std::string d = dbf;
    // The first field descriptor follows the 32-byte header, with the field's width at its byte
    // 16. The fields then need 1 + 200 + 3 + 4 = 208 bytes in a record of 28.
    d[32 + 16] = static_cast<char>(200);  // a field wider than the record
    cases.push_back({"fields wider than the record", shp, shx, d, true});
  }

  for (const Case& c : cases) {
    msg.shown.clear();
    // Exactly as many answers as boxes expected, so that the script covers the case and no more.
    msg.answers.assign(c.boxes, MsgAnswer::OK);
    vmtest::writeBytes(base + ".shp", c.shp);
    vmtest::writeBytes(base + ".shx", c.shx);
    vmtest::writeBytes(base + ".dbf", c.dbf);
    open();
    if (c.openFails) {
      EXPECT_EQ(SHAPEOK, 0) << c.what;
      EXPECT_EQ(msg.shown.size(), 1u) << c.what;
      // All three units of slot 1 must be free again; a refused open may not leave the files
      // opened before the fault was found.
      EXPECT_FALSE(UNITOPEN(41) || UNITOPEN(51) || UNITOPEN(61)) << c.what;
      continue;
    }
    if (SHAPEOK == 0) {
      ADD_FAILURE() << c.what << ": " << (texts().empty() ? "" : texts()[0]);
      continue;
    }
    int bad = 0;
    for (std::int32_t r = 1; r <= SHAPENREC(1); ++r) {
      GETSHAPEREC(1, r);
      if (SHAPEOK == 0) ++bad;
      // This runs after a failed read too: whatever counts are left must agree with the part
      // starts. A start of SHAPERECNPOINTS + 1 is allowed, as a last part may be empty.
      for (std::int32_t p = 0; p < SHAPERECNPARTS; ++p) {
        EXPECT_GE(SHAPERECPARTINDEX[p], 1) << c.what;
        EXPECT_LE(SHAPERECPARTINDEX[p], SHAPERECNPOINTS + 1) << c.what;
      }
      GETDBFRECORD(1, r);
    }
    EXPECT_GT(bad, 0) << c.what << " " << SHAPENREC(1);
    // One box per bad record: none fails silently and none is reported twice.
    EXPECT_EQ(static_cast<int>(msg.shown.size()), bad) << c.what;
    for (const std::string& t : texts()) EXPECT_FALSE(t.empty()) << c.what;
  }
  msg.answers = {MsgAnswer::OK};
  // The last case failed to open, so slot 1 has no files here; asking for a record must still
  // return with SHAPEOK at 0.
  GETSHAPEREC(1, 99);
  EXPECT_EQ(SHAPEOK, 0);
}

// Records with points and no parts, or parts and no points, read as what they are.
TEST_F(ShapeReaderTest, EmptyPartOrPointArrays) {
  ShapeWriter w;
  w.records.push_back({3, {}, {{-74.0, 40.0}, {-73.9, 40.1}}, {}, false});
  w.records.push_back({3, {0}, {}, {}, false});
  w.records.push_back({5, {}, {}, {}, false});
  w.writeDbf = false;
  w.write(base);
  open();
  ASSERT_EQ(SHAPEOK, 1);
  // Parts and points expected for each record. The second keeps its one part although it has no
  // point, so its start of 1 lies just past the end.
  const std::int32_t want[3][2] = {{0, 2}, {1, 0}, {0, 0}};
  for (std::int32_t r = 1; r <= 3; ++r) {
    GETSHAPEREC(1, r);
    EXPECT_EQ(SHAPEOK, 1) << r;
    EXPECT_EQ(SHAPERECNPARTS, want[r - 1][0]) << r;
    EXPECT_EQ(SHAPERECNPOINTS, want[r - 1][1]) << r;
  }
  EXPECT_TRUE(msg.shown.empty());
}

TEST_F(ShapeReaderTest, PointLimitNamesTheRecord) {
  ShapeWriter w;
  w.add({{{0, 0}, {1, 1}}});
  std::string shp = w.shp();
  const std::int32_t n = MAXSHAPEPOLYPOINTS + 1;
  // Only the count changes; the record still holds two points. The message names the limit, so the
  // limit is tested before the record's length.
  for (int k = 0; k < 4; ++k) shp[108 + 40 + k] = static_cast<char>((n >> (8 * k)) & 0xFF);
  vmtest::writeBytes(base + ".shp", shp);
  vmtest::writeBytes(base + ".shx", w.shx());
  open();
  msg.answers = {MsgAnswer::OK};
  GETSHAPEREC(1, 1);
  EXPECT_EQ(SHAPEOK, 0);
  ASSERT_EQ(texts().size(), 1u);
  EXPECT_EQ(texts()[0], "Error reading: " + base + ".shp, record 1. Its number of points (1000001) exceeds the limit of 1000000.");
}

TEST_F(ShapeReaderTest, ByteOrder) {
  EXPECT_EQ(REVORDER4(0x01020304u), 0x04030201u);
  EXPECT_EQ(REVORDER8(0x0102030405060708ull), 0x0807060504030201ull);
}

class PolygonTest : public vmtest::CoreTest {
 protected:
  // Fills the globals that GETSHAPEREC would fill, including the starts counted from 1 and the
  // box. Two rings of five points each give the starts 1 and 6.
  void ring(const std::vector<std::vector<ShapeXY>>& parts) {
    SHAPERECPARTINDEX.clear();
    SHAPERECPOINTS.clear();
    // The box starts inverted, so that the first point sets all four sides.
    double b[4] = {1e9, 1e9, -1e9, -1e9};
    for (const auto& part : parts) {
      SHAPERECPARTINDEX.push_back(static_cast<std::int32_t>(SHAPERECPOINTS.size()) + 1);
      for (const ShapeXY& p : part) {
        SHAPERECPOINTS.push_back({p.x, p.y});
        b[0] = std::min(b[0], p.x); b[1] = std::min(b[1], p.y);
        b[2] = std::max(b[2], p.x); b[3] = std::max(b[3], p.y);
      }
    }
    SHAPERECNPARTS = static_cast<std::int32_t>(SHAPERECPARTINDEX.size());
    SHAPERECNPOINTS = static_cast<std::int32_t>(SHAPERECPOINTS.size());
    std::copy(b, b + 4, SHAPERECBOX);
  }
};

TEST_F(PolygonTest, PointInPolygon) {
  ring({{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}});
  struct { double x, y; bool in; } square[] = {{0.5, 0.5, true}, {1.5, 0.5, false}, {-0.5, 0.5, false}, {0.5, 1.5, false}};
  for (const auto& c : square) EXPECT_EQ(POINTINPOLY(c.x, c.y), c.in) << c.x << "," << c.y;

  // The line y = 1 runs through the corners (0,1) and (2,1), each shared by two edges. Counting a
  // corner once per edge would spoil the result; the counts 0, 1 and 1 show each corner taken
  // once.
  ring({{{0, 1}, {1, 2}, {2, 1}, {1, 0}, {0, 1}}});
  EXPECT_TRUE(POINTINPOLY(0.5, 1.0));
  EXPECT_EQ(POINTINPOLYCOUNT[0], 0);
  EXPECT_EQ(POINTINPOLYCOUNT[1], 1);
  EXPECT_EQ(POINTINPOLYCOUNT[2], 1);
  EXPECT_FALSE(POINTINPOLY(2.5, 1.0));

  // The point (2,2) lies within both rings, and the second ring takes it out again. No flag marks
  // a ring as a hole.
  ring({{{0, 0}, {0, 4}, {4, 4}, {4, 0}, {0, 0}}, {{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}}});
  EXPECT_FALSE(POINTINPOLY(2, 2));  // in the hole
  EXPECT_TRUE(POINTINPOLY(0.5, 2));

  ring({{{0, 0}, {1, 1}}});
  EXPECT_FALSE(POINTINPOLY(0.5, 0.5));  // fewer than 3 points is never inside
}

TEST_F(PolygonTest, SamplePoints) {
  ring({{{0, 0}, {0, 3}, {3, 3}, {3, 0}, {0, 0}}});
  GENERATESAMPLEPOINTS();
  EXPECT_EQ(SAMPINCOUNT, 22500);
  // The box is split into 150 by 150 cells sampled at their centres: 3 / 150 = 0.02 per cell, so
  // the first centre is 0.01 and the last 0.01 + 149 * 0.02 = 2.99.
  EXPECT_DOUBLE_EQ(SAMPCOORD[0][0][0], 0.01);
  EXPECT_DOUBLE_EQ(SAMPCOORD[1][149][149], 2.99);

  ring({{{0, 0}, {0, 2}, {2, 2}, {2, 0}, {0, 0}}, {{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}, {0.5, 0.5}}});
  GENERATESAMPLEPOINTS();
  // Per axis, 76 centres lie from 0.5 to 1.5 inclusive (indices 37 to 112). The expected 75 needs
  // one of the two centres on the hole's edges to count as in the hole and the other not.
  EXPECT_EQ(SAMPINCOUNT, 22500 - 75 * 75);

  ring({{{0, 0}, {0, 3}, {0, 1}}});  // zero width
  GENERATESAMPLEPOINTS();
  // The count must be set anew in each run; here it falls from 16,875 to 0.
  EXPECT_EQ(SAMPINCOUNT, 0);
  EXPECT_FALSE(SAMPIN[75][75]);
}
