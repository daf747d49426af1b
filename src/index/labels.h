// Small text helpers shared by the list builders and the listings.
#pragma once
#include <string>
#include <string_view>

namespace vm {

// A text without its leading and trailing blanks (never-assigned NUL bytes count as blanks).
inline std::string TRIMBOTH(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\0')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return std::string(s);
}

}  // namespace vm
