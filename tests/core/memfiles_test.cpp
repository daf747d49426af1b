// Memory folders: files below them are read, written and sized in memory, never on the disk.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/memfiles.h"
#include "core/runtime.h"
#include "core/units.h"
#include "feed/fields.h"
#include "save/fileio.h"
#include "support/scripted_ports.h"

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

// A second name of a file (a hard link) takes no room: it keeps the bytes it named when a new
// version is renamed over the file or the file is removed, and shows what is appended to the file
// in place; on the disk and in a memory folder alike. A copy on a disk with too little room writes
// what fits and fails. A link that fails leaves the name as it was.
TEST(FileLinks, ASecondNameKeepsItsBytesAcrossARenameAndSharesAppends) {
  vmtest::TempDir dir;
  auto read = vmtest::READTHROUGH;
  auto write = [](const std::string& path, const std::string& bytes, bool append) {
    ASSERT_TRUE(vmtest::WRITETHROUGH(path, bytes, append)) << path;
  };
  for (bool memory : {false, true}) {
    if (memory && !mem::SUPPORTED()) continue;
    SCOPED_TRACE(memory ? "a memory folder" : "the disk");
    RESETALL();
    const std::string folder = memory ? "/velomark-memory-test/links" : dir.path();
    if (memory) mem::MOUNT(folder);
    const std::string a = JOINPATH(folder, "a.bin"), kept = a + ".K00", temp = a + ".tmp";
    write(a, "old", false);
    fio::SETDISKROOM(0);
    ASSERT_TRUE(fio::LINKFILE(a, kept));
    EXPECT_FALSE(fio::COPYFILE(a, JOINPATH(folder, "b.bin")));
    fio::SETDISKROOM(-1);
    EXPECT_FALSE(fio::LINKFILE(JOINPATH(folder, "none.bin"), JOINPATH(folder, "none.K00")));
    write(a, "+", true);
    EXPECT_EQ(read(kept), "old+");
    write(temp, "new", false);
    ASSERT_TRUE(fio::REPLACEFILE(temp, a));
    EXPECT_EQ(read(a), "new");
    EXPECT_EQ(read(kept), "old+");
    ASSERT_TRUE(fio::LINKFILE(a, kept));  // a kept name given again names the file as it is now
    EXPECT_EQ(read(kept), "new");
    ASSERT_TRUE(fio::LINKFILE(a, kept));  // and given once more, where it names that file already
    const std::vector<std::string> names = {"a.bin", "a.bin.K00", "b.bin"};  // b.bin: the copy that filled the disk
    EXPECT_EQ(fio::FILESIN(folder), names);
    EXPECT_TRUE(fio::REMOVEFILE(a));
    EXPECT_EQ(read(kept), "new");
    // Where the file system keeps no second names, the name stays as it was: the link fails before
    // anything of it is made, and the file it named is neither removed nor changed.
    write(a, "other", false);
    fio::SETFAULTHOOK([](fio::Step s, const std::string&) { return s == fio::Step::Link; });
    EXPECT_FALSE(fio::LINKFILE(a, kept));
    fio::SETFAULTHOOK(nullptr);
    EXPECT_EQ(read(kept), "new");
    EXPECT_EQ(fio::FILESIN(folder), names);
  }
  RESETALL();
}
