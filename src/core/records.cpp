// Sorting and binary search of fixed-length byte records.
#include "core/records.h"

#include <algorithm>
#include <cstring>

#include "core/runtime.h"

namespace vm {
namespace {

// Big-endian value of up to 8 bytes starting at p (missing bytes are zero), so that comparing
// two such values compares the bytes as unsigned, most significant first.
inline std::uint64_t prefixWord(const unsigned char* p, std::size_t avail) {
  std::uint64_t v = 0;
  std::size_t n = avail < 8 ? avail : 8;
  for (std::size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v << (8 * (8 - n));
}

// One sort entry: the first 16 bytes of the record as two words and the record's position.
// Most comparisons end on the words, so the records themselves are rarely touched.
struct Entry {
  std::uint64_t w0, w1;
  std::uint32_t pos;
};

}  // namespace

std::vector<std::uint32_t> SORTORDER(const void* base, std::int64_t n, std::size_t len) {
  std::vector<std::uint32_t> order;
  if (n <= 0 || len == 0) return order;
  if (n > std::int64_t{UINT32_MAX}) RUNERROR("SORTORDER: too many records");
  const auto* b = static_cast<const unsigned char*>(base);
  std::vector<Entry> e(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < e.size(); ++i) {
    const unsigned char* r = b + i * len;
    e[i].w0 = prefixWord(r, len);
    e[i].w1 = len > 8 ? prefixWord(r + 8, len - 8) : 0;
    e[i].pos = static_cast<std::uint32_t>(i);
  }
  const std::size_t rest = len > 16 ? len - 16 : 0;
  std::sort(e.begin(), e.end(), [&](const Entry& x, const Entry& y) {
    if (x.w0 != y.w0) return x.w0 < y.w0;
    if (x.w1 != y.w1) return x.w1 < y.w1;
    if (rest) {
      int c = std::memcmp(b + std::size_t{x.pos} * len + 16, b + std::size_t{y.pos} * len + 16, rest);
      if (c != 0) return c < 0;
    }
    return x.pos < y.pos;
  });
  order.resize(e.size());
  for (std::size_t i = 0; i < e.size(); ++i) order[i] = e[i].pos;
  return order;
}

void APPLYORDER(void* base, std::size_t len, std::vector<std::uint32_t>& order) {
  // Follows each cycle of the permutation with one record of scratch space; a done position is
  // marked by pointing at itself.
  auto* b = static_cast<unsigned char*>(base);
  std::vector<unsigned char> tmp(len);
  for (std::size_t start = 0; start < order.size(); ++start) {
    if (order[start] == start) continue;
    std::memcpy(tmp.data(), b + start * len, len);
    std::size_t k = start;
    while (order[k] != start) {
      std::size_t from = order[k];
      std::memcpy(b + k * len, b + from * len, len);
      order[k] = static_cast<std::uint32_t>(k);
      k = from;
    }
    std::memcpy(b + k * len, tmp.data(), len);
    order[k] = static_cast<std::uint32_t>(k);
  }
}

void SORTRECORDS(void* base, std::int64_t n, std::size_t len) {
  if (n <= 1 || len == 0) return;
  std::vector<std::uint32_t> order = SORTORDER(base, n, len);
  APPLYORDER(base, len, order);
}

std::int64_t FINDRECORD(const void* key, const void* base, std::int64_t n, std::size_t len) {
  if (n <= 0) return 0;
  const auto* b = static_cast<const unsigned char*>(base);
  std::int64_t lo = 0, hi = n;  // first position whose record is not below the key
  while (lo < hi) {
    std::int64_t mid = lo + (hi - lo) / 2;
    if (std::memcmp(b + static_cast<std::size_t>(mid) * len, key, len) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo < n && std::memcmp(b + static_cast<std::size_t>(lo) * len, key, len) == 0) return lo + 1;
  return 0;
}

void PUTKEYUINT(unsigned char* dst, std::uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) {
    dst[i] = static_cast<unsigned char>(v & 0xFF);
    v >>= 8;
  }
}

void PUTKEYINT(unsigned char* dst, std::int64_t v, int bytes) {
  std::uint64_t u = static_cast<std::uint64_t>(v);
  if (bytes < 8) u &= (std::uint64_t{1} << (8 * bytes)) - 1;
  u ^= std::uint64_t{1} << (8 * bytes - 1);
  PUTKEYUINT(dst, u, bytes);
}

}  // namespace vm
