// The dialog view's helpers shared by every platform.
#include "port/dialog.h"

#include <charconv>

namespace vm {

std::optional<std::int64_t> DialogView::integer(int id) {
  std::string t = text(id);
  std::size_t a = t.find_first_not_of(" \t");
  std::size_t b = t.find_last_not_of(" \t");
  if (a == std::string::npos) return std::nullopt;
  const char* first = t.data() + a;
  const char* last = t.data() + b + 1;
  if (*first == '+') ++first;
  std::int64_t v = 0;
  auto [p, ec] = std::from_chars(first, last, v);
  if (ec != std::errc() || p != last || first == last) return std::nullopt;
  return v;
}

}  // namespace vm
