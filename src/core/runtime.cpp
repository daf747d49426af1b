// Run-time support of the core: run end, reset hooks, fixed-column formatting, paths.
#include "core/runtime.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/memfiles.h"

namespace vm {

void ENDRUN(int code, const std::string& why) { throw RunEnd(why, code); }
void RUNERROR(const std::string& why) { throw RunError(why); }

// Text longer than n is cut, shorter text is padded with blanks, and no terminating zero is added.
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
// A function-local static is built on first use, so ResetHook objects in other source files can
// register during static initialisation, whose order across files is unspecified.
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
namespace {
std::size_t cols(int w) { return w > 0 ? static_cast<std::size_t>(w) : 0; }
}  // namespace

// Right-justified in w columns with at least m digits: -7 with w 6 and m 3 gives two blanks and
// -007; with w 3 the four characters do not fit and three stars appear.
void appendI(std::string& to, std::int64_t v, int w, int m) {
  const bool neg = v < 0;
  char digits[24];
  // Adding 1 before negating keeps the smallest int64 from overflowing; the unsigned 1 then
  // restores the magnitude.
  const auto r = std::to_chars(digits, digits + sizeof digits, neg ? -(v + 1) + std::uint64_t{1} : std::uint64_t(v));
  const std::size_t nd = static_cast<std::size_t>(r.ptr - digits);
  const std::size_t zeros = m > 0 && static_cast<std::size_t>(m) > nd ? static_cast<std::size_t>(m) - nd : 0;
  const std::size_t len = nd + zeros + (neg ? 1 : 0);
  if (len > cols(w)) {
    to.append(cols(w), '*');
    return;
  }
  to.append(cols(w) - len, ' ');
  if (neg) to += '-';
  to.append(zeros, '0');
  to.append(digits, nd);
}
// Right-justified: ab in 4 columns gets two leading blanks, while abcde keeps its first four
// characters.
void appendA(std::string& to, std::string_view s, int w) {
  if (s.size() >= cols(w)) {
    to.append(s.substr(0, cols(w)));
    return;
  }
  to.append(cols(w) - s.size(), ' ');
  to.append(s);
}
void appendL(std::string& to, std::string_view s, int w) {
  if (s.size() >= cols(w)) {
    to.append(s.substr(0, cols(w)));
    return;
  }
  to.append(s);
  to.append(cols(w) - s.size(), ' ');
}
void appendF(std::string& to, double v, int w, int d) {
  char buf[64];
  // Infinities and NaN take the same path as a number too wide for the field: -12.5 with one
  // decimal in 4 columns becomes four stars.
  const int n = std::isfinite(v) ? std::snprintf(buf, sizeof buf, "%.*f", d, v) : -1;
  if (n < 0 || static_cast<std::size_t>(n) > cols(w)) {
    to.append(cols(w), '*');
    return;
  }
  to.append(cols(w) - static_cast<std::size_t>(n), ' ');
  to.append(buf, static_cast<std::size_t>(n));
}

std::string I(std::int64_t v, int w, int m) {
  std::string s;
  appendI(s, v, w, m);
  return s;
}
std::string A(std::string_view s, int w) {
  std::string r;
  appendA(r, s, w);
  return r;
}
std::string L(std::string_view s, int w) {
  std::string r;
  appendL(r, s, w);
  return r;
}
std::string F(double v, int w, int d) {
  std::string s;
  appendF(s, v, w, d);
  return s;
}
std::string X(int n) { return std::string(cols(n), ' '); }
}  // namespace fmt

std::string LISTED(const std::vector<std::string>& names) {
  std::string out;
  // Three names a, b, c are joined as "a, b and c", two as "a and b".
  for (std::size_t k = 0; k < names.size(); ++k)
    out += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + names[k];
  return out;
}

std::string JOINPATH(std::string_view folder, std::string_view name) {
  folder = TRIM(folder);
  if (folder.empty()) return std::string(name);
  std::string p(folder);
  // Either separator counts as present; NATIVEPATH turns the backslash added here into a slash
  // outside Windows.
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
  // A path in a memory folder does not fall back to the disk: opening a file absent from memory
  // with "r" gives a null stream.
  if (mem::INMEMORY(path)) return mem::OPEN(path, mode);
  return std::fopen(NATIVEPATH(path).c_str(), mode);
}

}  // namespace vm
