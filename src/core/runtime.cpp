// Run-time support of the core: run end, reset hooks, fixed-column formatting, paths.
#include "core/runtime.h"

#include <cmath>
#include <cstdio>

#include "core/memfiles.h"

namespace vm {

void ENDRUN(int code, const std::string& why) { throw RunEnd(why, code); }
void RUNERROR(const std::string& why) { throw RunError(why); }

void FILLTEXT(char* to, std::size_t n, std::string_view s) {
  std::size_t k = s.size() < n ? s.size() : n;
  if (k > 0) std::memmove(to, s.data(), k);  // an empty view may have no data at all
  std::memset(to + k, ' ', n - k);
}

std::string_view TRIM(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

std::string_view TRIMBOTH(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\0')) s.remove_prefix(1);
  return TRIM(s);
}

namespace {
std::vector<void (*)()>& hooks() {
  static std::vector<void (*)()> h;
  return h;
}
}  // namespace

ResetHook::ResetHook(void (*fn)()) { hooks().push_back(fn); }
void RESETALL() {
  for (auto fn : hooks()) fn();
}

namespace fmt {
std::string I(std::int64_t v, int w, int m) {
  bool neg = v < 0;
  std::string digits = std::to_string(neg ? -(v + 1) + std::uint64_t{1} : std::uint64_t(v));
  if (static_cast<int>(digits.size()) < m) digits.insert(0, m - digits.size(), '0');
  if (neg) digits.insert(0, 1, '-');
  if (static_cast<int>(digits.size()) > w) return std::string(w, '*');
  return std::string(w - digits.size(), ' ') + digits;
}
std::string A(std::string_view s, int w) {
  if (static_cast<int>(s.size()) >= w) return std::string(s.substr(0, w));
  return std::string(w - s.size(), ' ') + std::string(s);
}
std::string L(std::string_view s, int w) {
  if (static_cast<int>(s.size()) >= w) return std::string(s.substr(0, w));
  return std::string(s) + std::string(w - s.size(), ' ');
}
std::string F(double v, int w, int d) {
  if (!std::isfinite(v)) return std::string(w, '*');
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%.*f", d, v);
  if (n < 0 || n > w) return std::string(w, '*');
  return std::string(w - n, ' ') + buf;
}
std::string X(int n) { return std::string(n > 0 ? n : 0, ' '); }
}  // namespace fmt

std::string JOINPATH(std::string_view folder, std::string_view name) {
  folder = TRIM(folder);
  if (folder.empty()) return std::string(name);
  std::string p(folder);
  if (p.back() != '\\' && p.back() != '/') p += '\\';
  p += name;
  return p;
}

std::string NATIVEPATH(std::string_view path) {
  std::string p(TRIM(path));
#ifndef _WIN32
  for (char& ch : p)
    if (ch == '\\') ch = '/';
#endif
  return p;
}

std::FILE* OPENFILE(std::string_view path, const char* mode) {
  if (mem::INMEMORY(path)) return mem::OPEN(path, mode);
  return std::fopen(NATIVEPATH(path).c_str(), mode);
}

}  // namespace vm
