// File access of the save and the working copy, with the fault hook that tests use.
#include "save/fileio.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/memfiles.h"
#include "core/runtime.h"

namespace vm::fio {
namespace {
FaultHook hook;
std::int64_t room = -1;
std::function<void()> whenFull;
bool removalFrees = false;
ResetHook reset([] {
  hook = nullptr;
  room = -1;
  whenFull = nullptr;
  removalFrees = false;
});

bool fails(Step s, const std::string& path) { return hook && hook(s, path); }
std::filesystem::path fsPath(std::string_view p) { return std::filesystem::path(NATIVEPATH(p)); }
constexpr std::size_t BUFSIZE = std::size_t{1} << 20;
}  // namespace

void SETFAULTHOOK(FaultHook h) { hook = std::move(h); }

void SETDISKROOM(std::int64_t bytes, std::function<void()> full, bool frees) {
  room = bytes;
  whenFull = std::move(full);
  removalFrees = frees;
}

bool EXISTS(std::string_view path) {
  if (mem::INMEMORY(path)) return mem::GET(path) != nullptr;
  std::error_code ec;
  return std::filesystem::is_regular_file(fsPath(path), ec);
}

std::int64_t FILESIZE(std::string_view path) {
  if (mem::INMEMORY(path)) {
    const std::string* b = mem::GET(path);
    return b ? static_cast<std::int64_t>(b->size()) : -1;
  }
  std::error_code ec;
  auto n = std::filesystem::file_size(fsPath(path), ec);
  return ec ? -1 : static_cast<std::int64_t>(n);
}

namespace {
// A copy on a disk with the room a test gave it: what fits is written, then the copy fails as on a
// disk that filled up (the part written stays, as a copy's does).
bool copyWithinRoom(std::string_view from, std::string_view to) {
  std::FILE* in = OPENFILE(from, "rb");
  if (!in) return false;
  std::FILE* out = OPENFILE(to, "wb");
  if (!out) {
    std::fclose(in);
    return false;
  }
  std::vector<char> buf(BUFSIZE);
  bool ok = true, full = false;
  for (;;) {
    std::size_t n = std::fread(buf.data(), 1, buf.size(), in);
    if (n == 0) {
      ok = !std::ferror(in);
      break;
    }
    full = static_cast<std::int64_t>(n) > room;
    if (full) n = static_cast<std::size_t>(room);
    if (std::fwrite(buf.data(), 1, n, out) != n) ok = false;
    room -= static_cast<std::int64_t>(n);
    if (full || !ok) break;
  }
  std::fclose(in);
  if (std::fclose(out) != 0) ok = false;
  if (full && whenFull) whenFull();
  return ok && !full;
}

// The bytes that going from the disk gives back to a test's room: a file's size where `path` is its
// last name and removals free room, else 0.
std::int64_t lastNameBytes(std::string_view path) {
  std::error_code ec;
  if (room < 0 || !removalFrees || !EXISTS(path) || std::filesystem::hard_link_count(fsPath(path), ec) != 1 || ec) return 0;
  return FILESIZE(path);
}

// The copy's bytes, after the fault hook let it go on.
bool copyBytes(std::string_view from, std::string_view to) {
  if (room >= 0) return copyWithinRoom(from, to);
  if (mem::INMEMORY(from) || mem::INMEMORY(to)) {
    const std::string* b = mem::GET(from);
    return b && mem::PUT(to, std::string(*b));
  }
  std::error_code ec;
  std::filesystem::copy_file(fsPath(from), fsPath(to),
                             std::filesystem::copy_options::overwrite_existing, ec);
  return !ec;
}
}  // namespace

bool COPYFILE(std::string_view from, std::string_view to) {
  if (fails(Step::Copy, std::string(to))) return false;
  return copyBytes(from, to);
}

bool REPLACEFILE(std::string_view from, std::string_view to) {
  if (fails(Step::Rename, std::string(to))) return false;
  if (mem::INMEMORY(from) || mem::INMEMORY(to)) return mem::RENAME(from, to);
  const std::int64_t freed = lastNameBytes(to);
  std::error_code ec;
  std::filesystem::rename(fsPath(from), fsPath(to), ec);
  if (!ec) room += freed;  // a file renamed over goes
  return !ec;
}

namespace {
// Makes the file `to` anew through `make`, which makes it under the name beside `to` (its name and
// ".new"); it is then renamed over `to`. A file `to` stays as it was until that rename, and where
// either step fails (what was made beside it goes again).
bool makeBeside(std::string_view to, const std::function<bool(const std::string&)>& make) {
  const std::string beside = std::string(to) + ".new";
  if (EXISTS(beside) && !REMOVEFILE(beside)) return false;  // left by a run that ended in between
  const bool made = make(beside) && REPLACEFILE(beside, to);
  // A rename from one name of a file to another of the same file leaves both names.
  if (EXISTS(beside)) REMOVEFILE(beside);
  return made;
}
}  // namespace

bool LINKFILE(std::string_view from, std::string_view to) {
  if (!EXISTS(from)) return false;
  return makeBeside(to, [&](const std::string& beside) {
    // Where the file system keeps no second names, the link fails here, after the steps before it.
    if (fails(Step::Link, std::string(to))) return false;
    if (mem::INMEMORY(from) || mem::INMEMORY(beside)) return mem::LINK(from, beside);
    std::error_code ec;
    std::filesystem::create_hard_link(fsPath(from), fsPath(beside), ec);
    return !ec;
  });
}

bool REPLACEWITHCOPY(std::string_view from, std::string_view to) {
  if (!EXISTS(from)) return false;
  return makeBeside(to, [&](const std::string& beside) {
    return !fails(Step::Copy, std::string(to)) && copyBytes(from, beside);
  });
}

bool REMOVEFILE(std::string_view path) {
  if (fails(Step::Remove, std::string(path))) return false;
  if (mem::INMEMORY(path)) {
    mem::ERASE(path);
    return true;
  }
  const std::int64_t freed = lastNameBytes(path);
  std::error_code ec;
  std::filesystem::remove(fsPath(path), ec);
  const bool gone = !ec && !EXISTS(path);
  if (gone) room += freed;
  return gone;
}

std::vector<std::string> FILESIN(std::string_view folder) {
  if (mem::INMEMORY(JOINPATH(folder, "x"))) return mem::NAMES(folder);
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(fsPath(folder), ec), end; !ec && it != end; it.increment(ec))
    if (std::error_code fe; it->is_regular_file(fe)) names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

Writer::~Writer() { abandon(); }

bool Writer::open(std::string_view path, bool append) {
  abandon();
  path_ = std::string(path);
  ok_ = true;
  buf_.clear();
  if (fails(Step::Open, path_)) return false;
  f_ = OPENFILE(path_, append ? "ab" : "wb");
  if (f_) buf_.reserve(BUFSIZE);
  return f_ != nullptr;
}

void Writer::flush() {
  if (!f_ || buf_.empty()) return;
  if (ok_ && fails(Step::Write, path_)) ok_ = false;
  std::size_t n = buf_.size();
  const bool fits = room < 0 || static_cast<std::int64_t>(n) <= room;
  if (!fits) n = static_cast<std::size_t>(room);
  if (ok_ && std::fwrite(buf_.data(), 1, n, f_) != n) ok_ = false;
  buf_.clear();
  if (ok_ && room >= 0) room -= static_cast<std::int64_t>(n);
  if (ok_ && !fits) {
    ok_ = false;
    std::fflush(f_);
    if (whenFull) whenFull();
  }
}

void Writer::write(const void* data, std::size_t n) {
  if (!f_) return;
  buf_.append(static_cast<const char*>(data), n);
  if (buf_.size() >= BUFSIZE) flush();
}

void Writer::line(std::string_view text) {
  write(text.data(), text.size());
  write("\r\n", 2);
}

bool Writer::close() {
  if (!f_) return false;
  flush();
  if (ok_ && fails(Step::Close, path_)) ok_ = false;
  if (std::fflush(f_) != 0) ok_ = false;
  if (std::fclose(f_) != 0) ok_ = false;
  f_ = nullptr;
  return ok_;
}

void Writer::abandon() {
  if (f_) std::fclose(f_);
  f_ = nullptr;
  buf_.clear();
}

Reader::~Reader() { close(); }

bool Reader::open(std::string_view path) {
  close();
  path_ = std::string(path);
  failed_ = false;
  if (fails(Step::Open, path_)) return false;
  f_ = OPENFILE(path_, "rb");
  if (f_) std::setvbuf(f_, nullptr, _IOFBF, BUFSIZE);
  return f_ != nullptr;
}

std::size_t Reader::read(void* data, std::size_t n) {
  if (!f_ || failed_) return 0;
  if (fails(Step::Read, path_)) {
    failed_ = true;
    return 0;
  }
  std::size_t got = std::fread(data, 1, n, f_);
  if (got < n && std::ferror(f_)) failed_ = true;
  return got;
}

void Reader::close() {
  if (f_) std::fclose(f_);
  f_ = nullptr;
}

}  // namespace vm::fio
