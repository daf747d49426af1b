// A file that the program writes for a spreadsheet (the Pop Out file, the restructure definition
// file), as a spreadsheet saves it back.
#pragma once
#include <algorithm>
#include <string>
#include <string_view>

#include "feed/fields.h"

namespace vmtest {

// The file as a spreadsheet saves it: each cell's value, quoted only where it holds a comma, a quote
// or a line break, a line break inside a cell written as LF, each record ended by CR LF. Every quote
// of the files the program writes stands in a quoted value, so that a record goes on over a line end
// while it holds an odd number of quotes.
inline std::string ASASPREADSHEETSAVES(const std::string& file) {
  std::string out, record;
  for (std::size_t a = 0; a < file.size();) {
    std::size_t b = file.find('\n', a);
    if (b == std::string::npos) b = file.size();
    record.append(file, a, b - a);
    a = b + 1;
    if (std::count(record.begin(), record.end(), '"') % 2 == 1 && a < file.size()) {
      record += '\n';
      continue;
    }
    if (!record.empty() && record.back() == '\r') record.pop_back();
    vm::CsvLine csv(record);
    for (int c = 1; c <= csv.cells(); ++c) {
      std::string v;
      for (char ch : csv.text(c))
        if (ch == '\n' && !v.empty() && v.back() == '\r') v.back() = '\n';
        else v += ch;
      if (v.find_first_of(",\"\r\n") != std::string::npos) {
        for (std::size_t q = 0; (q = v.find('"', q)) != std::string::npos; q += 2) v.insert(q, 1, '"');
        v = '"' + v + '"';
      }
      out += (c > 1 ? "," : "") + v;
    }
    out += "\r\n";
    record.clear();
  }
  return out;
}

}  // namespace vmtest
