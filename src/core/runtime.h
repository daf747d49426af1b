// Run-time support of the core: ending the run, range-checked 1-based tables, fixed-width text
// fields, fixed-column formatting and path joining.
#pragma once
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/config.h"

namespace vm {

// Ending the run. The core never calls exit(): it throws, and the platform catches the exception
// at the window-procedure boundary, shows the message (if any) and ends the process.
struct RunEnd : std::runtime_error {
  int code;  // process exit code
  RunEnd(const std::string& why, int c) : std::runtime_error(why), code(c) {}
};
// A programming fault or a capacity the program does not test itself (a run-time error).
struct RunError : RunEnd {
  explicit RunError(const std::string& why) : RunEnd(why, 3) {}
};

[[noreturn]] void ENDRUN(int code, const std::string& why = {});  // a normal, planned end
[[noreturn]] void RUNERROR(const std::string& why);               // a run-time error

// Fixed-length, blank-padded text field. Zero bytes until assigned; a longer value is cut to N.
// Puts s, cut to n bytes or blank-padded to n, into to (s may lie within to). Out of line: the
// library's copy and fill of short, varying lengths beat the inline expansion that a known
// bound invites.
void FILLTEXT(char* to, std::size_t n, std::string_view s);

template <std::size_t N>
struct Text {
  char c[N];

  Text& operator=(std::string_view s) {
    FILLTEXT(c, N, s);
    return *this;
  }
  static constexpr std::size_t size() { return N; }
  std::string_view raw() const { return {c, N}; }
  // The value without trailing blanks and NULs (an unassigned field gives "").
  std::string_view view() const {
    std::size_t n = N;
    // Padding a word at a time first: a short value in a wide field is mostly blanks or zeros.
    while (n >= 8) {
      std::uint64_t w;
      std::memcpy(&w, c + n - 8, 8);
      if (w != 0 && w != 0x2020202020202020ull) break;
      n -= 8;
    }
    while (n > 0 && (c[n - 1] == ' ' || c[n - 1] == '\0')) --n;
    return {c, n};
  }
  std::string str() const { return std::string(view()); }
  bool blank() const { return view().empty(); }
  bool operator==(std::string_view s) const {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
    return view() == s;
  }
  template <std::size_t M>
  bool operator==(const Text<M>& o) const { return view() == o.view(); }
  void clear() { std::memset(c, 0, N); }
};

// Trailing blanks and NULs removed.
std::string_view TRIM(std::string_view s);
// Leading and trailing blanks and NULs removed (never-assigned bytes count as blanks).
std::string_view TRIMBOTH(std::string_view s);

// A global, fixed-capacity, 1-based table with range-checked access. Storage follows the feed:
// it is allocated in chunks on first touch, so a 6,000,000-record capacity costs nothing until
// records are used, and references to records stay valid (chunks never move). A chunk reads as
// zero bytes; it comes from calloc, which takes fresh pages from the system already zero, so the
// memory of a record is written once, when the record is, and a chunk's untouched pages cost
// nothing.
// The chunk size in bytes (a fuzz build may choose a smaller one; a table behaves the same).
#ifndef VELOMARK_TABLE_CHUNK_BYTES
#define VELOMARK_TABLE_CHUNK_BYTES (std::size_t{1} << 20)
#endif
template <class T, std::int64_t CAP>
class Table {
  // Records per chunk: a power of two filling the chunk size, no more than the capacity needs.
  static constexpr std::size_t PER = std::min(
      std::bit_floor(VELOMARK_TABLE_CHUNK_BYTES / sizeof(T) > 0 ? VELOMARK_TABLE_CHUNK_BYTES / sizeof(T)
                                                                : std::size_t{1}),
      std::bit_ceil(static_cast<std::size_t>(CAP)));
  static constexpr std::size_t NCHUNK = (static_cast<std::size_t>(CAP) + PER - 1) / PER;

 public:
  explicit Table(const char* name) : name_(name) {}
  static constexpr std::int64_t capacity() { return CAP; }
  const char* name() const { return name_; }

  T& operator[](std::int64_t i) {
    if (i < 1 || i > CAP) outOfRange(i);
    std::size_t k = static_cast<std::size_t>(i - 1);
    auto& ch = chunks_[k / PER];
    if (!ch) ch.reset(allocChunk());
    return ch[k % PER];
  }
  const T& operator[](std::int64_t i) const { return const_cast<Table&>(*this)[i]; }
  T& operator()(std::int64_t i) { return (*this)[i]; }
  const T& operator()(std::int64_t i) const { return (*this)[i]; }
  bool valid(std::int64_t i) const { return i >= 1 && i <= CAP; }

  // Back to the start state: every record zero, no storage held.
  void reset() {
    for (auto& ch : chunks_) ch.reset();
  }
  // Zero records from..to without touching storage beyond them.
  void zero(std::int64_t from, std::int64_t to) {
    for (std::int64_t i = from; i <= to; ++i) std::memset(static_cast<void*>(&(*this)[i]), 0, sizeof(T));
  }
  std::size_t bytesHeld() const {
    std::size_t n = 0;
    for (auto& ch : chunks_) n += ch ? PER * sizeof(T) : 0;
    return n;
  }

 private:
  [[noreturn]] void outOfRange(std::int64_t i) const {
    RUNERROR("Index " + std::to_string(i) + " is outside table " + name_ + " (1 to " +
             std::to_string(CAP) + ")");
  }
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
  struct Free {
    void operator()(T* p) const { std::free(p); }
  };
  static T* allocChunk() {
    void* p = std::calloc(PER, sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }

  const char* name_;
  std::unique_ptr<T[], Free> chunks_[NCHUNK];
};

// Start-state hooks: each subsystem registers one function that puts its globals back to their
// start state; RESETALL runs them all (tests call it before every case).
struct ResetHook {
  explicit ResetHook(void (*fn)());
};
void RESETALL();

// Fixed-column formatting, as the report file and listings use it.
namespace fmt {
std::string I(std::int64_t v, int w, int m = 0);  // integer in w columns, >= m digits, '*' when too wide
std::string A(std::string_view s, int w);         // text in w columns: first w chars, else right-aligned
std::string L(std::string_view s, int w);         // text cut or blank-padded on the right to w
std::string F(double v, int w, int d);            // real in w columns with d decimals, '*' when too wide
std::string X(int n);                             // n blanks
// The same texts appended to `to`, for lines built without temporary strings.
void appendI(std::string& to, std::int64_t v, int w, int m = 0);
void appendA(std::string& to, std::string_view s, int w);
void appendL(std::string& to, std::string_view s, int w);
void appendF(std::string& to, double v, int w, int d);
}  // namespace fmt

// Names in a sentence: "a", "a and b", "a, b and c".
std::string LISTED(const std::vector<std::string>& names);

// Joins a folder and a file name; the folder may end in '\' or '/' or in neither.
std::string JOINPATH(std::string_view folder, std::string_view name);
// The path as the host's file functions take it ('\' becomes '/' off Windows).
std::string NATIVEPATH(std::string_view path);
// fopen on a core path (a path in a memory folder opens its file in memory: core/memfiles.h).
std::FILE* OPENFILE(std::string_view path, const char* mode);

}  // namespace vm
