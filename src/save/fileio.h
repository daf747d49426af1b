// File access of the text save and the working copy, through one replaceable layer: every step
// (open, write, close, rename, copy, remove) can be made to fail by a test, so a test can show
// that a failure at any step loses nothing.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vm::fio {

enum class Step { Open, Write, Close, Rename, Copy, Remove, Read, Link };

// A fault hook answers true to make the step on that path fail; it may also throw to stop the
// program at that step (a simulated crash). None is installed at start; RESETALL removes it.
using FaultHook = std::function<bool(Step, const std::string& path)>;
void SETFAULTHOOK(FaultHook hook);
// A disk with room for `bytes` more bytes (below 0: no limit), for tests: a write or a copy takes
// what fits, then fails as on a disk that filled up, and `whenFull` runs (it may throw to stop the
// program right there). With `removalFrees`, a file on the disk (not a memory file) removed under its
// last name gives its bytes back to the room, as a real disk does. RESETALL lifts the limit.
void SETDISKROOM(std::int64_t bytes, std::function<void()> whenFull = {}, bool removalFrees = false);

bool EXISTS(std::string_view path);
std::int64_t FILESIZE(std::string_view path);  // -1 when the file does not exist
bool COPYFILE(std::string_view from, std::string_view to);  // replaces the target
// Gives the file `from` the second name `to` (a hard link, replacing a file `to`): it takes no room,
// the bytes stay under `to` when a new version is renamed over `from`, and appends to `from` show
// under both. False where the file system keeps no such names. The name is made beside `to` and
// renamed over it: a file `to` stays as it was until then, and where the link fails.
bool LINKFILE(std::string_view from, std::string_view to);
// Replaces the file `to` with a copy of `from`, made as a new file beside it and renamed over it once
// whole: a file `to` stays as it was until then, and where the copy fails (no part of it is left);
// nothing is written into a file that `to` names (it may be a second name of another).
bool REPLACEWITHCOPY(std::string_view from, std::string_view to);
bool REPLACEFILE(std::string_view from, std::string_view to);  // rename over the target
bool REMOVEFILE(std::string_view path);  // true when the file is gone afterwards
std::vector<std::string> FILESIN(std::string_view folder);  // names of the files in it, in name order

// Buffered binary output. Every failure is remembered; close() reports whether the whole file
// reached the disk.
class Writer {
 public:
  Writer() = default;
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer();
  bool open(std::string_view path, bool append = false);
  void write(const void* data, std::size_t n);
  template <class T>
  void put(const T& v) { write(&v, sizeof v); }
  void line(std::string_view text);  // the text and CR LF
  bool close();
  void abandon();  // close without reporting (after another failure)
  bool isOpen() const { return f_ != nullptr; }
  bool ok() const { return ok_; }
  const std::string& path() const { return path_; }

 private:
  void flush();
  std::FILE* f_ = nullptr;
  std::string path_;
  std::string buf_;
  bool ok_ = true;
};

// Buffered binary input.
class Reader {
 public:
  Reader() = default;
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  ~Reader();
  bool open(std::string_view path);
  std::size_t read(void* data, std::size_t n);  // bytes read; fewer only at the end or on error
  bool failed() const { return failed_; }
  void close();
  const std::string& path() const { return path_; }

 private:
  std::FILE* f_ = nullptr;
  std::string path_;
  bool failed_ = false;
};

}  // namespace vm::fio
