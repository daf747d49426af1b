// A table file read record by record as the loader reads it (a quoted value may run over line
// breaks), for tests that hold one file's values to another's.
#pragma once
#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "feed/fields.h"

namespace vmtest {

// Each record that holds more than blanks, as a map from column name to value; a row without its
// trailing cells reads them empty, and a cell past the header is named by its number ("#12").
using TableRecords = std::vector<std::map<std::string, std::string>>;
inline TableRecords READRECORDS(const std::string& path) {
  TableRecords rows;
  vm::LineReader in;
  if (!in.open(path)) return rows;
  std::string_view rec;
  int lines = 0;
  std::vector<std::string> names;
  while (in.nextRecord(rec, lines)) {
    vm::CsvLine csv(rec);
    if (names.empty()) {
      for (int c = 1; c <= csv.count(); ++c) names.emplace_back(csv.text(c));
      continue;
    }
    if (rec.find_first_not_of(" \r") == std::string_view::npos) continue;
    auto& row = rows.emplace_back();
    for (int c = 1; c <= std::max(csv.count(), static_cast<int>(names.size())); ++c)
      row[c <= static_cast<int>(names.size()) ? names[c - 1] : "#" + std::to_string(c)] = csv.text(c);
  }
  return rows;
}

// The records as text, a line each ("column=value|..."), for a comparison that shows the difference.
inline std::string SHOWRECORDS(const TableRecords& rows) {
  std::string s;
  for (const auto& row : rows) {
    for (const auto& [k, v] : row) s += k + "=" + v + "|";
    s += "\n";
  }
  return s;
}

}  // namespace vmtest
