// Memory folders: files below them are read, written and sized in memory, never on the disk.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/memfiles.h"
#include "core/runtime.h"
#include "core/units.h"
#include "feed/fields.h"
#include "save/fileio.h"

using namespace vm;

TEST(MemoryFiles, ReadWriteSeekAndSizeWithoutTheDisk) {
  if (!mem::SUPPORTED()) GTEST_SKIP();
  RESETALL();
  const std::string folder = "/velomark-memory-test/feed\\";
  ASSERT_FALSE(std::filesystem::exists("/velomark-memory-test"));
  mem::MOUNT(folder);
  ASSERT_TRUE(mem::PUT(folder + "a.txt", "one\r\ntwo\n"));
  EXPECT_FALSE(mem::PUT("/elsewhere/a.txt", "x"));  // outside every memory folder

  // A reader on OPENFILE sees the bytes; a file not put there does not exist.
  LineReader in;
  ASSERT_TRUE(in.open(JOINPATH(folder, "a.txt")));
  std::string_view l;
  ASSERT_TRUE(in.next(l));
  EXPECT_EQ(l, "one");
  ASSERT_TRUE(in.next(l));
  EXPECT_EQ(l, "two");
  EXPECT_FALSE(in.next(l));
  in.close();
  EXPECT_EQ(OPENFILE(folder + "b.txt", "rb"), nullptr);
  EXPECT_TRUE(fio::EXISTS(folder + "a.txt"));
  EXPECT_FALSE(fio::EXISTS(folder + "b.txt"));
  EXPECT_EQ(fio::FILESIZE(folder + "a.txt"), 9);

  // Writes, appends and positioned reads.
  ASSERT_TRUE(OPENUNIT(7, folder + "b.bin", "wb"));
  WRITELINE(7, "abc");
  CLOSEUNIT(7);
  {
    fio::Writer w;
    ASSERT_TRUE(w.open(folder + "b.bin", true));
    w.write("xyz", 3);
    EXPECT_TRUE(w.close());
  }
  EXPECT_EQ(*mem::GET(folder + "b.bin"), "abc\r\nxyz");
  std::FILE* f = OPENFILE(folder + "b.bin", "rb");
  ASSERT_NE(f, nullptr);
  char c[3] = {};
  ASSERT_EQ(std::fseek(f, -3, SEEK_END), 0);
  EXPECT_EQ(std::ftell(f), 5);
  EXPECT_EQ(std::fread(c, 1, 3, f), 3u);
  EXPECT_EQ(std::string(c, 3), "xyz");
  std::fclose(f);

  EXPECT_TRUE(fio::REPLACEFILE(folder + "b.bin", folder + "c.bin"));
  EXPECT_FALSE(fio::EXISTS(folder + "b.bin"));
  EXPECT_TRUE(fio::COPYFILE(folder + "c.bin", folder + "d.bin"));
  EXPECT_TRUE(fio::REMOVEFILE(folder + "c.bin"));
  EXPECT_EQ(fio::FILESIZE(folder + "d.bin"), 8);

  RESETALL();  // unmounts: the path is a disk path again
  EXPECT_FALSE(mem::INMEMORY(folder + "d.bin"));
  EXPECT_FALSE(fio::EXISTS(folder + "d.bin"));
}
