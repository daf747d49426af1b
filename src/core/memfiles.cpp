// Memory folders: files kept in strings and opened as streams with custom read, write and seek
// functions, so that code written against FILE* runs on them unchanged.
#include "core/memfiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "core/runtime.h"

namespace vm::mem {
namespace {

using Bytes = std::shared_ptr<std::string>;
std::vector<std::string> folders;       // normalised, each ending in '/'
std::map<std::string, Bytes> files;     // by normalised path
// Keyed by name, not by bytes: a second name of the same file has no fault of its own until FAILAT
// sets one.
std::map<std::string, std::size_t> faults;  // where reads and writes of a file fail

void unmountAll() {
  folders.clear();
  files.clear();
  faults.clear();
}
ResetHook hook(unmountAll);

// Works on the text alone, without looking at the disk, so different spellings share one map key:
// /m/a/../b.txt becomes /m/b.txt.
std::string normal(std::string_view path) {
  return std::filesystem::path(NATIVEPATH(path)).lexically_normal().generic_string();
}

// The closing slash of each folder keeps /m/feed2/x out of /m/feed/, and the strict length test
// excludes the folder itself.
bool under(const std::string& p) {
  return std::any_of(folders.begin(), folders.end(),
                     [&](const std::string& f) { return p.size() > f.size() && p.compare(0, f.size(), f) == 0; });
}

#if defined(__GLIBC__)
// An open stream: the file's bytes (kept alive while open, even if the file is erased) and the
// position.
struct Cookie {
  Bytes data;
  std::size_t pos = 0;
  bool append = false;
  std::size_t failAt = static_cast<std::size_t>(-1);
};

ssize_t readFn(void* c, char* buf, size_t n) {
  auto* k = static_cast<Cookie*>(c);
  const std::string& d = *k->data;
  // A fault shows only where there are bytes to read. With failAt 100 in a 200-byte file, a large
  // read at 90 returns 10 bytes and the next one fails.
  if (k->pos >= k->failAt && k->pos < d.size()) {
    errno = EIO;
    return -1;
  }
  if (k->pos >= d.size()) return 0;
  // Both differences are above zero here, since the returns above took the positions at or past
  // either limit.
  std::size_t got = std::min({n, d.size() - k->pos, k->failAt - k->pos});
  std::memcpy(buf, d.data() + k->pos, got);
  k->pos += got;
  return static_cast<ssize_t>(got);
}

ssize_t writeFn(void* c, const char* buf, size_t n) {
  auto* k = static_cast<Cookie*>(c);
  std::string& d = *k->data;
  // Moving to the end before every write makes appends ignore earlier seeks.
  if (k->append) k->pos = d.size();
  if (k->pos + n > k->failAt) {
    errno = EIO;
    return -1;
  }
  // After a seek past the end the gap is filled with zero bytes: 2 bytes written at 10 into a
  // 4-byte file make it 12 long.
  if (d.size() < k->pos + n) d.resize(k->pos + n, '\0');
  std::memcpy(d.data() + k->pos, buf, n);
  k->pos += n;
  return static_cast<ssize_t>(n);
}

int seekFn(void* c, off64_t* off, int whence) {
  auto* k = static_cast<Cookie*>(c);
  std::int64_t base = whence == SEEK_SET ? 0
                      : whence == SEEK_CUR ? static_cast<std::int64_t>(k->pos)
                                           : static_cast<std::int64_t>(k->data->size());
  std::int64_t to = base + *off;
  if (to < 0) return -1;
  // A position past the end is allowed; the result also goes back through off, as fopencookie
  // requires.
  k->pos = static_cast<std::size_t>(to);
  *off = to;
  return 0;
}

int closeFn(void* c) {
  delete static_cast<Cookie*>(c);
  return 0;
}
#endif

}  // namespace

bool SUPPORTED() {
#if defined(__GLIBC__)
  return true;
#else
  return false;
#endif
}

void MOUNT(std::string_view folder) {
  if (!SUPPORTED()) return;
  std::string f = normal(folder);
  if (f.empty() || f.back() != '/') f += '/';
  for (auto it = files.begin(); it != files.end();)
    it = it->first.compare(0, f.size(), f) == 0 ? files.erase(it) : std::next(it);
  if (std::find(folders.begin(), folders.end(), f) == folders.end()) folders.push_back(f);
}

bool PUT(std::string_view path, std::string_view bytes) {
  std::string p = normal(path);
  if (!under(p)) return false;
  Bytes& b = files[p];
  if (!b) b = std::make_shared<std::string>();
  // Assigning into the existing string changes the bytes under every linked name.
  b->assign(bytes);
  return true;
}

void ERASE(std::string_view path) { files.erase(normal(path)); }

bool RENAME(std::string_view from, std::string_view to) {
  if (!LINK(from, to)) return false;
  // Without this test, renaming a file to its own name would delete it.
  if (normal(from) != normal(to)) files.erase(normal(from));
  return true;
}

bool LINK(std::string_view from, std::string_view to) {
  const std::string f = normal(from), t = normal(to);
  auto it = files.find(f);
  if (it == files.end() || !under(t)) return false;
  // Only the pointer held by t is replaced, so bytes it shared with another name stay there.
  files[t] = it->second;
  return true;
}

void FAILAT(std::string_view path, std::size_t offset) { faults[normal(path)] = offset; }

const std::string* GET(std::string_view path) {
  if (folders.empty()) return nullptr;
  auto it = files.find(normal(path));
  return it == files.end() ? nullptr : it->second.get();
}

std::vector<std::string> NAMES(std::string_view folder) {
  std::string f = normal(folder);
  if (f.empty() || f.back() != '/') f += '/';
  std::vector<std::string> names;
  // Sorted keys put the folder's files next to each other from lower_bound on; a further slash
  // marks a file in a subfolder, which is left out.
  for (auto it = files.lower_bound(f); it != files.end() && it->first.compare(0, f.size(), f) == 0; ++it)
    if (it->first.find('/', f.size()) == std::string::npos) names.push_back(it->first.substr(f.size()));
  return names;
}

bool INMEMORY(std::string_view path) { return !folders.empty() && under(normal(path)); }

std::FILE* OPEN(std::string_view path, const char* mode) {
#if defined(__GLIBC__)
  std::string p = normal(path);
  if (!under(p)) return nullptr;
  const bool plus = std::strchr(mode, '+') != nullptr;
  auto it = files.find(p);
  Bytes data;
  if (mode[0] == 'r') {
    if (it == files.end()) return nullptr;
    data = it->second;
  } else {
    Bytes& b = files[p];
    if (!b) b = std::make_shared<std::string>();
    // The string is cleared in place, so linked names are emptied with it.
    if (mode[0] == 'w') b->clear();
    data = b;
  }
  // closeFn frees the cookie once the stream exists; until then it is owned here, hence the delete
  // when fopencookie fails.
  auto* k = new Cookie{data, 0, mode[0] == 'a'};
  if (auto f = faults.find(p); f != faults.end()) k->failAt = f->second;
  cookie_io_functions_t io{};
  if (mode[0] == 'r' || plus) io.read = readFn;
  if (mode[0] != 'r' || plus) io.write = writeFn;
  io.seek = seekFn;
  io.close = closeFn;
  std::FILE* f = fopencookie(k, mode, io);
  if (!f) delete k;
  return f;
#else
  (void)path;
  (void)mode;
  return nullptr;
#endif
}

}  // namespace vm::mem
